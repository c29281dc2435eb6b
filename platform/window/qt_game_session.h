#pragma once
// One game window with everything it needs, in the order they depend on one
// another: the media, the platform, the game and the Qt window.
#include <optional>
#include "engine/game_dlg.h"

#include "platform/sodium/secret_files.h"
#include "platform/sodium/sodium_fair_play.h"
#include "platform/transport/runtime_dir.h"
#include "platform/window/qt_game_media.h"
#include "platform/window/qt_game_platform.h"
#include "platform/window/qt_game_window.h"

namespace ironwake {

struct QtGameSession {
    explicit QtGameSession(GameMedia gameMedia = {})
        : media(std::move(gameMedia)), platform(media), dialog(platform), window(dialog, media) {
        platform.SetWindow(&window);
        dialog.SetFairPlayCrypto(SodiumFairPlay());
        if (const RuntimeDir dir = OpenRuntimeDir(); dir.ok) {
            secrets.emplace(SecretFolder(dir.path));
            dialog.SetMatchSecretStore(&*secrets);
        }
    }
    QtGameSession(const QtGameSession&) = delete;
    QtGameSession& operator=(const QtGameSession&) = delete;

    std::optional<SecretFiles> secrets;
    GameMedia media;
    QtGamePlatform platform;
    CGameDlg dialog;
    QtGameWindow window;
};

}  // namespace ironwake
