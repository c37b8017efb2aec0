#!/usr/bin/env bash
# Runs every benchmark in one sitting, one after the other, each on a demo
# school of its own, and prints every line each one writes with the
# machine's load beside it (the first figure of /proc/loadavg, the load of
# the last minute, read as the line is written), so that the README's table
# can be measured again with the load each figure was taken at. Ends with a
# summary: each benchmark's exit code, its time and the load before and after
# it; exits 1 when any benchmark failed.
#
#   bench/run-all.sh [build-dir] [--only name,name...] [--skip name,name...]
#
# The build folder is "build" by default. The output goes to the terminal and
# to bench-<date>.log in the current folder. --skip memory leaves out
# bench_memory, whose huge school takes minutes to make.
set -u
build=build
only=""
skip=""
while [ $# -gt 0 ]; do
  case "$1" in
    --only) only="$2"; shift 2 ;;
    --skip) skip="$2"; shift 2 ;;
    *) build="$1"; shift ;;
  esac
done
bin="$build/bench"
if [ ! -d "$bin" ]; then
  echo "no benchmarks in $bin: build the project first" >&2
  exit 2
fi

# name, then its arguments; FOLDER stands for a fresh folder of its own.
benchmarks=(
  "db"
  "startup FOLDER"
  "report"
  "registers"
  "desktops"
  "login"
  "academic FOLDER"
  "finalposition"
  "reportcards"
  "records FOLDER"
  "reportcards_charts"
  "transcripts FOLDER"
  "transcript_docs FOLDER"
  "classdocuments FOLDER"
  "declarations FOLDER"
  "lists FOLDER"
  "idcards FOLDER"
  "yearlyruns FOLDER"
  "backup FOLDER"
  "import FOLDER"
  "import_stop FOLDER"
  "memory FOLDER --size huge"
)

load() { cut -d' ' -f1 /proc/loadavg; }
listed() { [[ ",$1," == *",$2,"* ]]; }

work=$(mktemp -d "${TMPDIR:-/tmp}/uxa-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
log="bench-$(date -u +%Y%m%d-%H%M).log"
summary=()
failed=0
{
  echo "benchmarks of $(git -C "$(dirname "$0")" rev-parse --short HEAD 2>/dev/null || echo '?') on $(nproc) processors," \
       "$(date -u '+%Y-%m-%d %H:%M UTC'); load $(cut -d' ' -f1-3 /proc/loadavg)"
  for entry in "${benchmarks[@]}"; do
    read -r name args <<<"$entry"
    if [ -n "$only" ] && ! listed "$only" "$name"; then continue; fi
    if [ -n "$skip" ] && listed "$skip" "$name"; then continue; fi
    folder="$work/$name"
    mkdir -p "$folder"
    args=${args//FOLDER/$folder}
    before=$(load)
    start=$(date +%s%N)
    echo "=== bench_$name $args (load $before)"
    # Line by line (stdbuf), so that each line's load is the load when it was written.
    # shellcheck disable=SC2086
    stdbuf -oL -eL "$bin/bench_$name" $args 2>&1 | while IFS= read -r line; do
      printf '[load %5s] %s\n' "$(load)" "$line"
    done
    code=${PIPESTATUS[0]}
    took=$(( ($(date +%s%N) - start) / 1000000 ))
    after=$(load)
    [ "$code" -eq 0 ] || failed=1
    summary+=("$(printf '%-22s exit %d  %4d.%01d s  load %s -> %s' "bench_$name" "$code" $((took / 1000)) $((took % 1000 / 100)) "$before" "$after")")
    rm -rf "$folder"
  done
  echo "=== summary"
  printf '%s\n' "${summary[@]}"
  exit $failed
} 2>&1 | tee "$log"
exit "${PIPESTATUS[0]}"
