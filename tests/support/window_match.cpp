/*
 * Plays a match by reading the player's trace and answering with clicks. PlayMatch starts the game
 * by key, takes the roster from the start command, has the ships placed and then loops: each round
 * reads the whole trace anew for players out, cells shot and the winner, and makes at most one
 * shot. Besides result, only target and next last from round to round. It ends at the winner line
 * or with a reason in problem, and result keeps what was learned up to then.
 */
#include "tests/support/window_match.h"

#include <algorithm>
#include <chrono>
#include <set>
#include <thread>

#include "res/resource_ids.h"

namespace ironwake::testing {

// "a<FE><FE>b" gives a, an empty field and b. Even an empty command gives one field, so PlayMatch
// may read fields[0] unchecked.
Fields SplitFields(const std::string& command) {
    Fields fields;
    size_t start = 0;
    for (size_t at; (at = command.find("<FE>", start)) != std::string::npos; start = at + 4) {
        fields.push_back(command.substr(start, at - start));
    }
    fields.push_back(command.substr(start));
    return fields;
}

std::vector<std::pair<std::string, Fields>> ReceivedCommands(const Traces& traces,
                                                             const std::string& name) {
    std::vector<std::pair<std::string, Fields>> commands;
    for (const std::string& line : traces.Of(name)) {
        // "recv: ann<FF>fire<FE>2" gives ann and {fire, 2}: the 6 skips "recv: " and the 4 skips
        // "<FF>". Later markers stay inside the fields.
        const size_t ff = line.find("<FF>");
        if (line.rfind("recv: ", 0) == 0 && ff != std::string::npos) {
            commands.emplace_back(line.substr(6, ff - 6), SplitFields(line.substr(ff + 4)));
        }
    }
    return commands;
}

MatchResult PlayMatch(const GameScreen& screen, const GameWindow& window, const Traces& traces,
                      const std::string& name, size_t players,
                      const std::function<bool()>& running) {
    MatchResult result;
    // Start the Battle, the first command of the Game menu, from the keyboard.
    screen.X({"windowfocus", "--sync", window.id, "key", "--delay", "150", "alt+g", "Return"});
    for (int i = 0; i < 500 && result.roster.empty(); ++i) {
        for (const auto& [sender, fields] : ReceivedCommands(traces, name)) {
            // With three players the command needs five fields, and the names begin at the third.
            // A start that names another number of players is passed over.
            if (sender == name && fields[0] == "start" && fields.size() == players + 2) {
                result.roster.assign(fields.begin() + 2, fields.end());
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (result.roster.empty()) {
        result.problem = "no start";
        return result;
    }
    auto positionOf = [&](const std::string& member) {
        return static_cast<size_t>(std::find(result.roster.begin(), result.roster.end(), member) -
                                   result.roster.begin());
    };

    screen.ClickControl(window, IDC_RANDOM);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    screen.ClickControl(window, IDC_READY);
    if (!traces.Wait(name, "log: All players ready. Game starting.")) {
        result.problem = "the game did not start";
        return result;
    }

    std::string target;
    size_t next = 0;  // the next cell of the sweep
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(6);
    while (result.winner.empty()) {
        if (std::chrono::steady_clock::now() > deadline) {
            result.problem = "the match does not end";
            return result;
        }
        if (!running()) {
            result.problem = "the room ended";
            return result;
        }
        std::set<std::string> out;
        std::set<std::pair<size_t, size_t>> shot;  // (position, cell)
        size_t sent = 0;
        for (const std::string& line : traces.Of(name)) {
            if (line.rfind("log: *** ", 0) == 0 && line.ends_with(" is out of the game. ***")) {
                // 9 is the length of "log: *** " and 24 that of " is out of the game. ***", which
                // leaves the name; the winner's ending below has 20.
                out.insert(line.substr(9, line.size() - 9 - 24));
            } else if (line.rfind("log: *** ", 0) == 0 && line.ends_with(" wins the game!! ***")) {
                result.winner = line.substr(9, line.size() - 9 - 20);
            } else if (line.rfind("send: ", 0) == 0 &&
                       line.find("<FF>C<FF>fire<FE>") != line.npos) {
                ++sent;
            }
        }
        for (const auto& [sender, fields] : ReceivedCommands(traces, name)) {
            // Its opening may follow the four fields.
            if (fields[0] == "status" && fields.size() >= 5) {
                // {status, 1, 2, 3, ...} marks cell 23 of the roster's second player, in the same
                // numbering as next.
                shot.insert(
                    {std::stoul(fields[1]), std::stoul(fields[2]) * 10 + std::stoul(fields[3])});
            }
        }
        // A player who is out fires no more but keeps reading the trace, since the winner is still
        // to come.
        if (!result.winner.empty() || out.count(name) != 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            continue;
        }
        result.fired = std::max(result.fired, sent);
        std::string wanted;
        for (const std::string& member : result.roster) {
            if (member != name && out.count(member) == 0 && wanted.empty()) {
                wanted = member;
            }
        }
        if (wanted != target) {
            // A new target starts the sweep again at cell 0. Its place in the roster serves as the
            // index of its list entry.
            target = wanted;
            next = 0;
            if (!screen.SelectEntry(window, static_cast<int>(positionOf(target)))) {
                result.problem = "no list entry for " + target;
                return result;
            }
        }
        // The sweep moves on only past cells a status has shown as shot, so a click that fired
        // nothing is repeated at the same cell in the next round.
        while (next < 100 && shot.count({positionOf(target), next}) != 0) {
            ++next;
        }
        if (next >= 100) {
            result.problem = "every cell of " + target + " shot, yet " + target + " is in";
            return result;
        }
        // Outside the own turn, or while the shot is judged, a press fires nothing.
        screen.ClickTarget(window, static_cast<int>(next / 10), static_cast<int>(next % 10));
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    return result;
}

}  // namespace ironwake::testing
