/*
 * Starts the window in one of two ways: a command line opens the match to the host, and an empty
 * one registers the game and ends the dialog with 0 for success or 1 for failure. Both ways then
 * run on through the same defaults and reset, because EndDialog() is not followed by a return.
 */
#include "engine/game_dlg.h"
#include "protocol/catalogue.h"
#include "res/resource_ids.h"

namespace ironwake {
namespace {

constexpr const char* kRegisteredText =
    "Game Registered!\n\nYou can now start Ironwake through Zorvex Chat.";
constexpr const char* kRegisterCaption = "Ironwake for Zorvex Chat";

}  // namespace

bool CGameDlg::OnInitDialog(const std::string& commandLine) {
    m_platform.SetWindowIcons();

    if (!commandLine.empty()) {
        m_match.OpenToHost(ParseLaunchParams(commandLine), m_platform.OwnWindowHandle());
    } else {
        std::string value = RegistrationValue(m_platform.OwnProgramPath());
        std::string error;
        if (m_platform.WriteRegistryValue(kGamesKey, kGameGuid, value, error)) {
            m_platform.MessageBox(kRegisteredText, kRegisterCaption, false);
            m_platform.EndDialog(0);
        } else {
            // Saying "registered" when nothing was written would leave the
            // player unable to find the game in the chat program.
            m_platform.MessageBox("The game could not be registered.\n\n" + error, kRegisterCaption,
                                  true);
            m_platform.EndDialog(1);
        }
    }

    SetLogColor(LOG_CHAT_OWN);

    m_match.SetWindowDefaults();

    ResetGame();

    // The launch's owner flag decides here, whereas the start command was already offered by
    // ResetView(), which asks OwnsBattle().
    if (m_match.Launch().m_bOwner) {
        m_platform.EnableMenuItem(ID_GAME_RESET, true);
    }
    return true;
}

}  // namespace ironwake
