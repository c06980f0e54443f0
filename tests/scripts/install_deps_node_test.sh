#!/usr/bin/env bash
# A machine whose node is too old (Debian 12's own is 18): install-deps, and both commands of
# the README that start with it, stop with a message naming the version needed and status 1,
# before any build or install tool runs. A node that fits is let through.
set -uo pipefail
repo=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stubs=$work/bin
mkdir -p "$stubs"

cat >"$stubs/node" <<'STUB'
#!/bin/sh
[ "$STUB_NODE_VERSION" = missing ] && exit 127
echo "$STUB_NODE_VERSION"
STUB
printf '#!/bin/sh\necho 10.9.2\n' >"$stubs/npm"
# Every tool that would build or install something records that it was called.
for tool in cmake ctest cpack ninja npx apt-get php xvfb-run; do
  printf '#!/bin/sh\necho %s "$@" >>"%s/calls"\nexit 1\n' "$tool" "$work" >"$stubs/$tool"
done
chmod +x "$stubs"/*

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# run <node version> <command...>: sets status, output and calls.
run() {
  local version=$1
  shift
  : >"$work/calls"
  output=$(cd "$repo" && STUB_NODE_VERSION=$version PATH="$stubs:$PATH" DISPLAY=:99 "$@" 2>&1 </dev/null)
  status=$?
  calls=$(cat "$work/calls")
}

needed="Node.js 20.19 or later (20.19+, 22.12+ or 24+) with npm is needed"
refused() {
  [ "$status" -eq 1 ] || fail "$*: status $status, not 1"
  [[ $output == *"$needed"* ]] || fail "$*: no message naming the version: $output"
  [[ $output == *"NodeSource"* ]] || fail "$*: the message does not say how to get it"
  [ -z "$calls" ] || fail "$*: ran $calls"
}
for version in v18.19.0 v20.18.3 v21.7.3 v22.11.0 v23.11.1 v19 garbage missing; do
  run "$version" scripts/install-deps
  refused "install-deps with node $version"
done
for command in scripts/test scripts/run; do
  run v18.19.0 "$command"
  refused "$command with node v18.19.0"
done
run v18.19.0 scripts/install-deps
[[ $output == *"found node v18.19.0, npm 10.9.2"* ]] || fail "the message does not name the node found: $output"

for version in v20.19.0 v22.12.0 v24.0.0; do
  run "$version" scripts/install-deps
  [[ $output != *"$needed"* ]] || fail "node $version was refused"
done

# The range install-deps enforces is the one both package files declare.
for package in web tests/e2e; do
  declared=$(node -p "require('$repo/$package/package.json').engines.node")
  [ "$declared" = "^20.19.0 || ^22.12.0 || >=24.0.0" ] || fail "$package/package.json declares node $declared"
done

[ "$failures" -eq 0 ] && echo "install-deps: every case passed"
exit $((failures > 0))
