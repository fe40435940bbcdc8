#!/usr/bin/env bash
# tools/run-benches.sh over a folder laid out like build/bench: it runs every program with
# the arguments given, skips folders and plain files, and fails only when a program fails.
set -u
runner=${1:?usage: RunBenchesTest.sh RUNNER}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

mkdir -p "$work/bench/CMakeFiles/Thing.dir"
echo "not a program" > "$work/bench/cmake_install.cmake"
for name in ABench BBench CBench; do
  printf '#!/bin/sh\necho "$0 $*" >> "%s/ran"\n' "$work" > "$work/bench/$name"
  chmod +x "$work/bench/$name"
done
echo 'exit 3' >> "$work/bench/BBench"

bash "$runner" "$work/bench" --benchmark_min_time=0.01 > "$work/out" 2>&1
status=$?
[[ $status == 1 ]] || fail "a failing program gives status 1, got $status"
[[ $(wc -l < "$work/ran") == 3 ]] || fail "every program runs, ran: $(cat "$work/ran")"
grep -q "CBench --benchmark_min_time=0.01" "$work/ran" || fail "the programs after the failing one run, with the arguments"
grep -q "failed: BBench" "$work/out" || fail "the failing program is named: $(cat "$work/out")"

sed -i '$d' "$work/bench/BBench"
rm "$work/ran"
bash "$runner" "$work/bench" > "$work/out" 2>&1 || fail "all programs pass, yet status $?: $(cat "$work/out")"
[[ $(wc -l < "$work/ran") == 3 ]] || fail "every program runs when all pass"

rm "$work"/bench/*Bench
bash "$runner" "$work/bench" > "$work/out" 2>&1 && fail "a folder without programs passes"
echo "ok"
