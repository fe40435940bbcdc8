#!/usr/bin/env bash
# Runs every benchmark program in a folder to the end, each with the given arguments, and
# fails only after all have run, when at least one of them failed (or none was there).
set -u
dir=${1:?usage: run-benches.sh DIR [ARGS...]}
shift
ran=0
failed=()
for program in "$dir"/*; do
  [[ -f $program && -x $program ]] || continue  # CMake's own folders and files are no programs
  echo "== $program"
  ran=$((ran + 1))
  "$program" "$@" || failed+=("$(basename "$program")")
done
if ((ran == 0)); then
  echo "no benchmark programs in $dir" >&2
  exit 1
fi
if ((${#failed[@]})); then
  echo "failed: ${failed[*]}" >&2
  exit 1
fi
echo "all $ran benchmark programs ran"
