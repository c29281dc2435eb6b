#include "app/qt/game_app.h"

int main(int argc, char** argv) {
    ironwake::CGameApp app(argc, argv);
    return app.Run();
}
