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

bool ByOwner(const std::string& sender, const std::string& command, const std::string& owner) {
    // "chat" is tested first in the games, so no chat line starts anything.
    return !owner.empty() && EqualsNoCase(sender, owner) && !BeginsWith(command, "chat");
}

}  // namespace

bool IsOwnersStart(const std::string& sender, const std::string& command,
                   const std::string& owner) {
    return ByOwner(sender, command, owner) && BeginsWith(command, "start");
}

bool IsOwnersReset(const std::string& sender, const std::string& command,
                   const std::string& owner) {
    return ByOwner(sender, command, owner) && BeginsWith(command, "reset");
}

MatchCatchUp::MatchCatchUp(std::string owner, size_t most)
    : m_owner(std::move(owner)), m_most(most) {}

void MatchCatchUp::AddPage(std::vector<ArchivedCommand> page) {
    if (m_settled) {
        return;
    }
    m_read += page.size();
    for (size_t i = page.size(); i-- > 0;) {
        const ArchivedCommand& c = page[i];
        if (IsOwnersReset(c.sender, c.command, m_owner)) {
            m_settled = true;
            m_pages.clear();
            return;
        }
        if (IsOwnersStart(c.sender, c.command, m_owner)) {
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
    auto inList = [](const std::vector<std::string>& names, const std::string& name) {
        return std::any_of(names.begin(), names.end(),
                           [&](const std::string& n) { return EqualsNoCase(n, name); });
    };
    const std::string& start = m_match.front().command;
    const int32_t size = FieldInt(start, 1);
    std::vector<std::string> gone;
    for (int32_t p = 0; p < size && p < 1000; ++p) {
        std::string name = Field(start, p + 2);
        if (!name.empty() && !inList(present, name) && !inList(gone, name)) {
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
