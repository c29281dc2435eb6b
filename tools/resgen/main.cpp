// ironwake-resgen: draws and synthesises every picture, sound, cursor and icon
// of the game. `ironwake-resgen DIR` writes them under DIR (the repository's
// res/); `ironwake-resgen --check DIR` reports files that differ from what the
// generator would write.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/resgen/resource_set.h"

namespace fs = std::filesystem;
using ironwake::resgen::Bytes;

namespace {

// Replaces whatever `bytes` held with the file's content. False means the file could not be
// opened; main's check counts that as a difference, so a missing file is reported too.
bool ReadFile(const fs::path& path, Bytes& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool WriteFile(const fs::path& path, const Bytes& bytes) {
    std::error_code error;
    // The error needs no test here: without the directory the open below fails, the write does
    // nothing and the stream tests false, so the caller still hears of it.
    fs::create_directories(path.parent_path(), error);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

int Usage() {
    std::fprintf(stderr, "usage: ironwake-resgen [--check] RES_DIR\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    bool check = false;
    std::string dir;
    // The option may stand before or after the directory. A second directory, an empty argument or
    // an unknown option ends in the usage text and exit code 2.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--check") {
            check = true;
        } else if (dir.empty() && !arg.empty() && arg[0] != '-') {
            dir = arg;
        } else {
            return Usage();
        }
    }
    if (dir.empty()) {
        return Usage();
    }

    // Counted rather than returned at once, so one run names each file that differs or cannot be
    // written; a single failure makes the exit code 1.
    int failures = 0;
    for (const auto& [name, bytes] : ironwake::resgen::BuildResources()) {
        const fs::path path = fs::path(dir) / name;
        if (check) {
            Bytes existing;
            if (!ReadFile(path, existing) || existing != bytes) {
                std::fprintf(stderr, "%s differs from the generator's output\n", path.c_str());
                ++failures;
            }
        } else if (!WriteFile(path, bytes)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
