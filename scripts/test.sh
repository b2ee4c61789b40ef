#!/usr/bin/env bash
# Installs what is missing, builds, runs every test headless, then runs the
# document reader's fuzz target for a bounded time. The unit tests come first,
# so a fuzzing problem never hides their results; the command fails when
# either does.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen
status=0
ctest --test-dir build --output-on-failure --parallel "$(nproc)" --timeout 600 || status=$?
bash scripts/fuzz.sh "${FUZZ_SECONDS:-60}" || status=$?
exit "$status"
