#include <memory>

#include "app/qt/game_app.h"
#include "platform/media/resource_loader.h"
#include "platform/media/sound_player.h"

int main(int argc, char** argv) {
    ironwake::CGameApp app(argc, argv);
    return app.Run([] {
        ironwake::GameMedia media;
        media.picture = ironwake::LoadPicture;
        // Opened once the application exists; lives as long as the window's media.
        auto player = std::make_shared<ironwake::SoundPlayer>();
        media.playSound = [player](int id) { player->Play(id); };
        media.aimingCursor = ironwake::LoadAimingCursor();
        media.icon = ironwake::LoadGameIcon();
        return media;
    });
}
