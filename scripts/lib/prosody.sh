# Starts a prosody XMPP server on loopback for the tests of zorvex-host's
# XMPP room and stops it when the calling script exits. Source it, then call
# ironwake_start_prosody; it exports IRONWAKE_XMPP_PORT (the client port on
# 127.0.0.1), IRONWAKE_XMPP_DOMAIN, IRONWAKE_XMPP_MUC and
# IRONWAKE_XMPP_ACCOUNTS (a domain with test accounts, see below),
# IRONWAKE_XMPP_MEMBERS_MUC (rooms for members only),
# IRONWAKE_XMPP_PLAIN_MUC (rooms without an archive),
# IRONWAKE_XMPP_RESTART (a script that restarts the server),
# IRONWAKE_XMPP_RESUME_SECS (how long the server keeps a cut-off session;
# set it before starting to change it), and returns non-zero with the reason
# on standard error when no server could be started. Without
# IRONWAKE_XMPP_PORT the XMPP tests skip when run by hand, and fail under
# IRONWAKE_REQUIRE_ALL, as scripts/test runs them.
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
modules_enabled = { "roster"; "saslauth"; "disco"; "ping"; "posix"; "smacks" }
modules_disabled = { "s2s" }
c2s_require_encryption = false
allow_unencrypted_plain_auth = true
authentication = "anonymous"
-- How long a cut-off session is kept for resumption (prosody's default is
-- 600 s); tests cut for a few seconds, and a vanished host is seen leaving
-- after this long.
smacks_hibernation_time = ${IRONWAKE_XMPP_RESUME_SECS:-10}
VirtualHost "localhost"
-- Accounts: a stream can be resumed only by the account that opened it,
-- and every anonymous login is a new account.
VirtualHost "accounts.localhost"
    authentication = "internal_plain"
Component "conference.localhost" "muc"
    restrict_room_creation = false
    -- The room's archive gives a host that could not resume what it missed;
    -- it outlives a restart of the server (file storage).
    modules_enabled = { "muc_mam" }
    -- An emptied temporary room is destroyed, and its archive with it (as
    -- every occupant leaves when the server stops): rooms stay.
    muc_room_default_persistent = true
    max_history_messages = 100
-- Rooms without an archive: a rejoin that misses more than the join
-- history holds cannot be filled.
Component "plain.localhost" "muc"
    restrict_room_creation = false
    muc_room_default_persistent = true
-- Refusals for the room window's tests: rooms for members only.
Component "members.localhost" "muc"
    restrict_room_creation = false
    muc_room_default_members_only = true
CFG
}

# A script that stops the server (as an operator would, so it saves its
# rooms) and starts it again on the same port and data, for tests of a
# restart in the middle of a match.
ironwake_write_prosody_restart() {
    local dir=$1 port=$2
    local as
    as=$(printf '%q ' "${ironwake_prosody_as[@]}")
    cat >"$dir/restart.sh" <<SCRIPT
#!/bin/bash
server=\$($as cat "$dir/prosody.pid" 2>/dev/null)
if [ -n "\$server" ]; then
    $as kill "\$server" 2>/dev/null
    while $as kill -0 "\$server" 2>/dev/null; do sleep 0.05; done
fi
$as prosody --config "$dir/prosody.cfg.lua" >>"$dir/restart.out" 2>&1 </dev/null &
for i in \$(seq 100); do
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && exit 0
    sleep 0.05
done
exit 1
SCRIPT
    chmod 755 "$dir/restart.sh"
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
        local user
        for user in u1 u2 u3 u4 u5 u6 u7 u8 u9 u10 u11 u12; do
            "${ironwake_prosody_as[@]}" prosodyctl --config "$ironwake_prosody_dir/prosody.cfg.lua" \
                register "$user" accounts.localhost ironwake-test >/dev/null 2>&1
        done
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
            export IRONWAKE_XMPP_RESUME_SECS=${IRONWAKE_XMPP_RESUME_SECS:-10}
            ironwake_write_prosody_restart "$ironwake_prosody_dir" "$port"
            export IRONWAKE_XMPP_RESTART="$ironwake_prosody_dir/restart.sh"
            # Accounts u1 to u12, all with this password; tests that run at
            # the same time use different ones.
            export IRONWAKE_XMPP_ACCOUNTS=accounts.localhost
            export IRONWAKE_XMPP_ACCOUNT_PASSWORD=ironwake-test
            export IRONWAKE_XMPP_MEMBERS_MUC=members.localhost
            export IRONWAKE_XMPP_PLAIN_MUC=plain.localhost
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
