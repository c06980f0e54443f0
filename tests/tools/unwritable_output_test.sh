#!/usr/bin/env bash
# Each generator, pointed at an output it cannot write (a missing folder, a full device),
# must say so and exit 1 rather than leave the build a short or missing source.
set -uo pipefail
embed_assets=$1 embed_icon=$2 source=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/assets" && echo 'console.log(1)' >"$work/assets/app.js"

targets=("$work/missing/out.cpp")
[ -c /dev/full ] && targets+=(/dev/full)

failures=0
for target in "${targets[@]}"; do
  for run in "$embed_assets $work/assets $target ns" "$embed_icon $source/icons/icon.ico $target"; do
    tool=$(basename "${run%% *}")
    $run >"$work/out" 2>"$work/err"
    status=$?
    if [ "$status" -ne 1 ] || ! grep -q "^$tool: cannot write $target" "$work/err"; then
      echo "FAIL: $tool to $target: status $status, said: $(cat "$work/err")"
      failures=$((failures + 1))
    fi
  done
done
[ "$failures" -eq 0 ] && echo "generators: every unwritable output failed (${targets[*]})"
exit $((failures > 0))
