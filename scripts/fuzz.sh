#!/usr/bin/env bash
# Builds the fuzz targets (document reader, project record reader, package
# reader) with clang and libFuzzer in their own build folder and runs each for a
# bounded time on a copy of its seeds.
# Exits non-zero on a crash, a leak, a time-out or an allocation over the
# limits; the input that failed is kept in <build>/fuzz-artifacts/.
#
#   scripts/fuzz.sh [seconds]        (default 60; FUZZ_BUILD sets the folder)
#
# The setup program's two readers run after the document reader, each for at
# most 20 seconds (SETUP_FUZZ_SECONDS sets them).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${FUZZ_BUILD:-$root/build-fuzz}"
seconds="${1:-${FUZZ_SECONDS:-60}}"
cxx="$(command -v clang++-14 || command -v clang++ || true)"
if [[ -z "$cxx" ]]; then
  echo "fuzz.sh: clang++ is not installed" >&2
  exit 2
fi

cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER="$cxx" \
  -DTERRAVOSS_FUZZ=ON >/dev/null
ninja -C "$build" kvo_reader_fuzz project_record_fuzz package_reader_fuzz

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$root/tests/fuzz/corpus" "$work/corpus"
mkdir -p "$build/fuzz-artifacts" "$work/root"

export QT_QPA_PLATFORM=offscreen
export TERRAVOSS_ROOT="$work/root"
# Full unwinding on malloc, so leaks inside the uninstrumented Qt libraries
# show the Qt function the suppressions name.
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=0:fast_unwind_on_malloc=0"
export LSAN_OPTIONS="suppressions=$root/tests/fuzz/lsan.supp:print_suppressions=0"

# Inputs that once failed run first, each on its own.
findings=("$root"/tests/fuzz/findings/*)
if [[ -e "${findings[0]}" ]]; then
  "$build/bin/kvo_reader_fuzz" -timeout=25 -rss_limit_mb=4096 -malloc_limit_mb=1024 "${findings[@]}"
fi

# fuzz TARGET CORPUS SECONDS MAX_LEN: one bounded run of a target on a copy
# of its seeds. The RSS limit leaves room for the handle table and the kept
# drawings of a long run, while any single allocation over the malloc limit
# still fails.
fuzz() {
  local target="$1" corpus="$2" time="$3" max_len="$4"
  [[ -d "$work/$corpus" ]] || cp -r "$root/tests/fuzz/$corpus" "$work/$corpus"
  "$build/bin/${target}_fuzz" \
    -max_total_time="$time" \
    -timeout=25 \
    -rss_limit_mb=4096 \
    -malloc_limit_mb=1024 \
    -detect_leaks=1 \
    -max_len="$max_len" \
    -print_final_stats=1 \
    -artifact_prefix="$build/fuzz-artifacts/$target-" \
    "$work/$corpus"
}

fuzz kvo_reader corpus "$seconds" 16384
# The setup program's readers, each on its own seeds for at most 20 seconds.
setup_seconds="${SETUP_FUZZ_SECONDS:-$(( seconds < 20 ? seconds : 20 ))}"
fuzz project_record project_corpus "$setup_seconds" 32768
fuzz package_reader package_corpus "$setup_seconds" 32768
