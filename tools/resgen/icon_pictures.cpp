/*
 * Holds the icon as text art in two sizes and has IndexedImage::FromArt turn it into palette
 * indices on each call, with nothing cached in between.
 */
#include "tools/resgen/icon_pictures.h"

namespace ironwake::resgen {

// Each string is one row from the top and each character one pixel, and all rows must be equally
// long. An unknown letter or a row of another length aborts the program when the picture is drawn,
// not when it is compiled. The number of rows is not checked: leaving one out gives a picture 31
// pixels high. The sea is '.', an opaque blue, while '_' is transparent.
IndexedImage DrawIcon32() {
    // clang-format off
    return IndexedImage::FromArt({
        "________________________________",
        "________________________________",
        "________________________________",
        "________________________________",
        "________________________________",
        "_______________k________________",
        "_____________kkkkk______________",
        "_______________k________________",
        "______________kdk_______________",
        "_______________k______kkkk______",
        "______________kgk____kddddk_____",
        "_____________kgggk___kggggk_____",
        "____________kkkkkkk__kggggk_____",
        "____________kgkgkgk__kggggk_____",
        "___________kgggggggkkggggggk____",
        "_____kkkk__kgggggggggggggggk____",
        "kkkkkddddk_kgggggggggggggggkkkk_",
        "____kdddddkkggggggggggggggkddddk",
        "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk_",
        "_kggggggggggggggggggggggggggggk_",
        "__kgggggggggggggggggggggggggggk_",
        "__kddddddddddddddddddddddddddk__",
        "___kddddddddddddddddddddddddk___",
        ".w..kkkkkkkkkkkkkkkkkkkkkkkk..w.",
        "..............w.........ww......",
        "......w.............w...........",
        "________________________________",
        "________________________________",
        "________________________________",
        "________________________________",
        "________________________________",
        "________________________________",
    });
    // clang-format on
}

// A drawing of its own, not derived from the larger one, so a change to the ship has to be made by
// hand in both. The first row sets the width: with 15 characters there, the second row would be
// the one reported as wrong.
IndexedImage DrawIcon16() {
    // clang-format off
    return IndexedImage::FromArt({
        "________________",
        "________________",
        "________________",
        "_______k________",
        "______kkk_______",
        "_______k__kkk___",
        "______kgk_kdk___",
        "_____kgggkkgk___",
        "__kk_kgggggggk__",
        "kkddkkgggggggkkk",
        "kkkkkkkkkkkkkkk_",
        "_kgggggggggggggk",
        "__kddddddddddddk",
        ".w.kkkkkkkkkkkk.",
        "........w.....w.",
        "________________",
    });
    // clang-format on
}

}  // namespace ironwake::resgen
