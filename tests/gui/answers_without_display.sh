#!/usr/bin/env bash
# Without a display, `kestra --help` and `kestra --version` print their text
# and end with status 0 rather than failing to start the window.
program=$1
help=$("$program" --help) || { echo "kestra --help ended with status $?" >&2; exit 1; }
grep -q '^usage: kestra \[FILE\]$' <<<"$help" || { echo "kestra --help printed: $help" >&2; exit 1; }
version=$("$program" --version) || { echo "kestra --version ended with status $?" >&2; exit 1; }
grep -q '^kestra ' <<<"$version" || { echo "kestra --version printed: $version" >&2; exit 1; }
