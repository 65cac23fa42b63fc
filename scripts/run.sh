#!/usr/bin/env bash
# Installs what is missing, builds the client and runs it: against a local
# sandbox service of its own when the launcher is built, else offline.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_packages
if has_program pandrel-sandbox; then
    build pandrel pandrel-sandbox
    program="${BUILD_DIR}/bin/pandrel-sandbox"
else
    build pandrel
    program="${BUILD_DIR}/bin/pandrel"
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display: run this from a desktop session (or under xvfb-run -a)." >&2
    exit 1
fi
say "Starting ${program}"
exec "${program}"
