/*
 * Drives a game window by running child processes on the driver's display: xdotool for input and
 * ImageMagick's import for screenshots. Find has to succeed first, since it stores the window id
 * and the height of the menu bar, and Click adds that height to turn board coordinates into window
 * coordinates. Clicks on controls take their place from the dialog template, while entries of the
 * player list are located by scanning a screenshot.
 */
#include "tests/e2e/window_driver.h"

#include <chrono>
#include <sstream>
#include <thread>

#include "platform/qt_dialog_template.h"
#include "tests/e2e/child_process.h"
#include "ui/resource_ids.h"

namespace ironwake::testing {
namespace {

constexpr int kCell = 16;
constexpr int kTargetOffsetX = 300;
constexpr Rgb kSea{0, 0, 255};
constexpr Rgb kWhite{255, 255, 255};

QRect ControlRect(int id) {
    for (const ControlTemplate& control : kControlTemplates) {
        if (control.id == id) {
            return control.Pixels();
        }
    }
    return {};
}

}  // namespace

Picture Picture::FromPpm(const std::string& ppm) {
    Picture picture;
    std::istringstream in(ppm);
    std::string magic;
    int maxValue = 0;
    in >> magic >> picture.width >> picture.height >> maxValue;
    // Takes the one whitespace byte that ends the header, so that tellg stands on the first pixel
    // byte.
    in.get();
    if (magic != "P6" || maxValue != 255) {
        return {};
    }
    picture.rgb = ppm.substr(static_cast<size_t>(in.tellg()));
    // A picture cut short is refused, so At may index any point within width and height; 2 by 2
    // pixels need 12 bytes.
    if (picture.rgb.size() < static_cast<size_t>(picture.width) * picture.height * 3) {
        return {};
    }
    return picture;
}

Rgb Picture::At(int x, int y) const {
    size_t i = (static_cast<size_t>(y) * width + x) * 3;
    return {static_cast<unsigned char>(rgb[i]), static_cast<unsigned char>(rgb[i + 1]),
            static_cast<unsigned char>(rgb[i + 2])};
}

std::string WindowDriver::X(std::vector<std::string> args) const {
    args.insert(args.begin(), "xdotool");
    return RunAndRead(args, {{"DISPLAY", m_display}});
}

bool WindowDriver::Find(pid_t pid) {
    std::string found = X({"search", "--sync", "--all", "--onlyvisible", "--pid",
                           std::to_string(pid), "--name", "Ironwake for Zorvex"});
    if (found.empty()) {
        return false;
    }
    // The search prints one window id per line; the first one is kept.
    m_window = found.substr(0, found.find('\n'));
    Picture picture = Shoot();
    // The menu bar ends where the sea begins.
    for (m_top = 0; m_top < picture.height && !(picture.At(24, m_top) == kSea); ++m_top) {
    }
    // Where column 24 shows no sea, m_top ends at the picture's height, which this limit turns
    // down for a window of 40 rows or more.
    return picture.width > 0 && m_top < 40;
}

Picture WindowDriver::Shoot() const {
    // A window just shown may not be readable yet.
    for (int attempt = 0; attempt < 50; ++attempt) {
        Picture picture = Picture::FromPpm(RunAndRead(
            {"import", "-window", m_window, "-depth", "8", "ppm:-"}, {{"DISPLAY", m_display}}));
        if (picture.width > 0) {
            return picture;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return {};
}

void WindowDriver::Click(int x, int y) const {
    X({"mousemove", "--window", m_window, std::to_string(x), std::to_string(m_top + y), "click",
       "1"});
}

void WindowDriver::ClickControl(int id) const {
    QRect r = ControlRect(id);
    Click(r.center().x(), r.center().y());
}

bool WindowDriver::SelectInList(size_t index) const {
    const QRect list = ControlRect(IDC_PLAYERS);
    Picture picture = Shoot();
    std::vector<std::pair<int, int>> bands;
    bool inBand = false;
    for (int y = list.top() + 2; y < list.bottom() - 2 && m_top + y < picture.height; ++y) {
        bool marked = false;
        for (int x = list.left() + 4; x < list.right() - 4 && !marked; ++x) {
            marked = !(picture.At(x, m_top + y) == kWhite);
        }
        // A row with any non-white pixel after a blank one opens a band, and further marked rows
        // stretch it: marks on rows 5 to 12 give the band (5, 12), clicked at 8.
        if (marked && !inBand) {
            bands.emplace_back(y, y);
        }
        if (marked) {
            bands.back().second = y;
        }
        inBand = marked;
    }
    if (index >= bands.size()) {
        return false;
    }
    Click(list.left() + 30, (bands[index].first + bands[index].second) / 2);
    return true;
}

void WindowDriver::Fire(int row, int column) const {
    // One cell of margin precedes the grid, so cell (0, 0) is clicked at its centre, (324, 24).
    Click(kTargetOffsetX + kCell * (column + 1) + kCell / 2, kCell * (row + 1) + kCell / 2);
}

}  // namespace ironwake::testing
