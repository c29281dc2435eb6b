#pragma once
// Where each resource lives under res/: the generator writes these names and
// the loader reads them back from the copy embedded in the program.
#include <array>
#include <string>

#include "res/resource_ids.h"

namespace ironwake {

inline constexpr int kShipCount = 5;
inline constexpr std::array<int, 3> kMarkPictureIds = {IDB_HIT, IDB_MISS, IDB_WRECK};
inline constexpr std::array<int, 6> kWaveIds = {IDW_DROP, IDW_SHOT, IDW_MISS,
                                                IDW_HIT,  IDW_SUNK, IDW_INCOMING};

inline bool IsShipPicture(int id) {
    return (id >= IDB_SHIP_VERTICAL && id < IDB_SHIP_VERTICAL + kShipCount) ||
           (id >= IDB_SHIP_HORIZONTAL && id < IDB_SHIP_HORIZONTAL + kShipCount);
}

inline bool IsMarkPicture(int id) {
    return id == IDB_HIT || id == IDB_MISS || id == IDB_WRECK;
}

// The larger versions of every picture, for a zoomed window: 2, 3 and 4
// times the size.
inline constexpr int kLargestPictureScale = 4;

// Path of a picture relative to res/, or empty for a number that is no
// picture or a scale that has none.
inline std::string PictureFile(int id, int scale = 1) {
    if (scale < 1 || scale > kLargestPictureScale) {
        return {};
    }
    const std::string suffix = scale == 1 ? ".bmp" : "@" + std::to_string(scale) + "x.bmp";
    if (IsShipPicture(id)) {
        return "bitmaps/ship_" + std::to_string(id) + suffix;
    }
    if (IsMarkPicture(id)) {
        return "bitmaps/mark_" + std::to_string(id) + suffix;
    }
    return {};
}

// Path of a wave sound relative to res/, or empty for a number that is no sound.
inline std::string WaveFile(int id) {
    for (int wave : kWaveIds) {
        if (wave == id) {
            return "sounds/wave_" + std::to_string(id) + ".wav";
        }
    }
    return {};
}

inline constexpr const char* kAimingCursorFile = "cursor_104.cur";
inline constexpr const char* kGameIconFile = "icon_128.ico";

}  // namespace ironwake
