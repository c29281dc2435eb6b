# Installs the Debian packages the project needs and that are missing.
# Root uses apt-get directly; anyone else goes through sudo.
#   ironwake_install_packages [PACKAGE...]  building and playing, plus PACKAGEs
# scripts/test adds "${IRONWAKE_TEST_PACKAGES[@]}".

# What building and playing need: scripts/play installs only these.
IRONWAKE_PACKAGES=(
    g++ cmake ninja-build pkg-config
    qt6-base-dev libsdl2-dev
    libgloox-dev
    qtkeychain-qt6-dev libsodium-dev
)

# What the tests need besides: frameworks, sanitizers and the fuzzer, a
# virtual screen and its tools, a screen reader's interface (AT-SPI on a
# private bus), a chat server, memcheck, and the package checks.
IRONWAKE_TEST_PACKAGES=(
    libgtest-dev libgmock-dev libbenchmark-dev
    clang clang-format libclang-rt-14-dev llvm
    xvfb xauth xdotool x11-utils imagemagick
    at-spi2-core dbus-daemon python3-pyatspi
    prosody
    valgrind
    dpkg-dev lintian appstream desktop-file-utils file
)

ironwake_install_packages() {
    local missing=()
    local pkg
    for pkg in "${IRONWAKE_PACKAGES[@]}" "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null 2>&1; then
            echo "Missing packages: ${missing[*]}; run as root or install sudo." >&2
            return 1
        fi
        sudo=(sudo)
    fi
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}
