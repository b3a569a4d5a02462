#!/bin/bash
# Under a limit on address space, every run either succeeds or says "out of memory" in one line
# with exit status 1: an exhausted heap never ends the tool with "terminate called" (status 134).
# The limits tried start where the tool gets as far as its own code (below, the dynamic loader
# and the library's load-time registration fail first, before any code of the tool runs) and go
# on for two mebibytes, through the point where the output's JSON trees stop fitting.
# Usage: out_of_memory.bash CORVANE_QOS
cli=$1
failed=0
run_limited() {
  local limit=$1
  shift
  (ulimit -v "$limit" && exec "$cli" "$@") >/dev/null 2>"$err_file"
}
err_file=$(mktemp)
trap 'rm -f "$err_file"' EXIT

# The lowest limit, in KiB, at which the tool's own code runs (it answers 0 or 1).
start=
for ((limit = 4096; limit <= 65536; limit += 64)); do
  run_limited "$limit" chips
  status=$?
  if [[ $status == 0 || $status == 1 ]]; then
    start=$((limit + 64))
    break
  fi
done
if [[ -z $start ]]; then
  echo "corvane-qos chips never ran under a limit of up to 64 MiB"
  exit 1
fi

for command in "tables --json" "egress-remarking --chip 10 --json" "ffc --chip 10 --app 1 --json" \
  "program --chip 10 --json" "diff EtppQosDpMap --chip 26 --against 10 --json"; do
  for ((limit = start; limit <= start + 2048; limit += 16)); do
    # shellcheck disable=SC2086
    run_limited "$limit" $command
    status=$?
    err=$(<"$err_file")
    if [[ $status == 0 ]]; then continue; fi
    if [[ $status == 1 && $err == "corvane-qos: error: out of memory" ]]; then continue; fi
    printf 'corvane-qos %s under ulimit -v %s: exit status %s, standard error:\n%s\n' \
      "$command" "$limit" "$status" "$err"
    failed=1
    break
  done
done
exit $failed
