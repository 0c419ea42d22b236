# shellcheck shell=bash
# Sourced by the tests of the scripts, which run a table of cases: each case reports here
# what went wrong with it, and the tally decides the test.
#   case_result NAME FAULTS OUT ERR   FAULTS: "" or "; fault; fault…"; OUT and ERR are the
#                                     files shown with a failing case
#   cases_done                        prints the tally; fails if any case did

cases_passed=0
cases_failed=0

case_result() {
  if [ -n "$2" ]; then
    echo "FAIL $1:${2#;}" >&2
    sed 's/^/  stdout: /' "$3" >&2
    sed 's/^/  stderr: /' "$4" >&2
    cases_failed=$((cases_failed + 1))
  else
    echo "ok   $1"
    cases_passed=$((cases_passed + 1))
  fi
}

cases_done() {
  echo "$cases_passed passed, $cases_failed failed"
  [ "$cases_failed" -eq 0 ]
}
