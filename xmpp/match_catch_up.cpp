#include "xmpp/match_catch_up.h"

#include <algorithm>
#include <string_view>

#include "protocol/catalogue.h"
#include "protocol/cp1252.h"

namespace ironwake::zorvex {
namespace {

bool BeginsWith(const std::string& command, std::string_view word) {
    return command.size() >= word.size() &&
           EqualsNoCase(std::string_view(command).substr(0, word.size()), word);
}

bool InList(const std::vector<std::string>& names, const std::string& name) {
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& n) { return EqualsNoCase(n, name); });
}

// The names a "start" lists, in roster order.
std::vector<std::string> RosterOf(const std::string& start) {
    std::vector<std::string> names;
    const int32_t size = FieldInt(start, 1);
    for (int32_t p = 0; p < size && p < 1000; ++p) {
        names.push_back(Field(start, p + 2));
    }
    return names;
}

}  // namespace

bool IsStart(const std::string& command) {
    // "chat" is tested first in the games, so no chat line starts anything.
    return !BeginsWith(command, "chat") && BeginsWith(command, "start");
}

bool IsReset(const std::string& command) {
    return !BeginsWith(command, "chat") && BeginsWith(command, "reset");
}

MatchCatchUp::MatchCatchUp(std::string owner, std::vector<std::string> present, size_t most)
    : m_owner(std::move(owner)), m_present(std::move(present)), m_most(most) {}

bool MatchCatchUp::Present(const std::string& name) const {
    return InList(m_present, name);
}

bool MatchCatchUp::StartedBy(const std::string& sender, const std::string& start) const {
    if (!m_owner.empty() && EqualsNoCase(sender, m_owner)) {
        return true;
    }
    // The owner lists itself; one here now would still own the battle.
    const std::vector<std::string> roster = RosterOf(start);
    const auto at = std::find_if(roster.begin(), roster.end(),
                                 [&](const std::string& n) { return EqualsNoCase(n, sender); });
    if (at == roster.end()) {
        return false;
    }
    if (m_owner.empty()) {
        return true;  // nobody claims it: the newest start a player made
    }
    if (Present(sender)) {
        return false;
    }
    // Passed on down the roster, past those gone too, to the owner now.
    const size_t from = static_cast<size_t>(at - roster.begin());
    for (size_t k = 1; k < roster.size(); ++k) {
        const std::string& next = roster[(from + k) % roster.size()];
        if (EqualsNoCase(next, m_owner)) {
            return true;
        }
        if (Present(next)) {
            return false;
        }
    }
    return true;  // the owner claims a battle it was not on the roster of
}

bool MatchCatchUp::ResetBy(const std::string& sender) const {
    // Nobody's reset but an owner's ends the match in the games; one that
    // ended it for nothing only leaves the game watching from now on.
    return m_owner.empty() || EqualsNoCase(sender, m_owner) || !Present(sender);
}

void MatchCatchUp::AddPage(std::vector<ArchivedCommand> page) {
    if (m_settled) {
        return;
    }
    m_read += page.size();
    for (size_t i = page.size(); i-- > 0;) {
        const ArchivedCommand& c = page[i];
        if (IsReset(c.command) && ResetBy(c.sender)) {
            m_settled = true;
            m_pages.clear();
            return;
        }
        if (IsStart(c.command) && StartedBy(c.sender, c.command)) {
            m_settled = true;
            m_battleOn = true;
            m_match.assign(std::make_move_iterator(page.begin() + static_cast<ptrdiff_t>(i)),
                           std::make_move_iterator(page.end()));
            for (auto it = m_pages.rbegin(); it != m_pages.rend(); ++it) {
                m_match.insert(m_match.end(), std::make_move_iterator(it->begin()),
                               std::make_move_iterator(it->end()));
            }
            m_pages.clear();
            return;
        }
    }
    if (m_read > m_most) {
        m_settled = true;
        m_tooLong = true;
        m_pages.clear();
        return;
    }
    m_pages.push_back(std::move(page));
}

std::vector<MatchCatchUp::Step> MatchCatchUp::HandOver(
    const std::vector<std::string>& present) const {
    std::vector<Step> steps;
    if (!m_battleOn || m_match.empty()) {
        return steps;
    }
    std::vector<std::string> gone;
    for (std::string& name : RosterOf(m_match.front().command)) {
        if (!name.empty() && !InList(present, name) && !InList(gone, name)) {
            gone.push_back(std::move(name));
        }
    }
    // Where each one gone was last heard of: its own command, or a shot at it.
    std::vector<size_t> lastSeen(gone.size(), 0);
    for (size_t k = 1; k < m_match.size(); ++k) {
        const ArchivedCommand& c = m_match[k];
        const bool fire = BeginsWith(c.command, "fire");
        for (size_t g = 0; g < gone.size(); ++g) {
            if (EqualsNoCase(c.sender, gone[g]) ||
                (fire && EqualsNoCase(Field(c.command, 1), gone[g]))) {
                lastSeen[g] = k;
            }
        }
    }
    for (const std::string& name : gone) {
        steps.push_back({Step::Kind::Enter, name, nullptr});
    }
    for (size_t k = 0; k < m_match.size(); ++k) {
        steps.push_back({Step::Kind::Command, {}, &m_match[k]});
        for (size_t g = 0; g < gone.size(); ++g) {
            if (lastSeen[g] == k) {
                steps.push_back({Step::Kind::Exit, gone[g], nullptr});
            }
        }
    }
    return steps;
}

}  // namespace ironwake::zorvex
