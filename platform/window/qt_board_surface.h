#pragma once
// The window's client area below the menu: the game's frame is painted here,
// and presses, releases and moves that land on it (not on a control) go to
// the game. The controls are its children.
#include <QWidget>

#include "platform/window/qt_canvas.h"
#include "platform/window/qt_game_media.h"

namespace ironwake {

class CGameDlg;

class BoardSurface : public QWidget {
    Q_OBJECT
public:
    BoardSurface(CGameDlg& dlg, const GameMedia& media, QWidget* parent);

    // Composes the frame exactly as a paint puts it on the screen, in the
    // screen's own pixels (the device pixel ratio's).
    const QImage& ComposeFrame();
    void SetAiming(bool aiming);

    // Every rule of the game is in board pixels; on the screen each is
    // `zoom` pixels wide (1 at 100 %).
    double Zoom() const { return m_zoom; }
    void SetZoom(double zoom);
    // A point of the surface in board pixels, and back.
    QPoint ToBoard(const QPointF& point) const;
    int FromBoard(int coordinate) const;

Q_SIGNALS:
    void resized();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    // True when the pointer is over the surface itself or a disabled control
    // on it: Qt keeps sending a pressed pointer's events here wherever it
    // goes, but the game takes no pointer grab and sees nothing over its
    // enabled controls or outside the window.
    bool OnSurface(const QPoint& point) const;

    CGameDlg& m_dlg;
    const GameMedia& m_media;
    PictureCache m_pictures;
    // Kept from one paint to the next only to spare the allocation: every
    // paint draws all of it anew.
    QImage m_frame;
    bool m_aiming = false;
    double m_zoom = 1.0;
};

// The button and key state word of a mouse message.
uint32_t MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

}  // namespace ironwake
