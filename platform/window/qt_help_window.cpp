/*
 * Fills one reusable dialog with the page asked for. Show picks a title and a Markdown text,
 * either read from the program's Qt resources or built by AboutText, and sets both on the same
 * text browser. The Close button only hides the dialog, so the next Show refills it and brings it
 * back.
 */
#include "platform/window/qt_help_window.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace ironwake {
namespace {

// A resource that cannot be opened gives an empty string, so its page comes up blank under its
// title.
QString Resource(const char* name) {
    QFile file(QStringLiteral(":/ironwake/help/") + QString::fromLatin1(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace

// Both values go into one arg call, which fills %1 and %2 in a single pass: a percent sign inside
// a version text is not taken for a marker.
QString AboutText() {
    return QStringLiteral(
               "# Ironwake %1\n\n"
               "A naval battle for the rooms of Zorvex Chat.\n\n"
               "Copyright 2026 The Ironwake developers. Its pictures and sounds are the "
               "project's own, made by its resource generator.\n\n"
               "## Made with\n\n"
               "- Qt %2, under the GNU Lesser General Public License, version 3\n"
               "- SDL 2, for the sounds, under the zlib licence\n"
               "- libsodium, for fair play, under the ISC licence\n")
        .arg(QStringLiteral(IRONWAKE_VERSION), QString::fromLatin1(qVersion()));
}

HelpWindow::HelpWindow(QWidget* parent) : QDialog(parent), m_text(new QTextBrowser(this)) {
    m_text->setOpenExternalLinks(false);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // A Close button has the reject role, so its click arrives as rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::hide);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(buttons);
    resize(560, 480);
}

void HelpWindow::Show(Page page) {
    QString title;
    QString text;
    switch (page) {
        case Page::HowToPlay:
            title = QStringLiteral("How to Play");
            text = Resource("how-to-play.md");
            break;
        case Page::Keys:
            title = QStringLiteral("Keys");
            text = Resource("keyboard.md");
            break;
        case Page::About:
            title = QStringLiteral("About Ironwake");
            text = AboutText();
            break;
    }
    setWindowTitle(title);
    m_text->setMarkdown(text);
    m_text->setAccessibleName(title);
    show();
    raise();
    activateWindow();
    // With the focus on the text, the arrow and page keys scroll it at once.
    m_text->setFocus();
}

QString HelpWindow::Text() const {
    return m_text->toPlainText();
}

}  // namespace ironwake
