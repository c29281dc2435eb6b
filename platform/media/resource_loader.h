#pragma once
// The game's pictures, sounds, cursor and icon, read from the copy of res/
// embedded in the program.
#include <QByteArray>
#include <QCursor>
#include <QIcon>
#include <QImage>
#include <string>

namespace ironwake {

// The bytes of a file of res/ (a path such as "bitmaps/ship_139.bmp") as
// embedded in the program; empty when there is no such file.
QByteArray LoadResourceFile(const std::string& pathUnderRes);

// A ship or mark picture (132 to 136, 139 to 143, 153 to 155) in
// QImage::Format_RGB32, the frame's format, so opaque and OR copies need no
// conversion at paint time; `scale` 2 to 4 is its larger version. A null
// image for any other number or scale.
QImage LoadPicture(int resourceId, int scale = 1);

// The RIFF wave file of a sound (145 to 148, 152, 156); empty for any other number.
QByteArray LoadWave(int resourceId);

// Cursor 104, the aiming cursor. Needs a QGuiApplication.
QCursor LoadAimingCursor();

// Icon 128 in its 32 by 32 and 16 by 16 images, plus the 32 by 32 one at
// twice its size, as the desktop's 64-pixel icon is. Needs a QGuiApplication.
QIcon LoadGameIcon();

}  // namespace ironwake
