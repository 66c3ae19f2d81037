#!/usr/bin/env bash
# Builds what is missing, runs every benchmark (Quorvel against the bare engine, one after the
# other so that they do not disturb each other) and writes the figures as one CSV and one chart
# into $BUILD_DIR/bench-results/: results.csv, results.png, and each benchmark's own output.
# BENCH_ROUNDS overrides the number of measured rounds of each benchmark (after its warm-up).
# --install-peers first installs Falkon and qutebrowser (Debian packages), which bench_startup
# (and bench_scaling, qutebrowser) then measures next to Quorvel; without them it skips them.
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ "${1:-}" == "--install-peers" ]]; then
  sudo=()
  [[ $(id -u) -eq 0 ]] || sudo=(sudo)
  "${sudo[@]}" apt-get install -y falkon qutebrowser
elif [[ $# -gt 0 ]]; then
  echo "usage: $0 [--install-peers]" >&2
  exit 2
fi

BUILD_DIR=${BUILD_DIR:-${QUORVEL_BUILD_DIR:-build}}
if [[ ! -f "$BUILD_DIR/build.ninja" ]]; then
  QUORVEL_BUILD_DIR=$BUILD_DIR scripts/setup.sh
fi
cmake --build "$BUILD_DIR" --parallel

OUT=$BUILD_DIR/bench-results
mkdir -p "$OUT"
rm -f "$OUT"/*.csv "$OUT"/*.tsv "$OUT"/*.log "$OUT"/results.png
export BENCH_RESULTS_DIR
BENCH_RESULTS_DIR=$(cd "$OUT" && pwd)

status=0
for bench in bench_startup bench_windows bench_lifecycle bench_scaling bench_settings_read bench_places bench_blocking; do
  echo "== $bench"
  # The engine's own start-up chatter goes to the log only.
  if ! "$BUILD_DIR/bench/$bench" 2>"$OUT/$bench.err.log" | tee "$OUT/$bench.log"; then
    status=1
  fi
done

python3 scripts/bench-results.py "$OUT"
gnuplot -e "out='$OUT'" scripts/bench-chart.gp
echo "== results: $OUT/results.csv, $OUT/results.png"
exit $status
