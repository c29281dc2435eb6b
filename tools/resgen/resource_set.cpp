#include "tools/resgen/resource_set.h"

#include "res/resource_files.h"
#include "tools/resgen/aiming_cursor.h"
#include "tools/resgen/bmp_file.h"
#include "tools/resgen/icon_file.h"
#include "tools/resgen/icon_pictures.h"
#include "tools/resgen/mark_pictures.h"
#include "tools/resgen/ship_pictures.h"
#include "tools/resgen/sounds.h"
#include "tools/resgen/wave_file.h"

namespace ironwake::resgen {

namespace {

// Where a desktop's icon theme looks for the game's icon of `size` pixels.
std::string HicolorIconFile(int size) {
    const std::string side = std::to_string(size);
    return "icons/hicolor/" + side + "x" + side + "/apps/ironwake.png";
}

}  // namespace

ResourceSet BuildResources() {
    ResourceSet files;
    for (int i = 0; i < kShipCount; ++i) {
        files[PictureFile(IDB_SHIP_HORIZONTAL + i)] = EncodeBmp4(DrawShipAcross(i));
        files[PictureFile(IDB_SHIP_VERTICAL + i)] = EncodeBmp4(DrawShipDown(i));
    }
    files[PictureFile(IDB_HIT)] = EncodeBmp4(DrawHitMark());
    files[PictureFile(IDB_MISS)] = EncodeBmp4(DrawMissMark());
    files[PictureFile(IDB_WRECK)] = EncodeBmp4(DrawWreckMark());
    files[kAimingCursorFile] = EncodeCursor(DrawAimingCursor());
    const IndexedImage large = DrawIcon32();
    const IndexedImage small = DrawIcon16();
    files[kGameIconFile] = EncodeIcon({&large, &small});
    files[kDesktopIconFile] = EncodePng(large.Scaled(2));
    // The desktop's icon theme: each size from the nearer drawing, pixels
    // kept square and sharp.
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const IndexedImage& base = size % 32 == 0 ? large : small;
        files[HicolorIconFile(size)] = EncodePng(base.Scaled(size / base.Width()));
    }
    for (const SoundRecipe& sound : SoundRecipes()) {
        files[WaveFile(sound.id)] =
            EncodeWave8(sound.make(sound.rate, SampleCount(sound)), sound.rate);
    }
    return files;
}

}  // namespace ironwake::resgen
