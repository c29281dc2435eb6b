/*
 * Keeps an ordered list of names with marks and one selection, beside an index from case-folded
 * name to positions. Name searches read only the index, so it has to change together with the
 * entries: appending extends it, removing rebuilds it. A position without an entry is tolerated
 * everywhere rather than treated as an error.
 */
#include "match/player_list.h"

#include <algorithm>

#include "protocol/cp1252.h"

namespace ironwake {
namespace {

std::string EntryKey(std::string_view name) {
    std::string key(name);
    std::transform(key.begin(), key.end(), key.begin(), ToUpper1252);
    return key;
}

}  // namespace

void PlayerList::Append(std::string text, uint32_t mark) {
    m_entries.push_back({std::move(text), mark});
    // Runs after the push, since Index reads the text back from the stored entry.
    Index(Count() - 1);
}

void PlayerList::Index(int position) {
    m_byName[EntryKey(m_entries[static_cast<size_t>(position)].text)].push_back(position);
}

const std::vector<int>* PlayerList::PositionsOf(std::string_view name) const {
    const auto found = m_byName.find(EntryKey(name));
    // Null also covers an empty list, so callers may take front() unchecked.
    return found != m_byName.end() && !found->second.empty() ? &found->second : nullptr;
}

void PlayerList::RemoveAt(int position) {
    if (!Has(position)) {
        return;
    }
    m_entries.erase(m_entries.begin() + position);
    // Later positions have shifted down by one; re-indexing in ascending order keeps each list
    // sorted, as the binary search in Find requires.
    m_byName.clear();
    for (int p = 0; p < Count(); ++p) {
        Index(p);
    }
    // A list box drops the selection of a removed entry and moves later ones.
    if (m_selection == position) {
        m_selection = kNone;
    } else if (m_selection > position) {
        // With 3 selected, removing 1 leaves 2 selected: the same entry.
        --m_selection;
    }
}

void PlayerList::Clear() {
    m_entries.clear();
    m_byName.clear();
    m_selection = kNone;
}

std::string PlayerList::Text(int position) const {
    return Has(position) ? m_entries[static_cast<size_t>(position)].text : std::string();
}

uint32_t PlayerList::Mark(int position) const {
    return Has(position) ? m_entries[static_cast<size_t>(position)].mark : kNoEntryMark;
}

void PlayerList::SetMark(int position, uint32_t mark) {
    if (Has(position)) {
        m_entries[static_cast<size_t>(position)].mark = mark;
    }
}

void PlayerList::Select(int position) {
    m_selection = Has(position) ? position : kNone;
}

int PlayerList::Find(std::string_view name) const {
    const std::vector<int>* positions = PositionsOf(name);
    if (positions == nullptr) {
        return kNone;
    }
    // From the second entry on, then the first.
    const auto later = std::upper_bound(positions->begin(), positions->end(), 0);
    // Positions {0, 4} give 4, {2, 5} give 2, and {0} alone wraps to 0.
    return later != positions->end() ? *later : positions->front();
}

int PlayerList::FindFirst(std::string_view name) const {
    const std::vector<int>* positions = PositionsOf(name);
    return positions != nullptr ? positions->front() : kNone;
}

}  // namespace ironwake
