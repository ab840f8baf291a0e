#!/usr/bin/env bash
# Starts a throwaway redis-server for the server tests and prints its URL (unix:SOCKET) on
# stdout: no persistence, listening on a unix socket in a fresh temporary folder only (no TCP
# port, so several runs never collide). It runs until stopped:
#   redis-cli -s SOCKET shutdown nosave        (scripts/test does this when it ends)
set -euo pipefail

if ! command -v redis-server >/dev/null; then
  echo "installing redis-server..." >&2
  apt-get update -qq >&2 && apt-get install -y redis-server redis-tools >&2
fi

dir="$(mktemp -d "${TMPDIR:-/tmp}/dabbleton-test-redis.XXXXXX")"
socket="$dir/redis.sock"
redis-server --port 0 --unixsocket "$socket" --unixsocketperm 700 --save "" --appendonly no \
  --dir "$dir" --daemonize yes --logfile "$dir/redis.log" --pidfile "$dir/redis.pid" >&2
for _ in $(seq 100); do
  if redis-cli -s "$socket" ping >/dev/null 2>&1; then
    echo "unix:$socket"
    exit 0
  fi
  sleep 0.05
done
echo "redis-server did not start; its log: $dir/redis.log" >&2
exit 1
