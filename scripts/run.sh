#!/usr/bin/env bash
# Sets up, builds and starts Quorvel.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
exec "${QUORVEL_BUILD_DIR:-build}/quorvel"
