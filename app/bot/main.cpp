/*
 * Hands the command line to CBotApp and exits with its status.
 */
#include "app/bot/bot_app.h"

int main(int argc, char** argv) {
    ironwake::CBotApp app(argc, argv);
    return app.Run();
}
