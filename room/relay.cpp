/*
 * Carries texts between the games started here and the room they share. What a game sends enters
 * at OnHostText, which checks the envelope and the sender; commands then wait in a gate until Pump
 * says them in the room. The room answers through the On... calls, which pass its reports to the
 * games that are Present. An instance goes from Started through Joining to Present, and to Ended
 * when its game is gone. Alongside, the texts of the running match are kept, so that a game
 * entering late can be told it from the start.
 */
#include "room/relay.h"

#include <algorithm>

#include "protocol/cp1252.h"
#include "protocol/host_text.h"
#include "room/member_name.h"

namespace ironwake::zorvex {
namespace {

const std::string kEnter = "[ENTER]";
const std::string kExit = "[EXIT]";
const std::string kOwner = kOwnerReport;

// A window handle: a positive decimal number, nothing else.
bool ReadHandle(const std::string& text, int64_t& handle) {
    // At most 18 digits keep the value below 10^18, so the multiplication below cannot overflow an
    // int64_t. Zero passes the digit check and is turned down by the last line.
    if (text.empty() || text.size() > 18) {
        return false;
    }
    int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    handle = value;
    return value > 0;
}

}  // namespace

Relay::Relay(Room& room, RelayOutput& out) : m_room(room), m_out(out) {
    // The room keeps a plain pointer to this relay until the destructor takes it back, so the room
    // has to outlive the relay.
    m_room.SetListener(this);
}

Relay::~Relay() {
    m_room.SetListener(nullptr);
}

bool Relay::AddInstance(const std::string& tag, const std::string& name, bool owner) {
    // Tags of ended games count too, so a tag is never given out twice in one relay.
    if (FindByTag(tag) != nullptr) {
        return false;
    }
    m_instances.push_back({tag, name, owner, 0, State::Started, false, 0});
    return true;
}

// Takes an envelope apart at its first separators. With ÿ as the separator, "GÿT1ÿIÿ4242" gives
// the tag "T1", the body "Iÿ4242", then the kind "I" and the rest "4242". Later separators stay in
// the rest, for the kind's own handler to read.
void Relay::OnHostText(const std::string& text, const HostSender& from) {
    if (from.tag.empty()) {
        Refuse(from, "it is none of the room's games");
        return;
    }
    if (text.size() < 2 || text[0] != 'G' || text[1] != ENVELOPE_SEP) {
        m_out.Note("ignored a text that does not begin with \"G\" and a separator: " +
                   VisibleText(text));
        return;
    }
    size_t tagEnd = text.find(ENVELOPE_SEP, 2);
    if (tagEnd == std::string::npos) {
        m_out.Note("ignored an envelope without a separator after its tag: " + VisibleText(text));
        return;
    }
    std::string tag = text.substr(2, tagEnd - 2);
    std::string body = text.substr(tagEnd + 1);
    Instance* instance = FindByTag(tag);
    if (instance == nullptr) {
        m_out.Note("ignored an envelope with the unknown tag \"" + VisibleText(tag) +
                   "\": " + VisibleText(text));
        return;
    }
    // The tag in the text is only what the sender claims; from.tag is what the host knows of it.
    // Both must agree, or one game could speak, identify or announce in another's name.
    if (tag != from.tag) {
        Instance* own = FindByTag(from.tag);
        Refuse(from, "it is " + (own == nullptr ? "another" : ShownName(own->name) + "'s") +
                         " game, not " + ShownName(instance->name) + "'s");
        return;
    }
    if (instance->state == State::Ended) {
        m_out.Note("ignored an envelope from the ended game of " + ShownName(instance->name) +
                   ": " + VisibleText(text));
        return;
    }
    size_t kindEnd = body.find(ENVELOPE_SEP);
    // Without a separator kindEnd is npos and the whole body becomes the kind. A bare "I"
    // therefore passes the test of kinds and is caught by the check after it.
    std::string kind = body.substr(0, kindEnd);
    if (kind != "I" && kind != "A" && kind != "C") {
        m_out.Note("ignored an envelope from " + ShownName(instance->name) +
                   " with the unknown body kind \"" + VisibleText(kind) +
                   "\": " + VisibleText(text));
        return;
    }
    if (kindEnd == std::string::npos) {
        m_out.Note("ignored an \"" + kind + "\" without its separator from " +
                   ShownName(instance->name));
        return;
    }
    std::string rest = body.substr(kindEnd + 1);
    if (kind == "I") {
        Identify(*instance, rest, from);
    } else if (kind == "A") {
        Announce(*instance, rest);
    } else {
        Command(*instance, rest);
    }
}

void Relay::Refuse(const HostSender& from, const std::string& why) {
    // The insertion succeeds once per process, so a process gets a single note whichever of the
    // reasons came first, and cannot fill the output by repeating itself.
    if (m_refused.insert(from.pid).second) {
        m_out.Note("ignored what process " + std::to_string(from.pid) + " sent: " + why +
                   " (more like it from that process are dropped without a word)");
    }
}

void Relay::Identify(Instance& instance, const std::string& handleText, const HostSender& from) {
    int64_t handle = 0;
    if (!ReadHandle(handleText, handle)) {
        m_out.Note("ignored an identification from " + ShownName(instance.name) +
                   " with the window handle \"" + VisibleText(handleText) + "\"");
        return;
    }
    // A game's window is its own process: naming another's would send
    // everything meant for this game to that one as well.
    if (handle != from.pid) {
        m_out.Note("ignored an identification from " + ShownName(instance.name) +
                   " naming window " + std::to_string(handle) + ", which is not its own (" +
                   std::to_string(from.pid) + ")");
        return;
    }
    // A game that identifies itself again does not join again. If its window has changed, the new
    // handle is taken over and later deliveries go there.
    if (instance.state != State::Started) {
        if (handle != instance.handle) {
            instance.handle = handle;
            m_out.Traffic("# " + VisibleText(instance.name) + "'s game is now window " +
                          std::to_string(handle));
        }
        return;
    }
    // Handle and state have to be set before Join: a room that reports the entry inside the call
    // comes straight back to OnMemberEntered, which looks for a Joining instance and delivers to
    // its handle.
    instance.handle = handle;
    instance.state = State::Joining;
    instance.identified = true;
    m_out.Traffic("# " + VisibleText(instance.name) + "'s game is window " +
                  std::to_string(handle));
    // A local room reports the entry inside Join; that turns it Present.
    if (!m_room.Join(instance.name)) {
        // Back to Started, so that the next identification tries to enter again, and so that
        // OnInstanceEnded does not make a member leave who is not this game.
        instance.state = State::Started;
        m_out.Note(ShownName(instance.name) +
                   " cannot enter the room: a member of that name is there");
    }
}

// An announcement is not said in the room; it goes to the traffic output and the watcher. Without
// a separator the whole of it is the game's name and the text is empty.
void Relay::Announce(const Instance& instance, const std::string& announcement) {
    size_t gameEnd = announcement.find(ENVELOPE_SEP);
    std::string game = announcement.substr(0, gameEnd);
    std::string text = gameEnd == std::string::npos ? "" : announcement.substr(gameEnd + 1);
    m_out.Traffic(VisibleText(instance.name) + " announces " + VisibleText(game) + ": \"" +
                  VisibleText(text) + "\"");
    if (m_watcher != nullptr) {
        m_watcher->Announced(instance.name, text);
    }
}

void Relay::Command(const Instance& instance, const std::string& command) {
    if (instance.state == State::Started) {
        m_out.Note("ignored a command from " + ShownName(instance.name) +
                   ", whose game has not identified itself: " + VisibleText(command));
        return;
    }
    // The queue is kept by tag, not by name. Even a command that could go out at once passes
    // through it, so it cannot overtake older ones of the same game.
    if (!m_gate.Push(instance.tag, command)) {
        Instance& sender = *FindByTag(instance.tag);
        // Noted for the first lost command of a run only; the rest are counted, and ReportDropped
        // gives the total and sets the count back to zero.
        if (sender.dropped++ == 0) {
            m_out.Note(ShownName(sender.name) +
                       "'s game sends commands faster than the room takes "
                       "them: dropping what comes beyond the " +
                       std::to_string(m_gate.PerSender()) + " waiting");
        }
        return;
    }
    Pump();
}

// Says waiting commands, the senders in turn, until the gate is empty or the output's backlog
// reaches kRelayBacklog. What is left stays queued for a later call, so a slow output holds the
// commands back instead of piling up deliveries.
void Relay::Pump() {
    while (!m_gate.Empty() && m_out.Backlog() < kRelayBacklog) {
        std::optional<std::pair<std::string, std::string>> next = m_gate.Pop();
        if (Instance* instance = FindByTag(next->first); instance != nullptr) {
            SayNow(*instance, next->second);
        }
    }
}

void Relay::SayNow(Instance& instance, const std::string& command) {
    m_room.Say(instance.name, command);
    // The total waits until the queue is less than half full, or a steady flood would bring a new
    // pair of notes for nearly every command. With room for 8, it is reported when 3 or fewer are
    // waiting.
    if (instance.dropped > 0 && m_gate.Waiting(instance.tag) < m_gate.PerSender() / 2) {
        ReportDropped(instance);
    }
}

void Relay::ReportDropped(Instance& instance) {
    if (instance.dropped > 0) {
        m_out.Note("dropped " + std::to_string(instance.dropped) + " command" +
                   (instance.dropped == 1 ? "" : "s") + " of " + ShownName(instance.name) +
                   ", which did not fit in the room's queue");
        instance.dropped = 0;
    }
}

// Ends a game once; a second call or an unknown tag does nothing. The instance stays in the list
// as Ended, which is how later envelopes with its tag are recognised and ignored.
void Relay::OnInstanceEnded(const std::string& tag) {
    Instance* instance = FindByTag(tag);
    if (instance == nullptr || instance->state == State::Ended) {
        return;
    }
    // Read before the state is overwritten. A game still in Started never entered, or was refused
    // by Join, so it has no exit to report.
    bool entered = instance->state != State::Started;
    // What it said before it ended goes out before its exit.
    for (const std::string& command : m_gate.TakeAll(tag)) {
        m_room.Say(instance->name, command);
    }
    ReportDropped(*instance);
    // Set before Leave, so that the exit, which may be reported inside that call, is not delivered
    // to the window of the ended game.
    instance->state = State::Ended;
    if (entered) {
        m_room.Leave(std::string(instance->name));
    }
}

// Tells the games there of the newcomer and, when the newcomer is itself a game started here,
// tells it who is there. With A and B present and C entering, A and B get C's entry, while C gets
// the entries of A, B and C in that order. A guest from the console has no instance, so for it
// only the first half happens.
void Relay::OnMemberEntered(const std::string& name) {
    m_members.push_back(name);
    m_out.Traffic("* " + VisibleText(name) + " entered");
    if (m_watcher != nullptr) {
        m_watcher->Entered(name);
    }
    // Kept before the newcomer is served, so that during a match its own entry is already the last
    // text of the list it is handed.
    KeepForLateGames(kEnter + ENVELOPE_SEP + name);
    Instance* newcomer = nullptr;
    for (Instance& instance : m_instances) {
        // The newcomer is still Joining here and is passed over by the delivery below; it becomes
        // Present after its own list, and so does not hear its entry twice.
        if (instance.state == State::Joining && EqualsNoCase(instance.name, name)) {
            newcomer = &instance;
        } else if (instance.state == State::Present) {
            m_out.Deliver(instance.handle, kEnter + ENVELOPE_SEP + name);
        }
    }
    if (newcomer != nullptr && !m_matchSoFar.empty()) {
        // A match goes on: the game hears it from its start, as the others
        // did, its own entry last; so it watches the battle as it stands.
        for (const std::string& text : m_matchSoFar) {
            m_out.Deliver(newcomer->handle, text);
        }
        newcomer->state = State::Present;
    } else if (newcomer != nullptr) {
        // Everyone already there in the order they came, then its own player
        // (the last of the list): the owner's roster is made of these.
        for (const std::string& member : m_members) {
            m_out.Deliver(newcomer->handle, kEnter + ENVELOPE_SEP + member);
        }
        newcomer->state = State::Present;
    }
    ReportOwner(newcomer);
}

// Expects the newcomer to be Present already, as the search for a local owner looks at Present
// games only. When the newcomer is the owner, every present game is told, since those that came
// earlier may have heard of none; otherwise the newcomer alone needs the report.
void Relay::ReportOwner(const Instance* newcomer) {
    if (newcomer == nullptr) {
        return;
    }
    // A chat server's room decides the owner alike for every host; without
    // it, the owner is the member whose game this host started as the
    // owner's. Every game learns it after the members, so nobody can claim
    // it by speaking first.
    std::string owner = m_roomOwner;
    bool newcomerOwns = !owner.empty() && EqualsNoCase(owner, newcomer->name);
    if (owner.empty()) {
        auto local = std::find_if(m_instances.begin(), m_instances.end(), [](const Instance& i) {
            return i.owner && i.state == State::Present;
        });
        // The owner's game has not entered yet; its own entry will bring the report to everyone
        // present.
        if (local == m_instances.end()) {
            return;
        }
        owner = local->name;
        newcomerOwns = newcomer == &*local;
    }
    if (m_watcher != nullptr) {
        m_watcher->OwnerIs(owner);
    }
    const std::string report = kOwner + ENVELOPE_SEP + owner;
    if (newcomerOwns) {
        DeliverToPresent(report);
    } else {
        m_out.Deliver(newcomer->handle, report);
    }
}

// Makes the same choice as ReportOwner, the room's owner before the local one, and the two must
// stay alike: this one decides whose "start" is kept as the beginning of a match.
std::string Relay::OwnerName() const {
    if (!m_roomOwner.empty()) {
        return m_roomOwner;
    }
    for (const Instance& instance : m_instances) {
        if (instance.owner && instance.state == State::Present) {
            return instance.name;
        }
    }
    return {};
}

void Relay::KeepForLateGames(const std::string& text) {
    // An empty list means that no match is being kept, so texts between matches are not collected.
    if (m_matchSoFar.empty() || m_matchTooLong) {
        return;
    }
    if (m_matchSoFar.size() >= kMaxMatchSoFar) {
        // A list with a gap would show a late game a wrong battle, so the whole of it is given up.
        // The flag holds until the owner's next start; meanwhile a game that enters gets the list
        // of members.
        m_matchTooLong = true;
        m_matchSoFar.clear();
        m_out.Note(
            "the match is too long to hand to a game that enters late; it sees the room only");
        return;
    }
    m_matchSoFar.push_back(text);
}

void Relay::NoteMatchCommand(const std::string& sender, const std::string& command) {
    const std::string owner = OwnerName();
    // Compares the beginning of the command, ignoring case, so "START" with anything after it
    // counts as "start". The size is tested first, so a command shorter than the word does not
    // match.
    auto keyword = [&](std::string_view word) {
        return command.size() >= word.size() &&
               EqualsNoCase(std::string_view(command).substr(0, word.size()), word);
    };
    // Only the owner's start and reset begin or end a match, as in the games;
    // "chat" is tested first there, so no chat line is either.
    const bool byOwner = !owner.empty() && EqualsNoCase(sender, owner) && !keyword("chat");
    const std::string text = sender + ENVELOPE_SEP + command;
    if (byOwner && keyword("start")) {
        // A new match replaces the old list. With A as owner and B in the room it becomes the
        // entries of A and B, the report that A is owner, then A's start: a late game must know
        // the members and the owner before it hears the command that depends on them.
        m_matchTooLong = false;
        m_matchSoFar.clear();
        for (const std::string& member : m_members) {
            m_matchSoFar.push_back(kEnter + ENVELOPE_SEP + member);
        }
        m_matchSoFar.push_back(kOwner + ENVELOPE_SEP + owner);
        m_matchSoFar.push_back(text);
    } else if (byOwner && keyword("reset")) {
        // The reset is not kept either. With the list empty, the next game to enter is told the
        // members and the owner as before a match.
        m_matchSoFar.clear();
    } else {
        KeepForLateGames(text);
    }
}

// From here on the room's choice goes before any game started as the owner's. A game that is still
// entering is not Present and misses this report, but gets the owner from ReportOwner at its
// entry.
void Relay::OnRoomOwner(const std::string& name) {
    m_roomOwner = name;
    if (m_watcher != nullptr) {
        m_watcher->OwnerIs(name);
    }
    KeepForLateGames(kOwner + ENVELOPE_SEP + name);
    DeliverToPresent(kOwner + ENVELOPE_SEP + name);
}

void Relay::OnMemberLeft(const std::string& name) {
    // The exit is passed on even when the name is not in the list; only the removal depends on
    // finding it.
    auto it = std::find_if(m_members.begin(), m_members.end(),
                           [&](const std::string& member) { return EqualsNoCase(member, name); });
    if (it != m_members.end()) {
        m_members.erase(it);
    }
    m_out.Traffic("* " + VisibleText(name) + " left");
    if (m_watcher != nullptr) {
        m_watcher->Left(name);
    }
    KeepForLateGames(kExit + ENVELOPE_SEP + name);
    DeliverToPresent(kExit + ENVELOPE_SEP + name);
}

void Relay::OnCommand(const std::string& sender, const std::string& command) {
    // This is the form the games receive, so the limit is measured on it and not on the command
    // alone.
    std::string text = sender + ENVELOPE_SEP + command;
    if (text.size() > kMaxHostTextBytes) {
        // Dropped for everyone alike, so all instances still see one order.
        m_out.Note("could not relay a command of " + ShownName(sender) + ": " +
                   std::to_string(text.size()) + " bytes with the name, at most " +
                   std::to_string(kMaxHostTextBytes) + " fit: " + VisibleText(command));
        return;
    }
    m_out.Traffic(VisibleText(sender) + ": " + VisibleText(command));
    if (m_watcher != nullptr) {
        m_watcher->Relayed(sender, command);
    }
    NoteMatchCommand(sender, command);
    // The sender's own game is among the receivers: it hears its command back in the same place in
    // the order as the others.
    DeliverToPresent(text);
}

// The room's own words reach the games as a chat line from kHostSender. Unlike a player's command,
// a notice that is too long is cut rather than dropped, and it is not kept for late games.
void Relay::OnRoomNotice(const std::string& text) {
    m_out.Traffic("# " + VisibleText(text));
    std::string line = std::string(kHostSender) + ENVELOPE_SEP + "chat" + COMMAND_SEP + text;
    DeliverToPresent(line.substr(0, kMaxHostTextBytes));
}

void Relay::DeliverToPresent(const std::string& text) {
    for (const Instance& instance : m_instances) {
        if (instance.state == State::Present) {
            m_out.Deliver(instance.handle, text);
        }
    }
}

bool Relay::EnterGuest(const std::string& name, std::string& error) {
    // The assignment also clears `error` when the name is good.
    if (error = NameProblem(name); !error.empty()) {
        return false;
    }
    if (InRoom(name)) {
        error = ShownName(name) + " is in the room already";
        return false;
    }
    // A game that was started but has not entered yet already holds its name; a guest taking it
    // would make that game's Join fail.
    if (LiveInstanceOf(name) != nullptr) {
        error = ShownName(name) + " is the name of a game started here";
        return false;
    }
    if (!m_room.Join(name)) {
        error = "the room does not let " + ShownName(name) + " in";
        return false;
    }
    return true;
}

bool Relay::LeaveGuest(const std::string& typed, std::string& error) {
    std::string name;
    if (!FindGuest(typed, name, error)) {
        return false;
    }
    m_room.Leave(name);
    return true;
}

// Says a chat line for a console member directly in the room, without the gate the games' commands
// wait in. The checks come first so that the user gets a reason back; OnCommand would only write a
// note and drop the line.
bool Relay::SayAsGuest(const std::string& typed, const std::string& text, std::string& error) {
    std::string name;  // as it entered: the games compare it with what they were told
    if (!FindGuest(typed, name, error)) {
        return false;
    }
    if (text.empty()) {
        error = "nothing to say";
        return false;
    }
    if (text.find(ENVELOPE_SEP) != std::string::npos) {
        error = "a chat line cannot hold \xC3\xBF (the channel's separator)";
        return false;
    }
    std::string command = std::string("chat") + COMMAND_SEP + text;
    // Counted as OnCommand will count it: for "Ann" saying "hi", 3 for the name, 1 for the
    // separator and 7 for the command make 11.
    size_t relayed = name.size() + 1 + command.size();
    if (relayed > kMaxHostTextBytes) {
        error = "too long: " + std::to_string(relayed) + " bytes with the name, at most " +
                std::to_string(kMaxHostTextBytes) + " fit";
        return false;
    }
    m_room.Say(name, command);
    return true;
}

// Finds a member the console may act for. Names of games that have not ended are refused even
// before they enter, so a player's game cannot be spoken for or removed from here. `name` gets the
// spelling the member entered with, whatever case was typed.
bool Relay::FindGuest(const std::string& typed, std::string& name, std::string& error) const {
    if (LiveInstanceOf(typed) != nullptr) {
        error = ShownName(typed) + " plays in a game started here; end that game instead";
        return false;
    }
    auto it = std::find_if(m_members.begin(), m_members.end(),
                           [&](const std::string& member) { return EqualsNoCase(member, typed); });
    if (it == m_members.end()) {
        error = ShownName(typed) + " is not in the room";
        return false;
    }
    name = *it;
    return true;
}

std::vector<std::string> Relay::Describe() const {
    std::vector<std::string> lines;
    // Members come first in the order they entered, then the games outside the room. A Joining
    // game is in neither part until the room reports its entry.
    for (const std::string& member : m_members) {
        const Instance* instance = LiveInstanceOf(member);
        if (instance == nullptr) {
            lines.push_back(VisibleText(member) + ": console");
        } else {
            lines.push_back(VisibleText(member) + ": game " + VisibleText(instance->tag) +
                            ", window " + std::to_string(instance->handle) +
                            (instance->owner ? ", owner" : ""));
        }
    }
    for (const Instance& instance : m_instances) {
        if (instance.state == State::Started) {
            lines.push_back(VisibleText(instance.name) + ": game " + VisibleText(instance.tag) +
                            " started, not identified yet");
        } else if (instance.state == State::Ended) {
            lines.push_back(VisibleText(instance.name) + ": game " + VisibleText(instance.tag) +
                            " ended");
        }
    }
    return lines;
}

bool Relay::AnyIdentified() const {
    // `identified` is not cleared when a game ends or its Join is refused, so this stays true from
    // the first accepted identification on.
    return std::any_of(m_instances.begin(), m_instances.end(),
                       [](const Instance& instance) { return instance.identified; });
}

// Finds ended games as well, and callers that must not serve those check the state themselves.
// Tags are compared exactly, names elsewhere ignoring case.
Relay::Instance* Relay::FindByTag(const std::string& tag) {
    for (Instance& instance : m_instances) {
        if (instance.tag == tag) {
            return &instance;
        }
    }
    return nullptr;
}

const Relay::Instance* Relay::LiveInstanceOf(const std::string& name) const {
    for (const Instance& instance : m_instances) {
        // Skipping the ended games frees their names, so a guest may enter under the name of a
        // game that is over.
        if (instance.state != State::Ended && EqualsNoCase(instance.name, name)) {
            return &instance;
        }
    }
    return nullptr;
}

bool Relay::InRoom(const std::string& name) const {
    return std::any_of(m_members.begin(), m_members.end(),
                       [&](const std::string& member) { return EqualsNoCase(member, name); });
}

}  // namespace ironwake::zorvex
