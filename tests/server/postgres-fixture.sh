#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Velmora developers
# SPDX-License-Identifier: MIT
# Starts or stops a private PostgreSQL server for the service tests:
#   postgres-fixture.sh start DIR   fresh cluster in DIR, socket in DIR/socket,
#                                   no TCP, role "velmora" owning the databases
#                                   "velmora_test", "velmora_durability" and
#                                   "velmora_spare" (restores, old schemas)
#   postgres-fixture.sh stop DIR    stops it and removes DIR
# Run as root, the cluster belongs to the "postgres" user; otherwise to the caller.
set -euo pipefail
action=${1:?start or stop}
dir=${2:?directory}
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n1)
[ -x "$bin/initdb" ] || { echo "PostgreSQL server binaries not found (Debian package postgresql)" >&2; exit 1; }

as_owner() {
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}

case "$action" in
start)
    if [ -f "$dir/data/postmaster.pid" ]; then
        as_owner "$bin/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1 || true
    fi
    rm -rf "$dir"
    mkdir -p "$dir/socket"
    if [ "$(id -u)" -eq 0 ]; then
        chown -R postgres: "$dir"
    fi
    chmod 755 "$dir" "$dir/socket"
    as_owner "$bin/initdb" -D "$dir/data" -U postgres --auth=trust -E UTF8 --locale=C.UTF-8 >/dev/null
    as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
        -o "-c listen_addresses='' -c unix_socket_directories='$dir/socket' -c fsync=on" start >/dev/null
    as_owner "$bin/psql" -h "$dir/socket" -U postgres -d postgres -v ON_ERROR_STOP=1 -q \
        -c "CREATE ROLE velmora LOGIN" -c "CREATE DATABASE velmora_test OWNER velmora" \
        -c "CREATE DATABASE velmora_durability OWNER velmora" \
        -c "CREATE DATABASE velmora_spare OWNER velmora"
    echo "PostgreSQL is up: postgresql://velmora@localhost/velmora_test?host=$dir/socket"
    ;;
stop)
    if [ -f "$dir/data/postmaster.pid" ]; then
        as_owner "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null || true
    fi
    rm -rf "$dir"
    ;;
*)
    echo "usage: $0 start|stop DIR" >&2
    exit 2
    ;;
esac
