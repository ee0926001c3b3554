#!/bin/sh
# Runs every fuzz target of build-fuzz/ for SECONDS each, one after the other with one job each, starting
# from the corpus in fuzz/corpus/TARGET (copied to build-fuzz/corpus/, where the run adds what it finds),
# and prints a table: runs, runs a second, coverage (edges), corpus size and findings. Findings (crash,
# leak, timeout, out-of-memory inputs) land in build-fuzz/findings/. With GROW=1 the new inputs are merged
# back, minimised, into fuzz/corpus/. TARGETS limits the run to some targets (names without _fuzz).
# The picture targets also read the public ILBM set (ILBM_SEEDS, by default ../shared/corpus/ilbm-public
# beside the repository or beside the worktrees' folder) when it is there, as seeds only: those files
# are not ours, so a run that grows the corpus leaves them out.
set -eu
seconds=${1:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$root/build-fuzz/fuzz
work=$root/build-fuzz/corpus
findings=$root/build-fuzz/findings
mkdir -p "$work" "$findings"
targets=${TARGETS:-$(cd "$bin" && ls *_fuzz | sed 's/_fuzz$//')}
printf '%-14s %10s %9s %7s %7s %9s\n' target runs runs/s cov corpus findings
for t in $targets; do
  mkdir -p "$work/$t" "$root/fuzz/corpus/$t"
  cp -n "$root/fuzz/corpus/$t"/* "$work/$t"/ 2>/dev/null || true
  log=$findings/$t.log
  before=$(ls "$findings" | grep -c "^$t-" || true)
  seeds=
  public=${ILBM_SEEDS:-$root/../shared/corpus/ilbm-public}
  [ -d "$public" ] || public=$root/../../shared/corpus/ilbm-public
  if [ "${GROW:-0}" != 1 ] && [ -d "$public" ] && { [ "$t" = ilbm ] || [ "$t" = picture ]; }; then
    seeds=$root/build-fuzz/seeds/$t
    mkdir -p "$seeds"
    # As entries: a first byte that picks the purpose or the card, then the file.
    for f in "$public"/*; do
      case "$f" in *.png|*.tsv) continue ;; esac
      for p in 0 1 2 3; do { printf "\\$p"; cat "$f"; } >"$seeds/$(basename "$f")-$p"; done
    done
  fi
  "$bin/${t}_fuzz" -max_total_time="$seconds" -max_len=65536 -timeout=25 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$findings/$t-" "$work/$t" $seeds >"$log" 2>&1 || true
  after=$(ls "$findings" | grep -c "^$t-" || true)
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | sed 's/cov: //')
  printf '%-14s %10s %9s %7s %7s %9s\n' "$t" "${runs:-?}" "${rate:-?}" "${cov:-?}" "$(ls "$work/$t" | wc -l)" \
    "$((after - before))"
  if [ "${GROW:-0}" = 1 ]; then
    "$bin/${t}_fuzz" -merge=1 -max_len=65536 "$root/fuzz/corpus/$t" "$work/$t" >/dev/null 2>&1 || true
  fi
done
