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

// A picture and its larger versions for a zoomed window.
void AddPicture(ResourceSet& files, int id, const IndexedImage& picture) {
    const IndexedImage twice = picture.Refined2x();
    files[PictureFile(id)] = EncodeBmp4(picture);
    files[PictureFile(id, 2)] = EncodeBmp4(twice);
    files[PictureFile(id, 3)] = EncodeBmp4(picture.Refined3x());
    files[PictureFile(id, 4)] = EncodeBmp4(twice.Refined2x());
}

}  // namespace

ResourceSet BuildResources() {
    ResourceSet files;
    for (int i = 0; i < kShipCount; ++i) {
        AddPicture(files, IDB_SHIP_HORIZONTAL + i, DrawShipAcross(i));
        AddPicture(files, IDB_SHIP_VERTICAL + i, DrawShipDown(i));
    }
    AddPicture(files, IDB_HIT, DrawHitMark());
    AddPicture(files, IDB_MISS, DrawMissMark());
    AddPicture(files, IDB_WRECK, DrawWreckMark());
    files[kAimingCursorFile] = EncodeCursor(DrawAimingCursor());
    const IndexedImage large = DrawIcon32();
    const IndexedImage small = DrawIcon16();
    files[kGameIconFile] = EncodeIcon({&large, &small});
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
