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

QImage LoadPicture(int resourceId) {
    const QByteArray bytes = LoadResourceFile(PictureFile(resourceId));
    QImage picture;
    if (bytes.isEmpty() || !picture.loadFromData(bytes, "BMP")) {
        return {};
    }
    return picture.convertToFormat(QImage::Format_RGB32);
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
    // Decoded here: Qt's reader of .ico is a plugin, and asking for it loads
    // every image plugin at start-up.
    QIcon icon;
    for (const QImage& image : DecodeIconImages(LoadResourceFile(kGameIconFile))) {
        icon.addPixmap(QPixmap::fromImage(image));
    }
    QImage large;
    if (large.loadFromData(LoadResourceFile(kDesktopIconFile), "PNG")) {
        icon.addPixmap(QPixmap::fromImage(large));
    }
    return icon;
}

}  // namespace ironwake
