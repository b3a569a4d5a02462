#!/bin/bash
# Output that cannot be written is said on standard error and has exit status 3, whatever status
# the command would have ended with (0, 1 for diff --exit-code, 2 for a bad line of a log).
# Usage: output_error.bash CORVANE_QOS TESTDATA
cli=$1
testdata=$2
failed=0
check() {
  local expected_error=$1
  shift
  local err status
  err=$("$cli" "$@" 2>&1 >/dev/full)
  status=$?
  if [[ $status != 3 ]]; then
    echo "corvane-qos $*: exit status $status, expected 3"
    failed=1
  fi
  if [[ $err != "$expected_error" ]]; then
    printf 'corvane-qos %s: standard error is\n%s\nexpected\n%s\n' "$*" "$err" "$expected_error"
    failed=1
  fi
}
check "corvane-qos: cannot write the output" chips
check "corvane-qos: cannot write the output" \
  diff EtppQosDpMap --chip 10 --against 10 --variant 1 --exit-code
check "corvane-qos: $testdata/writes-bad-first.txt:2: nothing lies at address 0x12345 on BCM88690_B0
corvane-qos: cannot write the output" whereis --chip 10 --from "$testdata/writes-bad-first.txt" --json
exit $failed
