#!/usr/bin/env bash
# The test log: scripts/lib/run-ctest against a stub ctest, scripts/lib/tally on JUnit reports
# of the shapes Vitest and Node's runner write, and scripts/test's summary over stub suites.
set -uo pipefail
# Under scripts/test, the stub runs below would add their counts to the real suite's.
unset BV_TEST_TALLY
repo=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
has() { [[ $output == *"$1"* ]] || fail "$2: no \"$1\" in: $output"; }
lacks() { [[ $output != *"$1"* ]] || fail "$2: \"$1\" in: $output"; }

# run-ctest: a failure with its output, a skip, a crash; passes only counted.
mkdir -p "$work/bin"
{
  echo 'Test project /somewhere/build/dev'
  for i in $(seq 1 7); do
    printf '      Start %2d: ok_%d\n%2d/12 Test #%d: ok_%d ..........   Passed    0.01 sec\n' "$i" "$i" "$i" "$i" "$i"
  done
  echo ' 8/12 Test  #8: fails ...........***Failed    0.11 sec'
  echo 'line one of the failure'
  echo 'line two of the failure'
  echo ' 9/12 Test  #9: disabled ........***Not Run (Disabled)   0.00 sec'
  echo '10/12 Test #10: skips ...........***Skipped   0.03 sec'
  echo '11/12 Test #11: crashes .........***Exception: SegFault  0.06 sec'
  echo '12/12 Test #12: ok_12 ...........   Passed    0.01 sec'
  echo
  echo '83% tests passed, 2 tests failed out of 11'
  echo 'The following tests FAILED:'
} >"$work/ctest-output"
printf '#!/bin/sh\necho "$@" >"%s/ctest-args"\ncat "%s/ctest-output"\nexit 8\n' "$work" "$work" >"$work/bin/ctest"
chmod +x "$work/bin/ctest"
output=$(PATH="$work/bin:$PATH" BV_TEST_TALLY="$work/tally" "$repo/scripts/lib/run-ctest" --preset dev -j 3)
status=$?
[ "$status" -eq 8 ] || fail "run-ctest: status $status, not ctest's 8"
[ "$(cat "$work/ctest-args")" = "--preset dev -j 3" ] || fail "run-ctest: ctest got $(cat "$work/ctest-args")"
for shown in '***Failed' 'line one of the failure' 'line two of the failure' '***Skipped' \
  'SegFault' '83% tests passed' 'The following tests FAILED:' '  12/12 run, 8 passed'; do
  has "$shown" run-ctest
done
lacks 'Passed    0.01' run-ctest
lacks 'Start' run-ctest
[ "$(grep -c ' run, ' <<<"$output")" -eq 4 ] || fail "run-ctest: not one count per quarter: $output"
[ "$(tail -n 1 <<<"$output")" = "8 passed, 2 failed, 2 skipped" ] || fail "run-ctest: last line $(tail -n 1 <<<"$output")"
[ "$(cat "$work/tally")" = "8 passed, 2 failed, 2 skipped" ] || fail "run-ctest: tally $(cat "$work/tally")"

# tally --junit: report shape => counts.
cat >"$work/node.xml" <<'XML'
<testsuites>
	<testsuite name="group" tests="2">
		<testcase name="one" classname="test"/>
		<testcase name="two" classname="test">
			<skipped type="skipped" message="true"/>
		</testcase>
	</testsuite>
	<testcase name="three" classname="test" failure="x">
		<failure type="testCodeFailure" message="x">[Error: x] at &lt;anonymous></failure>
	</testcase>
	<testcase name="four" classname="test"><skipped type="todo" message="true"/></testcase>
</testsuites>
XML
cat >"$work/vitest.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8" ?>
<testsuites name="vitest tests" tests="4" failures="1" errors="0">
    <testsuite name="src/a.test.ts" tests="4">
        <testcase classname="src/a.test.ts" name="a &gt; b opens /history" time="0.1">
        </testcase>
        <testcase classname="src/a.test.ts" name="c > d" time="0.1"/>
        <testcase classname="src/a.test.ts" name="e / f" time="0.1">
            <failure message="expected 1 to be 2" type="AssertionError">AssertionError</failure>
        </testcase>
        <testcase classname="src/a.test.ts" name="g" time="0">
            <skipped/>
        </testcase>
    </testsuite>
</testsuites>
XML
for report in "node.xml:1 passed, 1 failed, 2 skipped" "vitest.xml:2 passed, 1 failed, 1 skipped"; do
  output=$("$repo/scripts/lib/tally" --junit cp "$work/${report%%:*}" {})
  [ "$output" = "${report#*:}" ] || fail "tally of ${report%%:*}: $output"
done
output=$("$repo/scripts/lib/tally" --junit sh -c 'exit 3' sh {})
status=$?
[ "$status$output" = 3 ] || fail "tally of a run without a report: status $status, output $output"

# scripts/test over stub suites, one per name in its list: the first passes with counts from
# two runs, the second fails with counts, the others pass without any.
mkdir -p "$work/repo/scripts/lib"
cp "$repo/scripts/test" "$work/repo/scripts/"
cp "$repo/scripts/lib/tally" "$work/repo/scripts/lib/"
printf '#!/bin/sh\nexit 0\n' >"$work/repo/scripts/install-deps"
mapfile -t suites < <(sed -n '/^suites=(/,/^)/p' "$repo/scripts/test" | sed '1d;$d;s/^ *//')
[ "${#suites[@]}" -ge 2 ] || fail "scripts/test lists ${#suites[@]} suites"
printf '#!/bin/sh\necho "colour: NO_COLOR=$NO_COLOR FORCE_COLOR=${FORCE_COLOR-unset}"\nscripts/lib/tally 5 0 1\nscripts/lib/tally 7 0 0\n' \
  >"$work/repo/scripts/${suites[0]}"
printf '#!/bin/sh\nscripts/lib/tally 2 1 0\nexit 1\n' >"$work/repo/scripts/${suites[1]}"
for suite in "${suites[@]:2}"; do printf '#!/bin/sh\necho quiet\n' >"$work/repo/scripts/$suite"; done
chmod +x "$work/repo/scripts/"*
output=$(FORCE_COLOR=1 "$work/repo/scripts/test")
status=$?
[ "$status" -eq 1 ] || fail "scripts/test: status $status with a failed suite"
has "colour: NO_COLOR=1 FORCE_COLOR=unset" "scripts/test into a pipe"
# Blanks squeezed and times as T: the columns and the durations are not the point here.
summary=$(sed -n '/^== summary$/,$p' <<<"$output" | sed 1d | tr -s ' ' | sed -E 's/ ([0-9]+m)?[0-9]+s( |$)/ T\2/')
expected="${suites[0]} ok 12 passed, 0 failed, 1 skipped T
${suites[1]} FAILED 2 passed, 1 failed, 0 skipped T"
for suite in "${suites[@]:2}"; do expected+=$'\n'"$suite ok (no counts) T"; done
expected+=$'\n'"total FAILED 14 passed, 1 failed, 1 skipped T 1 of ${#suites[@]} suites failed"
[ "$summary" = "$expected" ] || fail "scripts/test summary:"$'\n'"$summary"$'\n'"expected:"$'\n'"$expected"

[ "$failures" -eq 0 ] && echo "test log: every case passed"
exit $((failures > 0))
