#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: first on embedded
# databases, then the database tests once more through a local Firebird server.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
scripts/build.sh
BUILD_DIR=${UXA_BUILD_DIR:-build}
export QT_QPA_PLATFORM=offscreen

ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)"

# Several desktops: the same database tests through a server on 127.0.0.1, on a
# port of this run's own (UXA_TEST_PORT names one), with a folder of its own.
source scripts/testport.sh
claim_test_port "${UXA_TEST_PORT:-}"
PORT=$TEST_PORT
SERVER_DIR="$(realpath -m "$BUILD_DIR")/fbserver-$PORT"
export ISC_USER=${ISC_USER:-SYSDBA}
export ISC_PASSWORD=${ISC_PASSWORD:-$(awk -F= '/^\[/{sec=$0} sec=="[banco]" && $1=="senha"{print $2}' config/uxa.ini)}
trap 'scripts/fbserver.sh stop "$SERVER_DIR"' EXIT
scripts/fbserver.sh start "$SERVER_DIR" "$PORT"
UXA_TEST_SERVER="127.0.0.1/$PORT" ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)" -L server
