#!/usr/bin/env bash
# Starts the program and checks that it is still running three seconds later:
# `timeout` then stops it and answers 124. Any other status means it ended.
timeout 3 "$1"
status=$?
if [ "$status" -ne 124 ]; then
  echo "kestra ended by itself with status $status" >&2
  exit 1
fi
