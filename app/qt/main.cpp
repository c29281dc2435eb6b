/*
 * Picks one of three runs from the arguments: checking a record file, replaying one, or playing
 * the game. The game's pictures, cursor, icon and sounds are made in a callback handed to Run(),
 * not up front, and the chosen run's result becomes the exit status.
 */
#include <cstring>
#include <iostream>
#include <memory>

#include "app/qt/game_app.h"
#include "platform/media/resource_loader.h"
#include "platform/media/sound_player.h"
#include "platform/replay/replay_window.h"
#include "platform/sodium/sodium_fair_play.h"
#include "replay/match_verifier.h"

int main(int argc, char** argv) {
    // Four launch tokens never read so: these are ours.
    if (argc == 3 && std::strcmp(argv[1], "--verify") == 0) {
        // Asked first, because the verifier is handed the crypto object by dereferencing a
        // pointer.
        if (!ironwake::SodiumFairPlayCrypto::Available()) {
            std::cerr << "ironwake: libsodium cannot be loaded: no answer can be checked\n";
            return 2;
        }
        return ironwake::VerifyRecordFile(argv[2], *ironwake::SodiumFairPlay(), std::cout,
                                          std::cerr);
    }
    if (argc == 3 && std::strcmp(argv[1], "--replay") == 0) {
        return ironwake::RunReplay(argc, argv, argv[2]);
    }
    ironwake::CGameApp app(argc, argv);
    return app.Run([] {
        ironwake::GameMedia media;
        media.picture = ironwake::LoadPicture;
        // Opened once the application exists; lives as long as the window's media.
        auto player = std::make_shared<ironwake::SoundPlayer>();
        // The captured shared pointer keeps the player alive after this callback returns.
        media.playSound = [player](int id) { player->Play(id); };
        media.aimingCursor = ironwake::LoadAimingCursor();
        media.icon = ironwake::LoadGameIcon();
        return media;
    });
}
