/*
 * Wraps the base style to put off loading one icon and to change one menu bar hint. WindowStyle
 * answers the request for the toolbar extension icon with a QIcon over a DeferredIconEngine, which
 * fetches the real icon from the base style at the first paint, pixmap or size query and then
 * keeps it. MenuBarStyle inherits that and overrides only the Alt key hint.
 */
#include "platform/window/qt_window_style.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>
#include <optional>

namespace ironwake {
namespace {

// The base style's icon, asked for when it is first needed.
class DeferredIconEngine : public QIconEngine {
public:
    DeferredIconEngine(const QStyle* style, QStyle::StandardPixmap which, bool rightToLeft)
        : m_style(style), m_which(which), m_rightToLeft(rightToLeft) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        return Icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return Icon().availableSizes(mode, state);
    }
    // Looking at the real icon here would load it too early, so the engine reports itself as
    // filled without asking.
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("ironwake.deferred"); }
    QIconEngine* clone() const override {
        // The copy does not take over a loaded icon; it fetches its own when first used.
        return new DeferredIconEngine(m_style, m_which, m_rightToLeft);
    }

private:
    // Fetches once. If the style is already gone, an empty QIcon is stored, and that too counts as
    // fetched.
    const QIcon& Icon() {
        if (!m_icon) {
            QStyleOption option;
            option.direction = m_rightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
            m_icon = m_style ? m_style->standardIcon(m_which, &option) : QIcon();
        }
        return *m_icon;
    }

    // The style may go (a change of style) before the button does.
    QPointer<const QStyle> m_style;
    QStyle::StandardPixmap m_which;
    bool m_rightToLeft;
    std::optional<QIcon> m_icon;
};

}  // namespace

QIcon WindowStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                                const QWidget* widget) const {
    if (standardIcon != SP_ToolBarHorizontalExtensionButton) {
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    }
    // The direction is settled now, because the option and widget may be gone by the time the icon
    // is drawn. The option decides first, then the widget, then the application.
    const bool rightToLeft = option != nullptr   ? option->direction == Qt::RightToLeft
                             : widget != nullptr ? widget->isRightToLeft()
                                                 : QGuiApplication::isRightToLeft();
    // The engine gets the base style, since asking this one again would only return another
    // deferred icon. The QIcon owns the engine.
    return QIcon(new DeferredIconEngine(baseStyle(), standardIcon, rightToLeft));
}

int MenuBarStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                            QStyleHintReturn* returnData) const {
    if (hint == SH_MenuBar_AltKeyNavigation) {
        return 0;
    }
    return WindowStyle::styleHint(hint, option, widget, returnData);
}

}  // namespace ironwake
