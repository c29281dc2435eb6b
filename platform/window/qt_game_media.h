#pragma once
// What the window shows and plays besides its own drawing: pictures by
// resource number, sounds, the aiming cursor and the icon. The program hands
// in the real loader; the defaults draw nothing and play nothing.
#include <QCursor>
#include <QIcon>
#include <QImage>
#include <functional>

namespace ironwake {

struct GameMedia {
    // A picture by number, as drawn at 1 to 4 times its size (the larger
    // ones for a zoomed window). A null image for a picture or version that
    // cannot be loaded: a missing picture is not drawn.
    std::function<QImage(int id, int scale)> picture;
    std::function<void(int)> playSound;
    QCursor aimingCursor{Qt::CrossCursor};
    QIcon icon;
};

}  // namespace ironwake
