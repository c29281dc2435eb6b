#!/usr/bin/env bash
# What a package list costs on a fresh Debian 12: apt's download and
# installed sizes for everything `apt-get install` would add over a minimal
# system (the packages of priority required and important, with what they
# depend on). Reads apt's lists only; installs nothing.
#   scripts/lib/package-sizes.sh          the play set, then play and test sets
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib/packages.sh

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The minimal system as a dpkg status file: its packages' entries from this
# machine's status, as if only they were installed.
python3 - /var/lib/dpkg/status "$work/status" <<'PY'
import re, sys
entries = {}
for entry in open(sys.argv[1]).read().split("\n\n"):
    name = re.search(r"^Package: (\S+)", entry, re.M)
    if name and "Status: install ok installed" in entry:
        entries[name.group(1)] = entry
provides = {}
for name, entry in entries.items():
    line = re.search(r"^Provides: (.*)$", entry, re.M)
    for item in line.group(1).split(",") if line else []:
        provides.setdefault(item.split()[0], name)
def depends(entry):
    # Of each group of alternatives, the one installed here.
    for field in ("Depends", "Pre-Depends"):
        line = re.search(r"^" + field + r": (.*)$", entry, re.M)
        for group in line.group(1).split(",") if line else []:
            for alternative in group.split("|"):
                name = alternative.split()[0].split(":")[0]
                if name in entries or name in provides:
                    yield entries.get(name) and name or provides[name]
                    break
todo = [n for n, e in entries.items()
        if re.search(r"^(Priority: (required|important)|Essential: yes)$", e, re.M)]
seen = set()
while todo:
    name = todo.pop()
    if name not in seen:
        seen.add(name)
        todo.extend(depends(entries[name]))
open(sys.argv[2], "w").write("\n\n".join(entries[n].strip() for n in sorted(seen)) + "\n\n")
PY

sizes() {
    apt-get -s -qq --no-install-recommends -o Dir::State::status="$work/status" install "$@" |
        awk '/^Inst/ && $3 !~ /^\[/ {v = $3; sub(/^\(/, "", v); print $2 "=" v}' >"$work/inst"
    xargs -r apt-cache show --no-all-versions <"$work/inst" 2>/dev/null |
        awk -v n="$(wc -l <"$work/inst")" '/^Size:/ {s += $2} /^Installed-Size:/ {i += $2}
            END {printf "%d packages, %.0f MB to download, %.0f MB installed\n", n, s / 1e6, i / 1e3}'
}

echo "play:        $(sizes "${IRONWAKE_PACKAGES[@]}")"
echo "play + test: $(sizes "${IRONWAKE_PACKAGES[@]}" "${IRONWAKE_TEST_PACKAGES[@]}")"
