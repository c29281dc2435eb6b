/*
 * Turns the condition name of a stanza error into words for the player by exact lookup in a table,
 * with a general sentence for a name the table lacks. XmppRoom asks RoomNotReady first about a
 * refused entry: while that holds and the session is still connecting, it tries again, and
 * NotReadyRefusal speaks once the wait has run out. Other refused entries get EntryRefusal, or
 * NoChatServiceRefusal when the service turned out not to host rooms. Messages the room returns go
 * through BounceRefusal alone. No call changes state that another depends on, so the order lies
 * with the caller.
 */
#include "xmpp/xmpp_refusal.h"

#include <map>

namespace ironwake::zorvex {
namespace {

std::string ServiceOf(const std::string& room) {
    return room.substr(room.find('@') + 1);
}

}  // namespace

// Takes the condition without its error type, so the advice is the same whether the server said to
// wait or to cancel. "item-not-found" gets here only when RetryEntry declines it, as when the
// session is no longer connecting.
std::string EntryRefusal(const std::string& condition, const RefusalPlace& place) {
    const std::string& room = place.room;
    const std::string service = ServiceOf(room);
    const std::string& nick = place.nick;
    const std::string other = "choose another room";
    // Built anew on each call because the sentences hold this call's room, service and nick; a
    // static table would go on showing those of the first call. Nick "Ann" under "conflict" gives
    // "try Ann2 or another nick", a suggestion that is not checked against the room's occupants.
    // Give a condition one entry only, as a map keeps just one of two equal keys.
    const std::map<std::string, std::string> words = {
        {"bad-request", "the room " + room +
                            " did not understand the request to enter; try again, and if it "
                            "happens again, " +
                            other},
        {"conflict",
         "the nick " + nick + " is taken in the room; try " + nick + "2 or another nick"},
        {"feature-not-implemented",
         service + " is no chat service for rooms; check the part of the room address after \"@\""},
        {"forbidden", "the room bans this account; ask the room's owner, or " + other},
        {"gone", "the room " + room +
                     " is gone from that address; ask its owner where it went, or " + other},
        {"internal-server-error", "the chat server failed on its side; try again in a few minutes"},
        {"item-not-found", "the room " + room +
                               " is not open: it does not exist, or whoever created it has not "
                               "finished setting it up; check the room address, or ask them"},
        {"jid-malformed", "the room's address " + room + " or the nick " + nick +
                              " is not valid; check both for stray characters"},
        {"not-acceptable", "the room does not accept the nick " + nick + "; try another nick"},
        {"not-allowed", "the room " + room +
                            " does not exist yet, and this server does not let you create it; ask "
                            "for an existing room, or use a server that lets you create one"},
        {"not-authorized",
         "the room is locked with a password, which the game cannot give; ask the room's owner, "
         "or " +
             other},
        {"payment-required", "the room is only for paying users; " + other},
        {"policy-violation",
         "the room refused you under its rules (the nick, or too many entries in a short time); "
         "wait a minute and try again, try another nick, or " +
             other},
        {"recipient-unavailable",
         "the room is not there at the moment; try again in a few minutes"},
        {"redirect", "the room has moved to another address; ask its owner for it"},
        {"registration-required",
         "the room is for its members only; ask its owner to add your "
         "account, or " +
             other},
        {"remote-server-not-found",
         "your server cannot find the room's server " + service +
             "; check the part of the room address after \"@\", or play in a room on your own "
             "server"},
        {"remote-server-timeout", "your server could not reach the room's server " + service +
                                      " in time; try again in a few minutes, or play in a room on "
                                      "your own server"},
        {"resource-constraint",
         "the chat server is too busy to let you in; try again in a few "
         "minutes"},
        {"service-unavailable", "the room is full, or " + service +
                                    " offers no rooms; try again later, or check the room address"},
        {"subscription-required",
         "the room lets in only those its owner has accepted; ask the owner to accept you"},
        {"unexpected-request", "the room did not expect the request to enter; try again"},
    };
    if (auto found = words.find(condition); found != words.end()) {
        // Copied into the returned string, since the table ends with this call.
        return found->second;
    }
    // undefined-condition, and any a server made up.
    return "the room refused without saying why; try again, or " + other;
}

// Expects the service alone, already cut from the room's address by the caller; it is printed as
// given.
std::string NoChatServiceRefusal(const std::string& service) {
    return "no chat service at " + service + "; check the part of the room address after \"@\"";
}

// True here makes RetryEntry start a timer, with delays of 250, 500, 1000 ms and so on up to 4000.
// A condition added here would be retried in the same way before the player hears of it.
bool RoomNotReady(const std::string& condition) {
    return condition == "item-not-found";
}

// The caller passes its configured limit in whole seconds, not the time measured: a limit of 2500
// ms reads "2 seconds".
std::string NotReadyRefusal(const RefusalPlace& place, int waitedSecs) {
    return "the room " + place.room + " stayed closed for " + std::to_string(waitedSecs) +
           " seconds: it does not exist, or whoever created it has not finished setting it up; "
           "check the room address, or ask them";
}

std::string BounceRefusal(const std::string& condition, bool again) {
    // Static, unlike the table for entries, because no sentence here depends on an argument.
    static const std::map<std::string, std::string> words = {
        {"policy-violation", "the room holds back messages that come too fast or are too long"},
        {"resource-constraint", "the chat server is too busy for messages just now"},
        {"not-acceptable", "the room did not accept a message of the game"},
        {"bad-request", "the room did not accept a message of the game"},
        {"forbidden", "the room does not let you speak (you may have lost your voice)"},
        {"not-allowed", "the room does not let you speak (you may have lost your voice)"},
        {"not-authorized", "the room does not let you speak (you may have lost your voice)"},
        {"item-not-found", "the room is no longer there"},
        {"recipient-unavailable", "the room is no longer there"},
        {"gone", "the room is no longer there"},
        {"remote-server-not-found", "your server cannot reach the room's server"},
        {"remote-server-timeout", "your server cannot reach the room's server"},
    };
    // An empty or unknown condition is not found and takes the general sentence below.
    auto found = words.find(condition);
    const std::string what =
        found != words.end() ? found->second : "the room did not take a message of the game";
    // The ending follows `again`, not the condition: "policy-violation" may promise another try or
    // report a loss. XmppRoom shows the loss to the player after "A command of yours did not reach
    // the room: " and adds the stop itself.
    return what + (again ? "; it goes out again in a moment, in its place"
                         : "; it is lost, so the others did not see it: reset the battle if the "
                           "boards differ");
}

}  // namespace ironwake::zorvex
