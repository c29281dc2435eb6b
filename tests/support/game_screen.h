#pragma once
// Real game windows on a virtual screen, seen and played through xdotool and
// ImageMagick as a person would.
#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace ironwake::testing {

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
    bool operator==(const Rgb&) const = default;
};

inline constexpr Rgb kSea{0, 0, 255};

// A window's pixels, read from ImageMagick's portable pixmap.
struct Picture {
    int width = 0;
    int height = 0;
    std::string rgb;

    static Picture FromPpm(const std::string& ppm);
    Rgb At(int x, int y) const;
};

struct GameWindow {
    std::string id;
    int top = 0;  // the board surface's top in the window, below the menu bar
};

using Cells = std::vector<std::pair<int, int>>;  // (row, column)

class GameScreen {
public:
    explicit GameScreen(std::string display) : m_display(std::move(display)) {}

    std::string X(std::vector<std::string> args) const;
    // A window just shown may not be readable yet: tries for a while.
    Picture Shoot(const GameWindow& window) const;
    void Save(const GameWindow& window, const std::string& file) const;

    // The visible game window of process `pid` and where its board begins;
    // an empty id when there is none.
    GameWindow Find(pid_t pid) const;
    // The cells of the own grid a ship's picture covers.
    Cells Fleet(const GameWindow& window) const;

    // A click at a point of the board surface.
    void Click(const GameWindow& window, int x, int y) const;
    void ClickControl(const GameWindow& window, int id) const;
    // A click in the middle of a cell of the target grid.
    void ClickTarget(const GameWindow& window, int row, int column) const;
    // Picks the player list's entry at `index`: the entries are the list's
    // bands of text, top down. False when there are not that many.
    bool SelectEntry(const GameWindow& window, int index) const;
    // The owner's first command of the Game menu, taken with the keyboard.
    void StartTheBattle(const GameWindow& window) const;
    // Types a line into the focused chat input and sends it with Return.
    void TypeChat(const GameWindow& window, const std::string& text) const;

private:
    std::string m_display;
};

}  // namespace ironwake::testing
