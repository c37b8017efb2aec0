#!/usr/bin/env bash
# Installs what is missing, builds the program, creates the demo school database in ./work
# when it is missing, and starts the program there.
#
# A school runs it as an ordinary user: the set-up asks sudo for the packages it
# installs. Run through sudo ("sudo ./run.sh"), it installs as root and then builds
# and runs as the user who called sudo, so that the build, the database and uxa.ini
# belong to that user and the program does not run as root.
set -euo pipefail
cd "$(dirname "$0")"
BUILD_DIR=$(realpath -m "${UXA_BUILD_DIR:-build}")
WORK=$(realpath -m "${UXA_WORK_DIR:-work}")

if [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_USER:-}" ] && [ "$SUDO_USER" != root ]; then
  scripts/setup.sh
  if runuser -u "$SUDO_USER" -- test -w .; then
    # What an earlier run as root left in the project's own folders goes back to the user.
    for d in "$BUILD_DIR" "$WORK"; do
      case "$d" in "$PWD"/*) [ -e "$d" ] && chown -R "$SUDO_USER": "$d" ;; esac
    done
    home=$(getent passwd "$SUDO_USER" | cut -d: -f6)
    exec runuser -u "$SUDO_USER" -- env -u XDG_RUNTIME_DIR HOME="$home" "$PWD/$(basename "$0")" "$@"
  fi
  echo "run.sh: $SUDO_USER cannot write to $PWD: building and running as root" >&2
fi
if [ "$(id -u)" -eq 0 ]; then
  echo "run.sh: running as root: $WORK (database, uxa.ini) will belong to root and the program runs as root." >&2
  echo "run.sh: a school runs it as an ordinary user: \"./run.sh\" or \"sudo ./run.sh\" (see the README)." >&2
fi

scripts/setup.sh
# Only the program and the demo-school tool: a new school sees its program
# after the shortest build (./test.sh builds everything).
scripts/build.sh uxa uxa-demo
mkdir -p "$WORK"
if [ ! -f "$WORK/caminho.txt" ] || [ ! -f "$WORK/uxa.fdb" ]; then
  "$BUILD_DIR/tools/uxa-demo" --size default --dir "$WORK"
fi
cd "$WORK"
exec "$BUILD_DIR/app/uxa" "$@"
