#include "platform/media/resource_loader.h"

#include <QFile>
#include <QPixmap>
#include <QString>

#include "platform/media/cursor_file.h"
#include "res/resource_files.h"

namespace ironwake {

namespace {

QString EmbeddedPath(const std::string& file) {
    return QStringLiteral(":/ironwake/") + QString::fromStdString(file);
}

}  // namespace

QByteArray LoadResourceFile(const std::string& file) {
    if (file.empty()) {
        return {};
    }
    QFile embedded(EmbeddedPath(file));
    if (!embedded.open(QIODevice::ReadOnly)) {
        return {};
    }
    return embedded.readAll();
}

QImage LoadPicture(int resourceId, int scale) {
    return DecodePaletteBitmap(LoadResourceFile(PictureFile(resourceId, scale)));
}

QByteArray LoadWave(int resourceId) {
    return LoadResourceFile(WaveFile(resourceId));
}

QCursor LoadAimingCursor() {
    const std::optional<CursorPicture> picture =
        DecodeMonochromeCursor(LoadResourceFile(kAimingCursorFile));
    if (!picture) {
        return QCursor(Qt::CrossCursor);
    }
    return QCursor(QPixmap::fromImage(picture->image), picture->hotSpot.x(), picture->hotSpot.y());
}

QIcon LoadGameIcon() {
    // Decoded here: Qt's reader of .ico is a plugin. The desktop's 64-pixel
    // icon is the 32-pixel one with every pixel doubled, so it is made here
    // too, rather than read from a PNG file through libpng.
    QIcon icon;
    for (const QImage& image : DecodeIconImages(LoadResourceFile(kGameIconFile))) {
        icon.addPixmap(QPixmap::fromImage(image));
        if (image.size() == QSize(32, 32)) {
            icon.addPixmap(QPixmap::fromImage(
                image.scaled(64, 64, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
        }
    }
    return icon;
}

}  // namespace ironwake
