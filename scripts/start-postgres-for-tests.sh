#!/usr/bin/env bash
# Starts a throwaway PostgreSQL cluster on a loopback port for the server tests and prints
# its URL (postgres://...) on stdout. Safe to run again: a running cluster is reused.
#   DAB_PG_DIR   where the cluster lives (default /tmp/dabbleton-test-pg)
#   DAB_PG_PORT  its port (default 55432)
set -euo pipefail

dir="${DAB_PG_DIR:-/tmp/dabbleton-test-pg}"
port="${DAB_PG_PORT:-55432}"
url="postgres://postgres@127.0.0.1:${port}/postgres"

bin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1 || true)"
if [[ -z "$bin" || ! -x "$bin/initdb" ]]; then
  echo "installing PostgreSQL..." >&2
  apt-get update -qq >&2 && apt-get install -y postgresql >&2
  bin="$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)"
fi

if "$bin/pg_isready" -q -h 127.0.0.1 -p "$port"; then
  echo "$url"
  exit 0
fi

# PostgreSQL refuses to run as root: the cluster belongs to the postgres user then.
as_owner() {
  if [[ "$(id -u)" == 0 ]]; then runuser -u postgres -- "$@"; else "$@"; fi
}

mkdir -p "$dir"
if [[ "$(id -u)" == 0 ]]; then chown postgres: "$dir"; fi
if [[ ! -f "$dir/data/PG_VERSION" ]]; then
  # Trust on loopback only: a disposable cluster for tests, never for real data.
  as_owner "$bin/initdb" -D "$dir/data" -U postgres -A trust --no-sync >&2
fi
as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w start \
  -o "-c listen_addresses=127.0.0.1 -p $port -k $dir -c fsync=off -c max_connections=200" >&2
echo "$url"
