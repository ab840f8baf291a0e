#!/usr/bin/env bash
# Builds the libFuzzer target over dabbleton-server's request handling with clang and runs a
# fixed number of iterations from the seed corpus. Exits non-zero when the fuzzer finds a fault.
#   DAB_FUZZ_RUNS  iterations (default 200000)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/build/fuzz"
runs="${DAB_FUZZ_RUNS:-200000}"
mkdir -p "$out/corpus"
cxx="$(command -v clang++-14 || command -v clang++)"

sources=("$root"/server/domain/*.cpp "$root"/server/storage/*.cpp "$root/server/fuzz/FuzzRequest.cpp")
stale="$(find "$root/server" \( -name '*.cpp' -o -name '*.h' \) -newer "$out/fuzz-request" 2>/dev/null | head -n 1 || true)"
if [[ ! -x "$out/fuzz-request" || -n "$stale" ]]; then
  echo "fuzz-server: building $out/fuzz-request" >&2
  "$cxx" -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$root/server" -I/usr/include/postgresql -I/usr/include/hiredis "${sources[@]}" \
    -lsqlite3 -lpq -lhiredis -lsodium -lpthread -o "$out/fuzz-request"
fi

# New inputs the fuzzer finds go to build/fuzz/corpus; the checked-in seeds stay as they are.
ASAN_OPTIONS=detect_leaks=0 "$out/fuzz-request" -runs="$runs" -max_len=4096 -timeout=10 \
  -artifact_prefix="$out/" "$out/corpus" "$root/server/fuzz/corpus"
