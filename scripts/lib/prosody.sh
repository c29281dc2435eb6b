# Starts a prosody XMPP server on loopback for the tests of zorvex-host's
# XMPP room and stops it when the calling script exits. Source it, then call
# ironwake_start_prosody; it exports IRONWAKE_XMPP_PORT (the client port on
# 127.0.0.1), IRONWAKE_XMPP_DOMAIN and IRONWAKE_XMPP_MUC, and returns
# non-zero with the reason on standard error when no server could be started.
# Without IRONWAKE_XMPP_PORT the XMPP tests skip when run by hand, and fail
# under IRONWAKE_REQUIRE_ALL, as scripts/test runs them.
#
# Prosody refuses to run as root: as root it runs as the prosody user, as a
# user with sudo it runs through sudo as the prosody user, and otherwise as
# the current user.

ironwake_prosody_dir=""
ironwake_prosody_pid=""
ironwake_prosody_as=()

ironwake_stop_prosody() {
    if [ -n "$ironwake_prosody_pid" ]; then
        # The server itself, as its own user, then the runuser or sudo around it.
        local server
        server=$("${ironwake_prosody_as[@]}" cat "$ironwake_prosody_dir/prosody.pid" 2>/dev/null || true)
        [ -n "$server" ] && "${ironwake_prosody_as[@]}" kill "$server" 2>/dev/null
        kill "$ironwake_prosody_pid" 2>/dev/null || true
        wait "$ironwake_prosody_pid" 2>/dev/null || true
        ironwake_prosody_pid=""
    fi
    if [ -n "$ironwake_prosody_dir" ]; then
        "${ironwake_prosody_as[@]}" rm -rf "$ironwake_prosody_dir" 2>/dev/null || rm -rf "$ironwake_prosody_dir"
        ironwake_prosody_dir=""
    fi
}

ironwake_write_prosody_config() {
    local dir=$1 port=$2
    cat >"$dir/prosody.cfg.lua" <<CFG
daemonize = false
pidfile = "$dir/prosody.pid"
data_path = "$dir/data"
log = { info = "$dir/prosody.log"; error = "$dir/prosody.err" }
interfaces = { "127.0.0.1" }
c2s_ports = { $port }
modules_enabled = { "roster"; "saslauth"; "disco"; "ping"; "posix" }
modules_disabled = { "s2s" }
c2s_require_encryption = false
allow_unencrypted_plain_auth = true
authentication = "anonymous"
VirtualHost "localhost"
Component "conference.localhost" "muc"
    restrict_room_creation = false
CFG
}

ironwake_port_open() {
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

ironwake_start_prosody() {
    if ! command -v prosody >/dev/null 2>&1; then
        echo "prosody is not installed (package prosody); no XMPP server for the tests" >&2
        return 1
    fi
    local owner=""
    if [ "$(id -u)" -eq 0 ]; then
        ironwake_prosody_as=(runuser -u prosody --)
        owner=prosody:prosody
    elif command -v sudo >/dev/null 2>&1 && id prosody >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
        ironwake_prosody_as=(sudo -n -u prosody --)
        owner=prosody:prosody
    else
        ironwake_prosody_as=()
    fi
    trap ironwake_stop_prosody EXIT

    local attempt port waited
    for attempt in 1 2 3 4 5 6 7 8 9 10; do
        port=$((20000 + RANDOM % 20000))
        ironwake_port_open "$port" && continue
        ironwake_prosody_dir=$(mktemp -d "${TMPDIR:-/tmp}/ironwake-prosody.XXXXXX")
        chmod 755 "$ironwake_prosody_dir"
        mkdir "$ironwake_prosody_dir/data"
        ironwake_write_prosody_config "$ironwake_prosody_dir" "$port"
        if [ -n "$owner" ]; then
            if [ "$(id -u)" -eq 0 ]; then
                chown -R "$owner" "$ironwake_prosody_dir"
            else
                sudo -n chown -R "$owner" "$ironwake_prosody_dir"
            fi
        fi
        "${ironwake_prosody_as[@]}" prosody --config "$ironwake_prosody_dir/prosody.cfg.lua" \
            >"${TMPDIR:-/tmp}/ironwake-prosody-$port.out" 2>&1 &
        ironwake_prosody_pid=$!
        # Up to 20 s: a loaded machine can be slow to bring it up.
        for waited in $(seq 200); do
            ironwake_port_open "$port" && break
            kill -0 "$ironwake_prosody_pid" 2>/dev/null || break
            sleep 0.1
        done
        # Ours, not a server someone started on the same port meanwhile.
        if kill -0 "$ironwake_prosody_pid" 2>/dev/null && ironwake_port_open "$port"; then
            rm -f "${TMPDIR:-/tmp}/ironwake-prosody-$port.out"
            export IRONWAKE_XMPP_PORT=$port
            export IRONWAKE_XMPP_DOMAIN=localhost
            export IRONWAKE_XMPP_MUC=conference.localhost
            echo "prosody listens on 127.0.0.1:$port"
            return 0
        fi
        cat "${TMPDIR:-/tmp}/ironwake-prosody-$port.out" >&2 || true
        rm -f "${TMPDIR:-/tmp}/ironwake-prosody-$port.out"
        ironwake_stop_prosody
    done
    echo "prosody did not start on loopback after 10 attempts; no XMPP server for the tests" >&2
    return 1
}
