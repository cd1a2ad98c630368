#!/usr/bin/env bash
# scripts/run answers the usage and the switches the program does not know
# before any setup or build, and answers exactly as the program does: for
# each command line, the same output, errors and exit status as the program
# given as the argument. First with a build folder that holds no program and
# nothing but bash to run, so that the answer is the script's own and any
# step beyond it (a package check, a build) fails at once; then with the
# program's own build folder, where the script hands the command line to
# the program, which is current: there a copy of the script runs whose own
# answer differs from the program's, so that only the program's answer
# passes.
#   RunScriptTest.sh <program>
set -uo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
program=$1
program_build=$(cd "$(dirname "$program")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/empty-build" "$work/copy/scripts"
ln -s "$BASH" "$work/bin/bash"
failed=0

marker="scripts/run's own usage, given although the program is current"
sed "s|^usage() {\$|usage() {\n  echo \"$marker\"\n  return\n}\nunused_usage() {|" \
  "$top/scripts/run" >"$work/copy/scripts/run"
if ! grep -q "$marker" "$work/copy/scripts/run"; then
  echo "FAIL: the copy of scripts/run does not answer differently: its usage() was not found"
  exit 1
fi

command_lines=(
  "--help" "-h" "--portable --help" "-p -h" "--restart --help" "-h --bogus" "-h foo"
  "--bogus" "--HELP" "-x" "-H" "foo" "--bogus --help" "-p --bogus" "--restart -x" "foo -x"
)

# Runs one command line through `runner` (the program, or scripts/run in some
# setting); leaves its output, errors and status in $work/<name>.*.
run() {
  local name=$1
  shift
  "$@" >"$work/$name.out" 2>"$work/$name.err"
  echo $? >"$work/$name.status"
}

compare() {
  local line=$1 setting=$2 part
  for part in out err status; do
    if ! cmp -s "$work/program.$part" "$work/script.$part"; then
      echo "FAIL: scripts/run $line ($setting): its $part differs from the program's:"
      diff "$work/program.$part" "$work/script.$part"
      failed=1
    fi
  done
}

for line in "${command_lines[@]}"; do
  read -ra args <<<"$line"
  run program "$program" "${args[@]}"
  run script env -i PATH="$work/bin" KESTRILOG_BUILD_DIR="$work/empty-build" \
    "$BASH" "$top/scripts/run" "${args[@]}"
  compare "$line" "no program built"
  run script env KESTRILOG_BUILD_DIR="$program_build" "$BASH" "$work/copy/scripts/run" "${args[@]}"
  compare "$line" "the program built"
done

if ((failed == 0)); then
  echo "PASS: scripts/run answers ${#command_lines[@]} command lines as the program does"
fi
exit "$failed"
