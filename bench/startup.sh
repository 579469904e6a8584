#!/usr/bin/env bash
# Whole-process start-up cost of the plug-in: the metadata query the host
# sends before every use, next to /bin/true (the cost of any process) and
# next to the same binary printing its general help.
#
#   bench/startup.sh [path/to/container-service]
#
# Prints hyperfine's table and, per case, the peak resident set size.
# The plug-in runs with a private, empty home so that no real host
# configuration is read.
set -euo pipefail

binary=${1:-$(dirname "$0")/../build/container-service}
if [[ ! -x $binary ]]; then
  echo "no executable at $binary (build it first or pass its path)" >&2
  exit 2
fi
binary=$(realpath "$binary")

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export VELMORA_HOME=$home HOME=$home

hyperfine --warmup 20 --min-runs 300 -N \
  --command-name '/bin/true' '/bin/true' \
  --command-name 'SendMetadata' "$binary SendMetadata" \
  --command-name 'general help' "$binary" \
  --export-json "$home/startup.json" >/dev/null

python3 - "$home/startup.json" <<'PY'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
base = next(r["median"] for r in results if r["command"] == "/bin/true")
print(f"{'case':<14} {'median':>10} {'vs /bin/true':>13} {'stddev':>9}")
for r in results:
    print(f"{r['command']:<14} {r['median']*1e3:>8.3f}ms {(r['median']-base)*1e3:>+11.3f}ms "
          f"{r['stddev']*1e3:>7.3f}ms")
PY

peak_rss() {
  /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -1
}
echo
printf '%-14s %10s\n' case 'peak RSS'
printf '%-14s %8s KiB\n' '/bin/true' "$(peak_rss /bin/true)"
printf '%-14s %8s KiB\n' 'SendMetadata' "$(peak_rss "$binary" SendMetadata)"
printf '%-14s %8s KiB\n' 'general help' "$(peak_rss "$binary")"
