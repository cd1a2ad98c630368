#!/usr/bin/env bash
# tests/run-on-xvfb fails a run whose stderr has a warning or critical of the
# toolkit or its libraries, also one printed by a program the command starts,
# keeps the command's own failure, and lets everything the command prints
# through; other output on stderr (messages, our own notes) passes.
set -uo pipefail
harness=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/run-on-xvfb}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# stderr lines | exit status of the command | expected exit status of the run
cases=(
  "(prog:12): Gtk-CRITICAL **: 10:00:00.000: gtk_widget_set_size_request: assertion 'width >= -1' failed|0|1"
  "(prog:12): Gtk-WARNING **: 10:00:00.000: Negative content width -5 (allocation 2, extents 4x3)|0|1"
  "(prog:12): GLib-GObject-CRITICAL **: 10:00:00.000: g_object_unref: assertion failed|0|1"
  "** (prog:12): WARNING **: 10:00:00.000: a warning logged without a domain|0|1"
  "(prog:12): Gtk-CRITICAL **: 10:00:00.000: the command failed by itself too|3|3"
  "(prog:12): Gtk-Message: 10:00:00.000: Failed to load module \"canberra-gtk-module\"|0|0"
  "a note of the test itself about a Gtk-WARNING|0|0"
  "|5|5"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r line status expected <<<"$entry"
  LINE=$line STATUS=$status "$harness" -- sh -c 'echo "the output"; printf "%s\n" "$LINE" >&2; exit $STATUS' \
    >"$work/out" 2>"$work/err"
  rc=$?
  if [ "$rc" -ne "$expected" ]; then
    echo "FAIL: \"$line\" (command $status): run ended with $rc, not $expected"
    failed=1
  fi
  if ! grep -qx "the output" "$work/out"; then
    echo "FAIL: \"$line\": the command's output did not come through"
    failed=1
  fi
  if [ -n "$line" ] && ! grep -qxF "$line" "$work/err"; then
    echo "FAIL: \"$line\": the line did not reach stderr:" && cat "$work/err"
    failed=1
  fi
  if [ "$expected" -ne "$status" ] && ! grep -q "the toolkit warned" "$work/err"; then
    echo "FAIL: \"$line\": the failure does not say why:" && cat "$work/err"
    failed=1
  fi
done

# A program the command started in the background, printing after the
# command's own first line.
"$harness" -- sh -c '(sleep 0.2; echo "(child:13): Gdk-CRITICAL **: 10:00:00.000: late" >&2) & wait' \
  >/dev/null 2>"$work/err"
rc=$?
if [ "$rc" -eq 0 ] || ! grep -q "late" "$work/err"; then
  echo "FAIL: a started program's critical did not fail the run ($rc):" && cat "$work/err"
  failed=1
fi

[ "$failed" -eq 0 ] && echo "run-on-xvfb: all cases pass"
exit "$failed"
