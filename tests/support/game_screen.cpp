/*
 * Drives a game window from outside, by running xdotool and ImageMagick's import on the given
 * display, and reads its state from screenshots alone. Find comes first: it yields the window id
 * and the height of the menu bar, which the clicks and the picture readers add to board
 * coordinates. A failed screenshot is a picture of width 0.
 */
#include "tests/support/game_screen.h"

#include <chrono>
#include <sstream>
#include <thread>

#include "platform/window/qt_dialog_template.h"
#include "tests/support/child_process.h"

namespace ironwake::testing {
namespace {

// Cells start one cell in from the grid's edge, so own cell (2, 3) covers x 64 to 79 and y 48 to
// 63 of the board surface.
constexpr int kCell = 16;
constexpr int kTargetOffsetX = 300;

}  // namespace

Picture Picture::FromPpm(const std::string& ppm) {
    Picture picture;
    std::istringstream in(ppm);
    std::string magic;
    int maxValue = 0;
    in >> magic >> picture.width >> picture.height >> maxValue;
    // Extraction stops before the single whitespace byte that ends the header. Skipping more than
    // one would eat pixel bytes that happen to look like spaces.
    in.get();
    if (magic != "P6" || maxValue != 255) {
        return {};
    }
    picture.rgb = ppm.substr(static_cast<size_t>(in.tellg()));
    if (picture.rgb.size() < static_cast<size_t>(picture.width) * picture.height * 3) {
        return {};
    }
    return picture;
}

// The point must lie inside the picture, as nothing checks it. Rows follow each other at three
// bytes a pixel: at width 400, (2, 1) starts at byte 1206. The casts keep bytes above 127 from
// turning negative, which would break comparison with kSea.
Rgb Picture::At(int x, int y) const {
    size_t i = (static_cast<size_t>(y) * width + x) * 3;
    return {static_cast<unsigned char>(rgb[i]), static_cast<unsigned char>(rgb[i + 1]),
            static_cast<unsigned char>(rgb[i + 2])};
}

std::string GameScreen::X(std::vector<std::string> args) const {
    args.insert(args.begin(), "xdotool");
    return RunAndRead(args, {{"DISPLAY", m_display}});
}

// Gives up after 50 tries, 100 ms apart, and then returns an empty picture.
Picture GameScreen::Shoot(const GameWindow& window) const {
    for (int attempt = 0; attempt < 50; ++attempt) {
        Picture picture = Picture::FromPpm(RunAndRead(
            {"import", "-window", window.id, "-depth", "8", "ppm:-"}, {{"DISPLAY", m_display}}));
        if (picture.width > 0) {
            return picture;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return {};
}

void GameScreen::Save(const GameWindow& window, const std::string& file) const {
    RunAndRead({"import", "-window", window.id, file}, {{"DISPLAY", m_display}});
}

GameWindow GameScreen::Find(pid_t pid) const {
    GameWindow window;
    // With --all both the process and the title must match; if several windows do, the first one
    // listed is taken.
    std::string found = X({"search", "--sync", "--all", "--onlyvisible", "--pid",
                           std::to_string(pid), "--name", "Ironwake for Zorvex"});
    if (found.empty()) {
        return window;
    }
    window.id = found.substr(0, found.find('\n'));
    // Mapped is not yet laid out, nor painted: a slow start (under
    // valgrind, say) shows the window at another width, or without its sea,
    // for a while.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        const Picture picture = Shoot(window);
        if (picture.width == DialogUnitsToPixelsX(kDialogWidthUnits)) {
            // The menu bar ends where the sea begins.
            window.top = 0;
            while (window.top < picture.height && !(picture.At(24, window.top) == kSea)) {
                ++window.top;
            }
            // When no sea is found the scan runs to the bottom of the picture, so a large top
            // means the board is not painted yet.
            if (window.top < 40) {
                return window;
            }
        }
        // Checked only after a failed look, so at least one screenshot is judged. The id is
        // dropped too, and callers see no window.
        if (std::chrono::steady_clock::now() > deadline) {
            return {};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

Cells GameScreen::Fleet(const GameWindow& window) const {
    Picture picture = Shoot(window);
    Cells cells;
    if (picture.width == 0) {
        return cells;
    }
    for (int row = 0; row < 10; ++row) {
        for (int column = 0; column < 10; ++column) {
            int left = kCell * (column + 1);
            int top = window.top + kCell * (row + 1);
            // Looks at the inner 10 by 10 pixels, 3 in from each side, and wants more than 8 of
            // the 100 to differ from the sea, so a few stray pixels make no ship.
            int hull = 0;
            for (int y = top + 3; y < top + 13; ++y) {
                for (int x = left + 3; x < left + 13; ++x) {
                    hull += picture.At(x, y) == kSea ? 0 : 1;
                }
            }
            if (hull > 8) {
                cells.emplace_back(row, column);
            }
        }
    }
    return cells;
}

void GameScreen::Click(const GameWindow& window, int x, int y) const {
    X({"mousemove", "--window", window.id, std::to_string(x), std::to_string(window.top + y),
       "click", "1"});
}

void GameScreen::ClickControl(const GameWindow& window, int id) const {
    for (const ControlTemplate& control : kControlTemplates) {
        if (control.id == id) {
            QRect r = control.Pixels();
            Click(window, r.center().x(), r.center().y());
        }
    }
}

// The middle of cell (0, 0) is x 324, y 24 on the board surface.
void GameScreen::ClickTarget(const GameWindow& window, int row, int column) const {
    Click(window, kTargetOffsetX + kCell * (column + 1) + kCell / 2, kCell * (row + 1) + kCell / 2);
}

bool GameScreen::SelectEntry(const GameWindow& window, int index) const {
    QRect list;
    for (const ControlTemplate& control : kControlTemplates) {
        if (control.id == IDC_PLAYERS) {
            list = control.Pixels();
        }
    }
    Picture picture = Shoot(window);
    if (picture.width == 0 || index < 0) {
        return false;
    }
    // A band is an unbroken run of pixel rows holding something other than white. Runs at y 10 to
    // 18 and 24 to 32 are entries 0 and 1, and index 1 clicks at y 28.
    std::vector<std::pair<int, int>> bands;
    bool inBand = false;
    for (int y = list.top() + 2; y < list.bottom() - 2 && window.top + y < picture.height; ++y) {
        bool marked = false;
        for (int x = list.left() + 4; x < list.right() - 4 && !marked; ++x) {
            marked = !(picture.At(x, window.top + y) == Rgb{255, 255, 255});
        }
        if (marked && !inBand) {
            bands.emplace_back(y, y);
        }
        if (marked) {
            bands.back().second = y;
        }
        inBand = marked;
    }
    if (static_cast<size_t>(index) >= bands.size()) {
        return false;
    }
    const auto& band = bands[static_cast<size_t>(index)];
    Click(window, list.left() + 30, (band.first + band.second) / 2);
    return true;
}

void GameScreen::StartTheBattle(const GameWindow& window) const {
    // Calls X directly because Click measures from below the menu bar, and this point is halfway
    // down the bar itself.
    X({"mousemove", "--window", window.id, "30", std::to_string(window.top / 2), "click", "1"});
    X({"key", "--delay", "150", "Down", "Return"});
}

void GameScreen::TypeChat(const GameWindow& window, const std::string& text) const {
    X({"windowfocus", "--sync", window.id, "type", "--delay", "20", text});
    // Return needs a command of its own, since xdotool's type takes the rest of its arguments as
    // text.
    X({"windowfocus", "--sync", window.id, "key", "Return"});
}

}  // namespace ironwake::testing
