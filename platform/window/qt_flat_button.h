#pragma once
// A push button drawn flat, as the template's buttons are: the button face
// inside a one-pixel frame, the text centred, grey while disabled. Qt's own
// flat buttons draw no face and no frame at all.
#include <QPushButton>

namespace ironwake {

class FlatButton : public QPushButton {
    Q_OBJECT
public:
    FlatButton(const QString& text, QWidget* parent);

    // While Alt is held, the letter of the button's Alt key is underlined.
    void ShowMnemonic(bool show);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_showMnemonic = false;
};

}  // namespace ironwake
