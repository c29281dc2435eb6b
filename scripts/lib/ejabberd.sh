# Starts an ejabberd XMPP server on loopback, the second server the tests of
# zorvex-host's XMPP room run against and the other side of a federated room
# (ironwake_start_prosody starts it so), and stops it when the calling script
# calls ironwake_stop_ejabberd. Source it, then call ironwake_start_ejabberd;
# it prints (does not export) the same variables as ironwake_start_prosody,
# one NAME=VALUE a line, for a run of the tests against it:
#   env $(ironwake_ejabberd_env) ctest ...
# It returns non-zero with the reason on standard error when no server could
# be started.
#
# ejabberdctl runs the server as the ejabberd user when started as root; as
# a user with sudo it runs through sudo as that user. The Erlang node speaks
# to no port mapper (epmd), so nothing stays running after it.

ironwake_ejabberd_dir=""
ironwake_ejabberd_pid=""
ironwake_ejabberd_dns_pid=""
ironwake_ejabberd_as=()
ironwake_ejabberd_port=""

ironwake_ejabberdctl() {
    "${ironwake_ejabberd_as[@]}" ejabberdctl --config-dir "$ironwake_ejabberd_dir" \
        --ctl-config "$ironwake_ejabberd_dir/ejabberdctl.cfg" \
        --logs "$ironwake_ejabberd_dir/log" --spool "$ironwake_ejabberd_dir/spool" "$@"
}

ironwake_stop_ejabberd() {
    if [ -n "$ironwake_ejabberd_pid" ]; then
        ironwake_ejabberdctl stop >/dev/null 2>&1 || true
        local waited
        for waited in $(seq 50); do
            kill -0 "$ironwake_ejabberd_pid" 2>/dev/null || break
            sleep 0.1
        done
        # The node, as its own user, if it did not hear the stop.
        local node
        node=$(cat "$ironwake_ejabberd_dir/ejabberd.pid" 2>/dev/null || true)
        [ -n "$node" ] && "${ironwake_ejabberd_as[@]}" kill "$node" 2>/dev/null
        kill "$ironwake_ejabberd_pid" 2>/dev/null || true
        wait "$ironwake_ejabberd_pid" 2>/dev/null || true
        ironwake_ejabberd_pid=""
    fi
    if [ -n "$ironwake_ejabberd_dns_pid" ]; then
        pkill -P "$ironwake_ejabberd_dns_pid" 2>/dev/null || true
        kill "$ironwake_ejabberd_dns_pid" 2>/dev/null || true
        wait "$ironwake_ejabberd_dns_pid" 2>/dev/null || true
        ironwake_ejabberd_dns_pid=""
    fi
    if [ -n "$ironwake_ejabberd_dir" ]; then
        "${ironwake_ejabberd_as[@]}" rm -rf "$ironwake_ejabberd_dir" 2>/dev/null ||
            rm -rf "$ironwake_ejabberd_dir"
        ironwake_ejabberd_dir=""
    fi
}

ironwake_write_ejabberd_config() {
    local dir=$1 port=$2 dist=$3 peer=$4 ip=$5
    cat >"$dir/ejabberdctl.cfg" <<CFG
ERLANG_NODE=ironwake$port@localhost
# The node listens on this port itself: no epmd is started, or left behind.
ERL_DIST_PORT=$dist
INET_DIST_INTERFACE=127.0.0.1
EJABBERD_PID_PATH=$dir/ejabberd.pid
ERL_OPTIONS="-env ERL_CRASH_DUMP_BYTES 0"
CFG
    # Names resolve from here first (and the federation's domains are here).
    # a.test is prosody's (scripts/lib/prosody.sh): ejabberd asks for its
    # server records (SRV) the name server of xmpp_srv_dns.escript, and no
    # other, and finds 127.0.0.1 there.
    cat >"$dir/inetrc" <<CFG
{resolv_conf, ""}.
{nameserver, {127,0,0,1}, $((dist + 1))}.
{lookup, [file, dns]}.
CFG
    # What the tests of the room need, as the prosody of prosody.sh has it:
    # anonymous logins on localhost, accounts on accounts.localhost, rooms
    # that keep their history in an archive, rooms for members only.
    cat >"$dir/ejabberd.yml" <<CFG
hosts:
  - localhost
  - accounts.localhost
  - b.test
loglevel: warning
log_rotate_count: 0
listen:
  - port: $port
    ip: "127.0.0.1"
    module: ejabberd_c2s
    starttls: false
  - port: 5269
    ip: "$ip"
    module: ejabberd_s2s_in
auth_method: anonymous
anonymous_protocol: sasl_anon
host_config:
  accounts.localhost:
    auth_method: internal
    auth_password_format: plain
# Server to server with prosody's a.test only: plain dialback to the port
# prosody listens on, the names from the inetrc.
s2s_access: all
s2s_use_starttls: false
outgoing_s2s_port: $peer
outgoing_s2s_families: [ipv4]
s2s_dns_timeout: 2
s2s_dns_retries: 1
shaper_rules:
  max_user_sessions: 100
modules:
  mod_s2s_dialback: {}
  mod_disco: {}
  mod_ping: {}
  mod_roster: {}
  mod_stream_mgmt:
    # How long a cut-off session is kept for resumption (ejabberd's
    # default is 300 s).
    resume_timeout: ${IRONWAKE_XMPP_RESUME_SECS:-10}
  mod_mam:
    default: always
append_host_config:
  localhost:
    modules:
      mod_muc:
        host: conference.localhost
        access_create: all
        history_size: 100
        default_room_options:
          persistent: true
          mam: true
  accounts.localhost:
    modules:
      mod_muc:
        host: members.localhost
        access_create: all
        default_room_options:
          persistent: true
          members_only: true
CFG
}

# ironwake_start_ejabberd PEER_PORT IP: PEER_PORT is prosody's server port
# for a.test, IP where b.test takes connections from servers.
ironwake_start_ejabberd() {
    local peer=${1:-5269} ip=${2:-127.0.0.2}
    if ! command -v ejabberdctl >/dev/null 2>&1; then
        echo "ejabberd is not installed (package ejabberd); no second XMPP server for the tests" >&2
        return 1
    fi
    local owner=""
    if [ "$(id -u)" -eq 0 ]; then
        # ejabberdctl itself turns into the ejabberd user.
        ironwake_ejabberd_as=()
        owner=ejabberd:ejabberd
    elif command -v sudo >/dev/null 2>&1 && id ejabberd >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
        ironwake_ejabberd_as=(sudo -n -u ejabberd --)
        owner=ejabberd:ejabberd
    else
        echo "ejabberd runs only as root or its own user (with sudo); no second XMPP server" >&2
        return 1
    fi

    local attempt port dist waited
    for attempt in 1 2 3 4 5; do
        port=$((20000 + RANDOM % 20000))
        dist=$((port + 1))
        ironwake_port_open "$port" && continue
        ironwake_port_open "$dist" && continue
        ironwake_port_open "$((dist + 1))" && continue
        ironwake_ejabberd_dir=$(mktemp -d "${TMPDIR:-/tmp}/ironwake-ejabberd.XXXXXX")
        chmod 755 "$ironwake_ejabberd_dir"
        mkdir "$ironwake_ejabberd_dir/log" "$ironwake_ejabberd_dir/spool"
        ironwake_write_ejabberd_config "$ironwake_ejabberd_dir" "$port" "$dist" "$peer" "$ip"
        if [ "$(id -u)" -eq 0 ]; then
            chown -R "$owner" "$ironwake_ejabberd_dir"
        else
            sudo -n chown -R "$owner" "$ironwake_ejabberd_dir"
        fi
        cp "$(dirname "${BASH_SOURCE[0]}")/xmpp_srv_dns.escript" "$ironwake_ejabberd_dir/"
        local dns_as=("${ironwake_ejabberd_as[@]}")
        [ "$(id -u)" -eq 0 ] && dns_as=(runuser -u ejabberd --)
        "${dns_as[@]}" escript "$ironwake_ejabberd_dir/xmpp_srv_dns.escript" "$((dist + 1))" "$peer" \
            a.test conference.a.test >/dev/null 2>&1 </dev/null &
        ironwake_ejabberd_dns_pid=$!
        ironwake_ejabberdctl foreground >"${TMPDIR:-/tmp}/ironwake-ejabberd-$port.out" 2>&1 </dev/null &
        ironwake_ejabberd_pid=$!
        # Up to 30 s: the Erlang node is slow to come up on a loaded machine.
        for waited in $(seq 300); do
            ironwake_port_open "$port" && break
            kill -0 "$ironwake_ejabberd_pid" 2>/dev/null || break
            sleep 0.1
        done
        if kill -0 "$ironwake_ejabberd_pid" 2>/dev/null && ironwake_port_open "$port" &&
            ironwake_register_ejabberd_accounts; then
            rm -f "${TMPDIR:-/tmp}/ironwake-ejabberd-$port.out"
            ironwake_ejabberd_port=$port
            echo "ejabberd listens on 127.0.0.1:$port" >&2
            return 0
        fi
        cat "${TMPDIR:-/tmp}/ironwake-ejabberd-$port.out" >&2 || true
        rm -f "${TMPDIR:-/tmp}/ironwake-ejabberd-$port.out"
        ironwake_stop_ejabberd
    done
    echo "ejabberd did not start on loopback after 5 attempts; no second XMPP server" >&2
    return 1
}

# Accounts u1 to u12 on accounts.localhost, as prosody.sh makes them.
ironwake_register_ejabberd_accounts() {
    local user pids=() pid
    for user in u1 u2 u3 u4 u5 u6 u7 u8 u9 u10 u11 u12; do
        ironwake_ejabberdctl register "$user" accounts.localhost ironwake-test >/dev/null &
        pids+=($!)
    done
    for pid in "${pids[@]}"; do
        wait "$pid" || return 1
    done
}

# The variables for a run of the XMPP tests against this server.
ironwake_ejabberd_env() {
    echo "IRONWAKE_XMPP_SERVER=ejabberd"
    echo "IRONWAKE_XMPP_PORT=$ironwake_ejabberd_port"
    echo "IRONWAKE_XMPP_DOMAIN=localhost"
    echo "IRONWAKE_XMPP_MUC=conference.localhost"
    echo "IRONWAKE_XMPP_ACCOUNTS=accounts.localhost"
    echo "IRONWAKE_XMPP_ACCOUNT_PASSWORD=ironwake-test"
    echo "IRONWAKE_XMPP_MEMBERS_MUC=members.localhost"
    echo "IRONWAKE_XMPP_RESUME_SECS=${IRONWAKE_XMPP_RESUME_SECS:-10}"
    echo "IRONWAKE_XMPP_RESTART="
}
