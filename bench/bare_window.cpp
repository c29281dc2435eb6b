// The reference for the start-up benchmark: a bare Qt Widgets window of the
// game window's size that paints one line of text in the default font, built
// with the same Qt and flags, and says so on standard error after its first
// paint as the game does.
#include <QApplication>
#include <QPainter>
#include <QWidget>
#include <cstdio>

namespace {

class BareWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::darkCyan);
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("Hello"));
        if (!m_painted) {
            m_painted = true;
            std::fputs("paint: first frame\n", stderr);
            std::fflush(stderr);
        }
    }

private:
    bool m_painted = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    BareWindow window;
    window.resize(492, 367);  // the game window's size
    window.show();
    return application.exec();
}
