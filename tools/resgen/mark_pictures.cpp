#include "tools/resgen/mark_pictures.h"

#include <utility>

namespace ironwake::resgen {

IndexedImage DrawHitMark() {
    IndexedImage mark(16, 16, kBlue);
    mark.FillRing(8, 8, 5.6, 7.3, kDarkGrey);
    // light on the upper left of the ring
    for (auto [x, y] : {std::pair{3, 3}, {4, 2}, {5, 2}, {2, 4}, {2, 5}, {6, 1}, {1, 6}}) {
        mark.Set(x, y, kLightGrey);
    }
    mark.Draw(IndexedImage::FromArt({
                  "___r____",
                  "__rr_r__",
                  "r_ryrr_r",
                  "rrryyrrr",
                  "ryyyyyrr",
                  "ryywwyyr",
                  "ryywwyyr",
                  "Rryyyyrr",
                  "_RrrrrR_",
              }),
              4, 3);
    return mark;
}

IndexedImage DrawMissMark() {
    IndexedImage mark(16, 16, kLightGrey);
    mark.FillRing(8, 8, 6.2, 7.4, kBlue);
    mark.FillRing(8, 8, 3.4, 4.6, kBlue);
    mark.FillDisc(8, 8, 1.5, kBlue);
    // spray thrown up between the rings
    for (auto [x, y] : {std::pair{4, 4}, {11, 4}, {3, 9}, {12, 11}, {8, 2}, {7, 13}}) {
        mark.Set(x, y, kWhite);
    }
    return mark;
}

// Bow and stern of a broken ship rise from the water, fire at the break,
// smoke above.
IndexedImage DrawWreckMark() {
    return IndexedImage::FromArt({
        "................",
        "..........dd....",
        ".........dkkd...",
        "........dkkdd...",
        "..........dd....",
        ".......r........",
        "......rr...r....",
        "..k...ryr.rr....",
        "..kk.ryyrryr..k.",
        "..kgkryyyyyr.kk.",
        "...kgkywwyyrkgk.",
        "...kggkyyyrkggk.",
        "....kgdkrrkdgk..",
        "....kddddddddk..",
        ".....kkkkkkkkk..",
        "................",
    });
}

}  // namespace ironwake::resgen
