#pragma once
// Plays a real game window on a virtual screen as a person would, through
// xdotool, and reads its pixels through ImageMagick.
#include <sys/types.h>

#include <string>
#include <vector>

namespace ironwake::testing {

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
    bool operator==(const Rgb&) const = default;
};

// A window's pixels, from a portable pixmap.
struct Picture {
    int width = 0;
    int height = 0;
    std::string rgb;

    static Picture FromPpm(const std::string& ppm);
    Rgb At(int x, int y) const;
};

class WindowDriver {
public:
    explicit WindowDriver(std::string display) : m_display(std::move(display)) {}

    // Finds the visible game window of process `pid` and the top of its
    // board surface below the menu bar; false when there is none.
    bool Find(pid_t pid);
    const std::string& Window() const { return m_window; }
    int Top() const { return m_top; }

    std::string X(std::vector<std::string> args) const;
    Picture Shoot() const;
    // A click at a point of the board surface.
    void Click(int x, int y) const;
    void ClickControl(int id) const;
    // Clicks entry `index` of the player list: the entries are the list's
    // bands of text, top down. False when the list shows no such entry.
    bool SelectInList(size_t index) const;
    // A press on target cell (row, column).
    void Fire(int row, int column) const;

private:
    std::string m_display;
    std::string m_window;
    int m_top = 0;
};

}  // namespace ironwake::testing
