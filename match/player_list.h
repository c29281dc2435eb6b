#pragma once
// The player list is the roster store: an entry's position is the roster
// position used by boards, turns and messages; its mark is 0 for a player in
// the game and 1 for one who is out or not on the roster. The window's list
// widget only mirrors this model.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ironwake {

class PlayerList {
public:
    static constexpr int kNone = -1;
    // What the mark of a position without an entry reads as (neither 0 nor 1).
    static constexpr uint32_t kNoEntryMark = 0xFFFFFFFF;

    struct Entry {
        std::string text;
        uint32_t mark = 0;
    };

    int Count() const { return static_cast<int>(m_entries.size()); }
    void Append(std::string text, uint32_t mark);
    void RemoveAt(int position);
    void Clear();

    bool Has(int position) const { return position >= 0 && position < Count(); }
    // Empty for a position without an entry.
    std::string Text(int position) const;
    uint32_t Mark(int position) const;
    void SetMark(int position, uint32_t mark);

    // kNone for no selection; selecting a position without an entry clears it.
    int Selection() const { return m_selection; }
    void Select(int position);

    // Whole texts compared without case, starting at the second entry and
    // wrapping to the first; kNone when no entry has the name.
    int Find(std::string_view name) const;
    // The first position whose text is `name` without case, or kNone.
    int FindFirst(std::string_view name) const;

    const std::vector<Entry>& Entries() const { return m_entries; }

private:
    // The positions of each text in capitals, ascending, so a big room finds
    // a name at once; rebuilt when a removal moves the positions.
    const std::vector<int>* PositionsOf(std::string_view name) const;
    void Index(int position);

    std::vector<Entry> m_entries;
    std::unordered_map<std::string, std::vector<int>> m_byName;
    int m_selection = kNone;
};

}  // namespace ironwake
