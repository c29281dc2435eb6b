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
    // A null image for a picture that cannot be loaded: it is not drawn.
    std::function<QImage(int)> picture;
    std::function<void(int)> playSound;
    QCursor aimingCursor{Qt::CrossCursor};
    QIcon icon;
};

}  // namespace ironwake
