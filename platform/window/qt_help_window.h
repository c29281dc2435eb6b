#pragma once
// The Help menu's pages: how to play and the keys, from the same text as
// docs/, and About with the version and the licences. One window shows the
// page asked for last, beside the game and without blocking it.
#include <QDialog>
#include <QString>

class QTextBrowser;

namespace ironwake {

class HelpWindow : public QDialog {
    Q_OBJECT
public:
    enum class Page { HowToPlay, Keys, About };

    explicit HelpWindow(QWidget* parent);
    void Show(Page page);
    QString Text() const;

private:
    QTextBrowser* m_text;
};

// What About says: the game, its version, and the licences of what it is
// made with.
QString AboutText();

}  // namespace ironwake
