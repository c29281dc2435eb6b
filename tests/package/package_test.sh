#!/usr/bin/env bash
# Makes the Debian package from a build folder, unpacks it into a scratch
# root and checks what it holds, its dependencies, its desktop entry and
# AppStream data, and lintian's verdict.
#   package_test.sh BUILD_DIR [LEVELS]
# LEVELS: the lintian tags that fail it (error,warning unless given).
set -euo pipefail
build=$(cd "$1" && pwd)
levels=${2:-error,warning}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log"; fail "cpack could not make the package"; }
debs=("$scratch"/out/ironwake_*_amd64.deb)
[ -f "${debs[0]}" ] || fail "no package in $scratch/out"
deb=${debs[0]}

root=$scratch/root
dpkg-deb -x "$deb" "$root"
(cd "$root" && find . -type f | sed 's|^\./||' | sort) >"$scratch/files"
cat >"$scratch/expected" <<LIST
usr/games/ironwake
usr/games/ironwake-bot
usr/games/zorvex-host
usr/share/applications/org.ironwake.Ironwake.desktop
usr/share/doc/ironwake/changelog.gz
usr/share/doc/ironwake/copyright
usr/share/icons/hicolor/128x128/apps/ironwake.png
usr/share/icons/hicolor/16x16/apps/ironwake.png
usr/share/icons/hicolor/256x256/apps/ironwake.png
usr/share/icons/hicolor/32x32/apps/ironwake.png
usr/share/icons/hicolor/48x48/apps/ironwake.png
usr/share/icons/hicolor/64x64/apps/ironwake.png
usr/share/man/man6/ironwake-bot.6.gz
usr/share/man/man6/ironwake.6.gz
usr/share/man/man6/zorvex-host.6.gz
usr/share/metainfo/org.ironwake.Ironwake.metainfo.xml
LIST
diff -u "$scratch/expected" "$scratch/files" || fail "the package holds other files than expected"

# Each icon is as large as the folder it is in says.
for png in "$root"/usr/share/icons/hicolor/*/apps/ironwake.png; do
    size=$(basename "$(dirname "$(dirname "$png")")")
    got=$(file -b "$png" | sed -n 's/^PNG image data, \([0-9]*\) x \([0-9]*\),.*/\1x\2/p')
    [ "$got" = "$size" ] || fail "$png is $got, not $size"
done

# apt must pull what the programs link, and the window's X platform plugin.
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libqt6core6 libgloox18 libsdl2-2.0-0 libsodium23 qt6-qpa-plugins; do
    [[ "$depends" == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done
if ldd "$root/usr/games/zorvex-host" | grep -q 'qt6keychain'; then
    [[ "$depends" == *libqt6keychain1* ]] || fail "Depends lacks libqt6keychain1: $depends"
fi

# The desktop entry opens the room window: zorvex-host with no arguments,
# or with the xmpp: link it was handed. It offers to open such links and
# never makes itself their default handler: the files above hold no
# list of defaults.
entry=$root/usr/share/applications/org.ironwake.Ironwake.desktop
desktop-file-validate "$entry" || fail "the desktop entry is not valid"
grep -qx 'Exec=zorvex-host %u' "$entry" || fail "the desktop entry does not run zorvex-host alone"
grep -qx 'MimeType=x-scheme-handler/xmpp;' "$entry" || fail "the desktop entry does not open xmpp: links"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.ironwake.Ironwake.metainfo.xml" ||
    fail "the AppStream data is not valid"
for page in "$root"/usr/share/man/man6/*.6.gz; do
    warnings=$(zcat "$page" | LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z 2>&1)
    [ -z "$warnings" ] || fail "$page: $warnings"
done

# The unpacked programs run.
help=$("$root/usr/games/zorvex-host" --help) || fail "zorvex-host --help failed"
[[ "$help" == "Usage: zorvex-host"* ]] || fail "zorvex-host --help: $help"

lintian --display-info --fail-on "$levels" "$deb" 2>&1 | grep -v 'running with root privileges' || true
lintian --fail-on "$levels" "$deb" >/dev/null 2>&1 || fail "lintian finds tags of $levels"
echo "package: $(basename "$deb"), $(wc -l <"$scratch/files") files, lintian clean ($levels)"
