#!/usr/bin/env bash
# Installs what is missing, builds, runs every test headless, then runs the
# fuzz targets for a bounded time. The unit tests come first, so a fuzzing
# problem never hides their results; the command fails when either does, and
# its last line repeats the unit tests' count and how the fuzzing ended.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen
status=0
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
ctest --test-dir build --output-on-failure --parallel "$(nproc)" --timeout 600 | tee "$log" || status=$?
fuzz_status=0
bash scripts/fuzz.sh "${FUZZ_SECONDS:-60}" || fuzz_status=$?
((fuzz_status == 0)) || status=$fuzz_status
# ctest's summary: "100% tests passed, 0 tests failed out of N".
summary="$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1 || true)"
if [[ -n "$summary" ]]; then
  total="${summary##* out of }"
  failed="$(sed -E 's/.* ([0-9]+) tests? failed.*/\1/' <<<"$summary")"
  echo "fuzzing: $([[ $fuzz_status -eq 0 ]] && echo clean || echo "failed ($fuzz_status)")"
  echo "tests: $((total - failed)) passed, $failed failed"
fi
exit "$status"
