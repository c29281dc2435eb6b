#include "platform/window/qt_board_surface.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <cmath>
#include <cstdio>

#include "engine/game_dlg.h"
#include "platform/run/qt_trace.h"
#include "platform/window/qt_board_view.h"

namespace ironwake {
namespace {

constexpr uint32_t MK_LBUTTON = 0x1;
constexpr uint32_t MK_RBUTTON = 0x2;
constexpr uint32_t MK_SHIFT = 0x4;
constexpr uint32_t MK_CONTROL = 0x8;
constexpr uint32_t MK_MBUTTON = 0x10;

}  // namespace

uint32_t MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    uint32_t flags = 0;
    if (buttons & Qt::LeftButton) {
        flags |= MK_LBUTTON;
    }
    if (buttons & Qt::RightButton) {
        flags |= MK_RBUTTON;
    }
    if (buttons & Qt::MiddleButton) {
        flags |= MK_MBUTTON;
    }
    if (modifiers & Qt::ShiftModifier) {
        flags |= MK_SHIFT;
    }
    if (modifiers & Qt::ControlModifier) {
        flags |= MK_CONTROL;
    }
    return flags;
}

BoardSurface::BoardSurface(CGameDlg& dlg, const GameMedia& media, QWidget* parent)
    : QWidget(parent), m_dlg(dlg), m_media(media), m_pictures(media.picture) {
    setMouseTracking(true);
    // The frame covers every pixel: nothing needs erasing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

const QImage& BoardSurface::ComposeFrame() {
    // Drawn in the screen's pixels, so a scaled screen gets a sharp board.
    const double ratio = devicePixelRatioF();
    const QSize pixels(static_cast<int>(std::ceil(width() * ratio)),
                       static_cast<int>(std::ceil(height() * ratio)));
    if (m_frame.size() != pixels) {
        m_frame = QImage(pixels, PictureCache::kFormat);
    }
    m_frame.setDevicePixelRatio(1.0);
    {
        QtCanvas canvas(m_frame, m_pictures, palette().color(QPalette::Window), m_media.icon,
                        m_zoom * ratio);
        m_dlg.OnPaint(canvas, static_cast<int>(std::ceil(width() / m_zoom)),
                      static_cast<int>(std::ceil(height() / m_zoom)), window()->isMinimized());
    }
    m_frame.setDevicePixelRatio(ratio);
    return m_frame;
}

void BoardSurface::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    emit resized();
}

void BoardSurface::SetZoom(double zoom) {
    m_zoom = zoom;
    update();
}

QPoint BoardSurface::ToBoard(const QPointF& point) const {
    if (m_zoom == 1.0) {
        return point.toPoint();
    }
    return QPoint(static_cast<int>(std::floor(point.x() / m_zoom)),
                  static_cast<int>(std::floor(point.y() / m_zoom)));
}

int BoardSurface::FromBoard(int coordinate) const {
    return m_zoom == 1.0 ? coordinate : static_cast<int>(std::lround(coordinate * m_zoom));
}

void BoardSurface::SetAiming(bool aiming) {
    if (aiming == m_aiming) {
        return;
    }
    m_aiming = aiming;
    if (aiming) {
        setCursor(m_media.aimingCursor);
    } else {
        unsetCursor();
    }
}

void BoardSurface::paintEvent(QPaintEvent* event) {
    // The pointer moves set the cursor at once; a change without a move (a
    // reset, say) shows here, as the platform's cursor query would.
    SetAiming(m_dlg.OnSetCursor());
    // Composed off screen, put on the screen in one block for each rectangle
    // to paint: through the whole region at once, which leaves out the
    // controls, the painter blends span by span on a pool of threads that it
    // starts for it; a rectangle alone is a plain copy.
    const QImage& frame = ComposeFrame();
    QPainter painter(this);
    for (const QRect& rect : event->region()) {
        painter.setClipRect(rect);
        painter.drawImage(0, 0, frame);
    }
    // The start-up benchmark times the program up to this line.
    static const bool traced = [] {
        if (HostTrace::EnabledByEnvironment()) {
            std::fputs("paint: first frame\n", stderr);
            std::fflush(stderr);
        }
        return true;
    }();
    (void)traced;
}

bool BoardSurface::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip) {
        return QWidget::event(event);
    }
    // Over a cell of either board, its coordinate, for talking about shots.
    auto* help = static_cast<QHelpEvent*>(event);
    const QPoint at = ToBoard(help->pos());
    const int cell = m_dlg.CellSize();
    const int grid = cell * m_dlg.GridSize();
    for (int offset : {0, static_cast<int>(CGameDlg::TARGET_OFFSET_X)}) {
        const QRect board(cell + offset, cell, grid, grid);
        if (board.contains(at) && OnSurface(help->pos())) {
            const int column = (at.x() - board.left()) / cell;
            const int row = (at.y() - board.top()) / cell;
            const int left = board.left() + column * cell;
            const int top = board.top() + row * cell;
            const QRect area(FromBoard(left), FromBoard(top),
                             FromBoard(left + cell) - FromBoard(left),
                             FromBoard(top + cell) - FromBoard(top));
            QToolTip::showText(help->globalPos(), CellCoordinate(column, row), this, area);
            return true;
        }
    }
    QToolTip::hideText();
    event->ignore();
    return true;
}

bool BoardSurface::OnSurface(const QPoint& point) const {
    if (!rect().contains(point)) {
        return false;
    }
    // A disabled control takes no input: the mouse over it belongs to the
    // window beneath, so a ship dragged over "Ready!" still follows and lands.
    const QWidget* control = childAt(point);
    return control == nullptr || !control->isEnabled();
}

void BoardSurface::mousePressEvent(QMouseEvent* event) {
    if (!OnSurface(event->position().toPoint())) {
        return;
    }
    const QPoint at = ToBoard(event->position());
    const uint32_t flags = MouseFlags(event->buttons(), event->modifiers());
    if (event->button() == Qt::LeftButton) {
        m_dlg.OnLButtonDown(flags, at.x(), at.y());
    } else if (event->button() == Qt::RightButton) {
        m_dlg.OnRButtonDown(flags, at.x(), at.y());
    }
}

// The game handles single presses only: the second press of a double click
// is not one, so it neither picks up, turns nor fires. Its release still
// comes as a release.
void BoardSurface::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
}

void BoardSurface::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = ToBoard(event->position());
    if (event->button() == Qt::LeftButton && OnSurface(event->position().toPoint())) {
        m_dlg.OnLButtonUp(MouseFlags(event->buttons(), event->modifiers()), at.x(), at.y());
    }
}

void BoardSurface::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = ToBoard(event->position());
    if (OnSurface(event->position().toPoint())) {
        m_dlg.OnMouseMove(MouseFlags(event->buttons(), event->modifiers()), at.x(), at.y());
    }
}

}  // namespace ironwake
