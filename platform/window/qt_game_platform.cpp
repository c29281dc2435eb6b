/*
 * Turns the game's calls into operations on the Qt window: a control or menu id is looked up there
 * and acted on if found, text is converted between the game's code page 1252 and Qt's strings, and
 * timers, posting and the end of the run go to the functions of the run base class. The calls that
 * touch the window use m_window unchecked, so SetWindow has to come first.
 */
#include "platform/window/qt_game_platform.h"

#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <climits>

#include "platform/transport/registry_file.h"
#include "platform/window/qt_board_surface.h"
#include "platform/window/qt_chat_edit.h"
#include "platform/window/qt_game_window.h"
#include "platform/window/qt_log_view.h"
#include "protocol/cp1252.h"

namespace ironwake {
namespace {

QString FromCp1252(const std::string& text) {
    return QString::fromStdString(Cp1252ToUtf8(text));
}

}  // namespace

QtGamePlatform::QtGamePlatform(const GameMedia& media) : m_media(media) {}

bool QtGamePlatform::PostToHost(int32_t hostWnd, const std::string& text) {
    return Post(hostWnd, text);
}

int64_t QtGamePlatform::OwnWindowHandle() const {
    return static_cast<int64_t>(getpid());
}

void QtGamePlatform::EnableControl(int controlId, bool enable) {
    // Control returns null for an id it has no widget for, and the request is then dropped; the
    // menu and focus calls treat unknown ids the same way.
    if (QWidget* control = m_window->Control(controlId)) {
        control->setEnabled(enable);
    }
}

void QtGamePlatform::EnableMenuItem(int commandId, bool enable) {
    if (QAction* command = m_window->MenuCommand(commandId)) {
        command->setEnabled(enable);
    }
}

void QtGamePlatform::CheckMenuItem(int commandId, bool check) {
    if (QAction* command = m_window->MenuCommand(commandId)) {
        // setChecked emits toggled but not triggered, and the window's handlers hang on triggered,
        // so a check mark set by the game does not call back into it.
        command->setChecked(check);
    }
}

void QtGamePlatform::FocusControl(int controlId) {
    if (QWidget* control = m_window->Control(controlId)) {
        control->setFocus(Qt::OtherFocusReason);
    }
}

void QtGamePlatform::SetWindowIcons() {
    m_window->setWindowIcon(m_media.icon);
}

void QtGamePlatform::LogInsertAtEnd(ColorRef colour, const std::string& text) {
    Trace().Log(text);
    m_window->Log()->InsertAtEnd(colour, text);
}

void QtGamePlatform::LogScrollToEnd() {
    m_window->Log()->ScrollToEnd();
}

std::string QtGamePlatform::ChatInputText() const {
    return Utf8ToCp1252(m_window->ChatInput()->text().toStdString());
}

void QtGamePlatform::SetChatInputText(const std::string& text) {
    m_window->ChatInput()->setText(FromCp1252(text));
}

void QtGamePlatform::PlayerListChanged() {
    m_window->MirrorPlayerList();
}

void QtGamePlatform::Invalidate() {
    // update() only queues a paint, so several calls in a row are merged; the accessible state is
    // brought up to date at once, from what the game holds now.
    m_window->Surface()->update();
    m_window->SyncAccessibleState();
}

void QtGamePlatform::FlashWindow() {
    QApplication::alert(m_window);
}

void QtGamePlatform::StartPauseTimer(int milliseconds, std::function<void()> onPauseEnd) {
    StartPause(milliseconds, std::move(onPauseEnd));
}

void QtGamePlatform::SetAimingCursor(bool aiming) {
    m_window->Surface()->SetAiming(aiming);
}

void QtGamePlatform::PlayWaveSound(int resourceId) {
    // Calling an empty std::function throws, and media without a player leaves this one empty.
    if (m_media.playSound) {
        m_media.playSound(resourceId);
    }
}

void QtGamePlatform::MessageBox(const std::string& text, const std::string& caption, bool error) {
    // Both boxes are modal and run their own event loop: the call returns once the player has
    // closed the box, while timers and other events go on being handled.
    if (error) {
        QMessageBox::critical(m_window, FromCp1252(caption), FromCp1252(text));
    } else {
        QMessageBox::information(m_window, FromCp1252(caption), FromCp1252(text));
    }
}

void QtGamePlatform::EndDialog(int result) {
    if (!MarkEnded(result)) {
        return;
    }
    // Reached only when MarkEnded has accepted the result. The window is hidden, not destroyed,
    // before onEnd hears of it.
    m_window->hide();
    if (onEnd) {
        onEnd(result);
    }
}

bool QtGamePlatform::WriteRegistryValue(const std::string& key, const std::string& name,
                                        const std::string& value, std::string& error) {
    // An empty path means there is no file to write to; the reason is then left in `error` and no
    // write is tried.
    std::string file = RegistryFilePath(&error);
    return !file.empty() && WriteRegistryString(file, key, name, value, error);
}

std::string QtGamePlatform::OwnProgramPath() const {
    // The registry value must hold the whole path, however long.
    for (size_t size = PATH_MAX;; size *= 2) {
        std::string path(size, '\0');
        ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
        if (length <= 0) {
            return {};
        }
        // readlink cuts a long path without an error and adds no terminating null, so a result
        // that fills the buffer may be incomplete. With 4096 bytes, a length of 4095 is taken as
        // whole, while 4096 leads to another try with 8192.
        if (static_cast<size_t>(length) < size) {
            path.resize(static_cast<size_t>(length));
            return path;
        }
    }
}

}  // namespace ironwake
