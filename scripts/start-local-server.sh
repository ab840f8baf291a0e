#!/usr/bin/env bash
# Starts dabbleton-server with SQLite in DATA_DIR, serving the location pictures of data/Backgrounds,
# unless one already answers on 127.0.0.1:8080.
# Usage: scripts/start-local-server.sh DATA_DIR   (DAB_SERVER_BINARY overrides the binary)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
data_dir="${1:?usage: start-local-server.sh DATA_DIR}"
binary="${DAB_SERVER_BINARY:-$root/build/release/server/dabbleton-server}"
health="http://127.0.0.1:8080/health"

answers() { curl -fsS --max-time 1 "$health" >/dev/null 2>&1; }

answers && exit 0
[ -x "$binary" ] || { echo "start-local-server: no server binary at $binary" >&2; exit 1; }
mkdir -p "$data_dir"
# Detached from the game, so it outlives it and serves the next start too.
setsid nohup "$binary" --listen 127.0.0.1:8080 --data-dir "$data_dir" --pictures "$root/data/Backgrounds" >>"$data_dir/server.log" 2>&1 </dev/null &
for _ in $(seq 50); do
  answers && exit 0
  sleep 0.1
done
echo "start-local-server: the server did not answer; see $data_dir/server.log" >&2
exit 1
