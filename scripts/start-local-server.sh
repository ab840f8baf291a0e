#!/usr/bin/env bash
# Starts the local dabbleton-server of one player's data directory: SQLite in DATA_DIR, on a port
# the OS chooses on 127.0.0.1, serving the location pictures of data/Backgrounds. Prints the
# server's address and, when it started one, its process id ("http://127.0.0.1:40123 5678").
# When this DATA_DIR's server already runs (the same player's game open twice), prints its
# address alone and starts none: one database has one server, and another data directory always
# gets a server and a database of its own.
# Usage: scripts/start-local-server.sh DATA_DIR   (DAB_SERVER_BINARY overrides the binary)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
data_dir="${1:?usage: start-local-server.sh DATA_DIR}"
binary="${DAB_SERVER_BINARY:-$root/build/release/server/dabbleton-server}"
port_file="$data_dir/port"

answers() { curl -fsS --max-time 1 "http://127.0.0.1:$1/health" >/dev/null 2>&1; }

mkdir -p "$data_dir"
if [ -s "$port_file" ] && answers "$(cat "$port_file")"; then
  echo "http://127.0.0.1:$(cat "$port_file")"
  exit 0
fi
[ -x "$binary" ] || { echo "start-local-server: no server binary at $binary" >&2; exit 1; }
rm -f "$port_file"
"$binary" --listen 127.0.0.1:0 --data-dir "$data_dir" --port-file "$port_file" \
  --pictures "$root/data/Backgrounds" >>"$data_dir/server.log" 2>&1 </dev/null &
pid=$!
for _ in $(seq 100); do
  if [ -s "$port_file" ] && answers "$(cat "$port_file")"; then
    echo "http://127.0.0.1:$(cat "$port_file") $pid"
    exit 0
  fi
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill "$pid" 2>/dev/null || true
echo "start-local-server: the server did not answer; see $data_dir/server.log" >&2
exit 1
