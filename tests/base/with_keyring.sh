#!/usr/bin/env bash
# Runs a program in a private D-Bus session with an unlocked keyring daemon
# (password piped on stdin) in a temporary HOME. Exits 77 when a tool is
# missing, so ctest reports the test as skipped.
set -euo pipefail

if [[ -z "${MIROKATA_IN_KEYRING_SESSION:-}" ]]; then
  for tool in dbus-run-session gnome-keyring-daemon secret-tool dbus-send; do
    if ! command -v "$tool" >/dev/null; then
      echo "SKIP: $tool is not installed"
      exit 77
    fi
  done
  home=$(mktemp -d "${TMPDIR:-/tmp}/mirokata-keyring-XXXXXX")
  trap 'rm -rf "$home"' EXIT
  mkdir -m 0700 "$home/run"
  export HOME=$home XDG_RUNTIME_DIR=$home/run
  export XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config
  export XDG_CACHE_HOME=$home/cache
  unset GNOME_KEYRING_CONTROL SSH_AUTH_SOCK
  status=0
  MIROKATA_IN_KEYRING_SESSION=1 dbus-run-session -- "$0" "$@" || status=$?
  exit "$status"
fi

printf 'mirokata-test' |
  gnome-keyring-daemon --foreground --unlock --components=secrets \
    >"$HOME/keyring.env" 2>"$HOME/keyring.err" &
daemon=$!
trap 'kill "$daemon" 2>/dev/null || true; wait "$daemon" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  if dbus-send --session --print-reply --dest=org.freedesktop.DBus \
      /org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner \
      string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true'; then
    break
  fi
  sleep 0.1
done
"$@"
