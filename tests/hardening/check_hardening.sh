#!/usr/bin/env bash
# Reads a built program the way a Debian package check does and names every hardening
# feature it lacks: a position-independent executable, read-only relocations resolved at
# start (RELRO and BIND_NOW), the stack protector and fortified libc calls.
set -uo pipefail
program=$1
[ -f "$program" ] || { echo "FAIL: no program at $program"; exit 1; }

header=$(readelf -hW "$program") && segments=$(readelf -lW "$program") &&
  dynamic=$(readelf -dW "$program") && symbols=$(readelf --dyn-syms -W "$program") ||
  { echo "FAIL: readelf cannot read $program"; exit 1; }

failures=0
expect() {  # expect <what> <text> <extended regex>
  grep -qE "$3" <<<"$2" || { echo "FAIL: $1"; failures=$((failures + 1)); }
}
expect "not position-independent (ELF type)" "$header" '^ *Type: +DYN '
expect "not position-independent (no PIE flag)" "$dynamic" '\(FLAGS_1\).* PIE'
expect "no RELRO segment" "$segments" '^ *GNU_RELRO '
expect "relocations are not bound at start (BIND_NOW)" "$dynamic" '\(BIND_NOW\)|\(FLAGS\).* BIND_NOW|\(FLAGS_1\).* NOW'
expect "no stack protector (__stack_chk_fail)" "$symbols" ' __stack_chk_fail(@|$)'
expect "no fortified libc call (__*_chk)" "$symbols" ' __[a-z0-9_]+_chk(@|$)'

[ "$failures" -eq 0 ] && echo "hardening: PIE, RELRO, BIND_NOW, stack protector and fortified calls present"
exit $((failures > 0))
