#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite:
# the window-free tests in parallel, then the GUI tests one at a time on one
# Xvfb display. Exits non-zero when anything fails or no test ran.
# The build is made once, with AddressSanitizer and UndefinedBehaviorSanitizer,
# so that every test also fails on a memory fault, undefined behaviour or a
# leak (the programs carry their options and tests/sanitizers/lsan.supp);
# PANDREL_SANITIZE=OFF scripts/test.sh runs the same tests on a plain build.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

SANITIZE="${PANDREL_SANITIZE:-ON}"
case "${SANITIZE}" in ON | OFF) ;; *) echo "PANDREL_SANITIZE is ON or OFF, not ${SANITIZE}" >&2; exit 2 ;; esac

install_packages
ensure_locales
build

status=0
say "Unit tests"
ctest --test-dir "${BUILD_DIR}" -LE gui -j "$(( JOBS > 2 ? JOBS : 2 ))" --output-on-failure \
    --no-tests=error || status=1

say "Fuzzing, a short run (fuzz/run)"
FUZZ_JOBS="${JOBS}" "${ROOT}/fuzz/run" || status=1

say "GUI tests under Xvfb"
xvfb-run -a -s "-screen 0 1280x1024x24" \
    ctest --test-dir "${BUILD_DIR}" -L gui --output-on-failure --no-tests=error || status=1

if [ "${status}" -eq 0 ]; then
    say "All tests passed"
else
    say "Some tests failed (see above; screenshots of failed GUI tests: ${BUILD_DIR}/test-screenshots/)"
fi
exit "${status}"
