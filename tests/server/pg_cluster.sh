#!/usr/bin/env bash
# A throwaway PostgreSQL cluster of Debian's package for the server tests.
#
#   pg_cluster.sh start STATE_DIR        initdb + start on a free loopback port;
#                                        STATE_DIR/uri holds the connection URI
#   pg_cluster.sh stop STATE_DIR         stop it and remove its data
#   pg_cluster.sh run STATE_DIR CMD...   CMD with XIUHE_TEST_SERVER_URI set
#   pg_cluster.sh pause STATE_DIR        stop the server, keeping its data
#   pg_cluster.sh resume STATE_DIR       start it again on the same port
#
# The data lives in a fresh folder under /tmp: the server refuses to run as
# root, so as root it runs as `postgres` (or `nobody` on a machine without
# that user), which must be able to reach its folder. Only the loopback
# address and a socket in that folder listen, with trust for the one role.
set -euo pipefail

bindir=${XIUHE_PG_BINDIR:-}
if [ -z "$bindir" ]; then
    for candidate in /usr/lib/postgresql/*/bin; do
        [ -x "$candidate/pg_ctl" ] && bindir=$candidate
    done
fi

usage() {
    echo "usage: $0 start|stop|run STATE_DIR [CMD...]" >&2
    exit 2
}

[ $# -ge 2 ] || usage
action=$1
state=$2
shift 2

# XIUHE_PG_RUN_AS names another user to run the server as root (for trying
# the fallback on a machine that has `postgres`).
run_as=
if [ "$(id -u)" -eq 0 ]; then
    run_as=${XIUHE_PG_RUN_AS:-}
    if [ -z "$run_as" ]; then
        run_as=nobody
        id postgres >/dev/null 2>&1 && run_as=postgres
    fi
fi

as_server_user() {
    if [ -z "$run_as" ]; then
        "$@"
    else
        runuser -u "$run_as" -- "$@"
    fi
}

stop_cluster() {
    [ -f "$state/data_dir" ] || return 0
    local data
    data=$(cat "$state/data_dir")
    # The user the cluster was started as, whatever this run would pick.
    [ ! -f "$state/run_as" ] || run_as=$(cat "$state/run_as")
    if [ -f "$data/db/postmaster.pid" ]; then
        as_server_user "$bindir/pg_ctl" -D "$data/db" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    case "$data" in
    /tmp/xiuhe-pg.*) rm -rf -- "$data" ;;
    esac
    rm -f "$state/data_dir" "$state/uri" "$state/run_as" "$state/port"
}

port_is_free() {
    ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

start_cluster() {
    [ -n "$bindir" ] || {
        echo "PostgreSQL's server programs are not installed (postgresql package)." >&2
        exit 1
    }
    mkdir -p "$state"
    local chosen=$run_as
    stop_cluster # what an interrupted run left behind
    run_as=$chosen
    local data
    data=$(mktemp -d /tmp/xiuhe-pg.XXXXXX)
    echo "$data" >"$state/data_dir"
    echo "$run_as" >"$state/run_as"
    chmod 755 "$data"
    [ -z "$run_as" ] || chown "$run_as" "$data"
    if ! as_server_user "$bindir/initdb" -D "$data/db" -U xiuhe -A trust -E UTF8 --locale=C.UTF-8 \
        >"$data/initdb.log" 2>&1 </dev/null; then
        cat "$data/initdb.log" >&2
        stop_cluster
        exit 1
    fi
    # Another process may take a port between the check and the start: try a few.
    local attempt port started=no
    for attempt in 1 2 3 4 5 6 7 8 9 10; do
        port=$((20000 + (RANDOM * 32768 + RANDOM) % 40000))
        port_is_free "$port" || continue
        if as_server_user "$bindir/pg_ctl" -D "$data/db" -l "$data/server.log" -w -t 60 \
            -o "-p $port -k $data -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=60" \
            start >/dev/null 2>&1 </dev/null; then
            started=yes
            break
        fi
    done
    if [ "$started" != yes ]; then
        cat "$data/server.log" >&2 2>/dev/null || true
        stop_cluster
        exit 1
    fi
    if ! "$bindir/psql" -X -q -h 127.0.0.1 -p "$port" -U xiuhe -d postgres \
        -c "CREATE DATABASE xiuhe_test" </dev/null; then
        stop_cluster
        exit 1
    fi
    echo "$port" >"$state/port"
    echo "postgresql://xiuhe@127.0.0.1:$port/xiuhe_test" >"$state/uri"
    echo "PostgreSQL test cluster on 127.0.0.1:$port (data in $data)"
}

# A server going away under its clients, and coming back with what it held.
pause_cluster() {
    [ ! -f "$state/run_as" ] || run_as=$(cat "$state/run_as")
    as_server_user "$bindir/pg_ctl" -D "$(cat "$state/data_dir")/db" -m fast -w stop >/dev/null
}

resume_cluster() {
    [ ! -f "$state/run_as" ] || run_as=$(cat "$state/run_as")
    local data port
    data=$(cat "$state/data_dir")
    port=$(cat "$state/port")
    as_server_user "$bindir/pg_ctl" -D "$data/db" -l "$data/server.log" -w -t 60 \
        -o "-p $port -k $data -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=60" \
        start >/dev/null </dev/null
}

case "$action" in
start) start_cluster ;;
pause) pause_cluster ;;
resume) resume_cluster ;;
stop) stop_cluster ;;
run)
    [ $# -ge 1 ] || usage
    [ -f "$state/uri" ] || {
        echo "No PostgreSQL test cluster is running in $state." >&2
        exit 1
    }
    XIUHE_TEST_SERVER_URI=$(cat "$state/uri")
    export XIUHE_TEST_SERVER_URI
    exec "$@"
    ;;
*) usage ;;
esac
