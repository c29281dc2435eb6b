#pragma once
// The application's style as Qt would choose it, but for one icon: the menu
// bar's overflow button asks for its icon as the bar is made, and Qt reads
// that picture by asking every image plugin first, loading each of them. The
// bar never overflows at the window's sizes, so the icon is made only when
// the button is first drawn.
#include <QProxyStyle>

namespace ironwake {

class WindowStyle : public QProxyStyle {
    Q_OBJECT
public:
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

// The menu bar's style: the application's, but Alt pressed and released
// alone does not take the focus into the bar, where a keyboard user lost it
// (Tab, typing and Escape did nothing there). F10 opens the menus. The
// overflow button's icon stays deferred, as above.
class MenuBarStyle : public WindowStyle {
    Q_OBJECT
public:
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
};

}  // namespace ironwake
