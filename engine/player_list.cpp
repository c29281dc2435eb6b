/*
 * Keeps the roster entries in order, with one selection that follows its entry as others are
 * removed. Reading a missing position gives empty text or kNoEntryMark, and removing or marking
 * one does nothing. A removal shifts the later positions down by one, so positions remembered
 * elsewhere no longer fit.
 */
#include "engine/player_list.h"

#include "protocol/cp1252.h"

namespace ironwake {

void PlayerList::Append(std::string text, uint32_t mark) {
    m_entries.push_back({std::move(text), mark});
}

void PlayerList::RemoveAt(int position) {
    if (!Has(position)) {
        return;
    }
    m_entries.erase(m_entries.begin() + position);
    // A list box drops the selection of a removed entry and moves later ones.
    if (m_selection == position) {
        m_selection = kNone;
    } else if (m_selection > position) {
        // With entry 3 selected, removing entry 1 makes the selection 2, still the same player.
        --m_selection;
    }
}

void PlayerList::Clear() {
    m_entries.clear();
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
    const int count = Count();
    // Three entries are visited as 1, 2, 0. An empty list skips the loop, so the remainder is
    // never taken by zero.
    for (int step = 0; step < count; ++step) {
        int position = (1 + step) % count;
        if (EqualsNoCase(m_entries[static_cast<size_t>(position)].text, name)) {
            return position;
        }
    }
    return kNone;
}

}  // namespace ironwake
