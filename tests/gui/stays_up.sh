#!/usr/bin/env bash
# Starts the program and checks that it is still running three seconds later:
# `timeout` then stops it and answers 124. Any other status means it ended.
# The program keeps its settings in a folder of this run, never the user's.
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
XDG_CONFIG_HOME="$config" timeout 3 "$1"
status=$?
if [ "$status" -ne 124 ]; then
  echo "kestra ended by itself with status $status" >&2
  exit 1
fi
