#include "engine/game_dlg.h"
#include "protocol/catalogue.h"
#include "protocol/cp1252.h"
#include "protocol/host_text.h"

namespace ironwake {
namespace {

// The input refuses a longer text; one that gets past it is not sent.
constexpr size_t kMaxChatChars = 200;
// "chat" and its separator come before the text.
constexpr size_t kChatTextStart = 5;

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
    // A line break or other control byte in a chat text would start a line
    // of its own without a sender: a fake verdict or winner line.
    const std::string text = WithoutControlBytes(
        std::string_view(payload).substr(std::min(kChatTextStart, payload.size())));
    const std::string from = WithoutControlBytes(sender);
    if (!text.empty() && text.front() == '\\') {
        AppendLog(LOG_CHAT_BACKSLASH, from + " " + text.substr(1) + "\r\n");
        return;
    }
    const ColorRef colour = EqualsNoCase(sender, m_match.OwnName()) ? LOG_CHAT_OWN : LOG_CHAT_OTHER;
    AppendLog(colour, from + "    " + text + "\r\n");
}

}  // namespace ironwake
