#include "engine/game_dlg.h"
#include "protocol/catalogue.h"
#include "protocol/cp1252.h"
#include "protocol/host_text.h"

namespace ironwake {
namespace {

// The input refuses a longer text; one that gets past it is not sent.
constexpr size_t kMaxChatChars = 200;

}  // namespace

void CGameDlg::SendChat() {
    std::string text = m_platform.ChatInputText();
    if (text.size() > kMaxChatChars) {
        return;
    }
    m_strChat = std::move(text);
    if (m_strChat.empty()) {
        return;
    }
    // Our own line appears only when the host relays it back. A text the host
    // did not take stays in the input, so nothing typed is lost.
    if (!SendToHost(BuildCommand(CommandChat(m_strChat)))) {
        return;
    }
    m_strChat.clear();
    m_platform.SetChatInputText(m_strChat);
}

void CGameDlg::OnHostChat(const std::string& sender, const std::string& payload) {
    const ChatLogLine chat = FormatChatLine(sender, payload);
    const ColorRef colour = chat.action                               ? LOG_CHAT_BACKSLASH
                            : EqualsNoCase(sender, m_match.OwnName()) ? LOG_CHAT_OWN
                                                                      : LOG_CHAT_OTHER;
    AppendLog(colour, chat.line);
}

}  // namespace ironwake
