#!/usr/bin/env bash
# Installs what is missing, builds the program, creates the demo school database in ./work
# when it is missing, and starts the program there.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
# Only the program and the demo-school tool: a new school sees its program
# after the shortest build (./test.sh builds everything).
scripts/build.sh uxa uxa-demo
BUILD_DIR=${UXA_BUILD_DIR:-build}
WORK=${UXA_WORK_DIR:-work}
mkdir -p "$WORK"
if [ ! -f "$WORK/caminho.txt" ] || [ ! -f "$WORK/uxa.fdb" ]; then
  "$BUILD_DIR/tools/uxa-demo" --size default --dir "$WORK"
fi
cd "$WORK"
exec "../$BUILD_DIR/app/uxa" "$@"
