#!/usr/bin/env bash
# Runs every test: the back end through ctest, the renderer with Vitest, and
# the end-to-end suite against the real application under Xvfb, the benchmarks
# in their small sizes; when clang is present, a short run of the TDS token
# fuzzer; with VANTREL_SANITIZE=1, the back-end tests again in a build under
# AddressSanitizer and UBSan. Ends with one line that adds up the runners' counts.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/out/build}"
case "$build" in /*) ;; *) build="$root/$build" ;; esac
jobs="$(nproc)"
logs="$(mktemp -d)"
trap 'rm -rf "$logs"' EXIT
failed=()
passed_total=0
failed_total=0
skipped_total=0

count() {  # count PASSED FAILED SKIPPED
    passed_total=$((passed_total + ${1:-0}))
    failed_total=$((failed_total + ${2:-0}))
    skipped_total=$((skipped_total + ${3:-0}))
}

echo "== back end (ctest)"
(cd "$build" && ctest --output-on-failure -j "$jobs" --timeout 600) 2>&1 | tee "$logs/ctest.log"
[[ ${PIPESTATUS[0]} -eq 0 ]] || failed+=(backend)
summary=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$logs/ctest.log" | tail -1)
total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$summary")
bad=$(sed -E 's/.*passed, ([0-9]+) tests failed.*/\1/' <<<"$summary")
skipped=$(sed -n '/The following tests did not run/,/^$/p' "$logs/ctest.log" | grep -c '(Skipped)')
count "$(( ${total:-0} - ${bad:-0} - skipped ))" "${bad:-0}" "$skipped"

# A back-end build of its own (out/NAME), configured once: build_helper NAME CMAKE_ARGS...
build_helper() {
    local dir="$root/out/$1"
    shift
    [[ -f "$dir/build.ninja" ]] || cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "$dir" -j "${JOBS:-$jobs}"
}
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)

if [[ "${VANTREL_SANITIZE:-0}" == 1 ]]; then
    echo "== back end under AddressSanitizer and UBSan (ctest)"
    if build_helper sanitize "${launcher[@]}" -DVANTREL_SANITIZE=ON \
        -DVANTREL_AREAS="runtime;tds;sql_cases;notes;url;updates" 2>&1 | tail -5; then
        (cd "$root/out/sanitize" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
            ctest --output-on-failure -j "$jobs" --timeout 900) 2>&1 | tee "$logs/sanitize.log"
        [[ ${PIPESTATUS[0]} -eq 0 ]] || failed+=(sanitize)
        summary=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$logs/sanitize.log" | tail -1)
        total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$summary")
        bad=$(sed -E 's/.*passed, ([0-9]+) tests failed.*/\1/' <<<"$summary")
        count "$(( ${total:-0} - ${bad:-0} ))" "${bad:-0}" 0
    else
        failed+=(sanitize-build)
        count 0 1 0
    fi
fi

if command -v clang++ >/dev/null; then
    echo "== fuzz: TDS token reader (${VANTREL_FUZZ_SECONDS:-10}s)"
    corpus="$(mktemp -d)"
    if build_helper fuzz "${launcher[@]}" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
        -DVANTREL_AREAS=fuzz 2>&1 | tail -3 &&
        "$root/out/fuzz/backend/tds_token_fuzz" -max_total_time="${VANTREL_FUZZ_SECONDS:-10}" -timeout=10 \
            -rss_limit_mb=2048 -print_final_stats=1 "$corpus" "$root/backend/tests/fuzz/tds_token_corpus" \
            >"$logs/fuzz.log" 2>&1; then
        grep -E '^(Done|stat::number_of_executed_units)' "$logs/fuzz.log"
        count 1 0 0
    else
        tail -60 "$logs/fuzz.log"
        failed+=(fuzz)
        count 0 1 0
    fi
    rm -rf "$corpus"
else
    echo "== fuzz: skipped (no clang++)"
    count 0 0 1
fi

echo "== renderer (vitest)"
(cd "$root/renderer" && npm test --silent) 2>&1 | tee "$logs/vitest.log"
[[ ${PIPESTATUS[0]} -eq 0 ]] || failed+=(renderer)
line=$(sed 's/\x1b\[[0-9;]*m//g' "$logs/vitest.log" | grep -E '^ +Tests ' | tail -1)
count "$(grep -oE '[0-9]+ passed' <<<"$line" | grep -oE '[0-9]+')" \
      "$(grep -oE '[0-9]+ failed' <<<"$line" | grep -oE '[0-9]+')" \
      "$(grep -oE '[0-9]+ skipped' <<<"$line" | grep -oE '[0-9]+')"

echo "== end to end"
(cd "$root/tests/e2e" && VANTREL_APP="$build/backend/quillmere" VANTREL_BUILD="$build" npm test --silent) 2>&1 |
    tee "$logs/e2e.log"
[[ ${PIPESTATUS[0]} -eq 0 ]] || failed+=(e2e)
count "$(grep -E '^# pass ' "$logs/e2e.log" | tail -1 | grep -oE '[0-9]+')" \
      "$(grep -E '^# fail ' "$logs/e2e.log" | tail -1 | grep -oE '[0-9]+')" \
      "$(grep -E '^# skipped ' "$logs/e2e.log" | tail -1 | grep -oE '[0-9]+')"

# Prints figures only; it fails only when it cannot run.
echo "== page benchmark (small; 24000 cases give about 100,000 rows)"
(cd "$root/tests/e2e" && VANTREL_APP="$build/backend/quillmere" VANTREL_BUILD="$build" \
    node bench/page_load.js --cases "${VANTREL_PAGE_BENCH_CASES:-2000}") 2>&1 | tee "$logs/page-bench.log"
[[ ${PIPESTATUS[0]} -eq 0 ]] || failed+=(page-benchmark)

echo "== page intake benchmark (small; the case JSON of 24,000 cases is 186 MiB)"
(cd "$root/tests/e2e" && VANTREL_APP="$build/backend/quillmere" VANTREL_BUILD="$build" \
    node bench/page_intake.js --mib "${VANTREL_INTAKE_BENCH_MIB:-16}") 2>&1 | tee "$logs/intake-bench.log"
[[ ${PIPESTATUS[0]} -eq 0 ]] || failed+=(intake-benchmark)

echo "== case table benchmark (small; 2,000 cases)"
(cd "$root/tests/e2e" && VANTREL_APP="$build/backend/quillmere" VANTREL_BUILD="$build" \
    node bench/table_bench.js --cases "${VANTREL_TABLE_BENCH_CASES:-2000}" --tries 3) 2>&1 | tee "$logs/table-bench.log"
[[ ${PIPESTATUS[0]} -eq 0 ]] || failed+=(table-benchmark)

((${#failed[@]})) && echo "failing suites: ${failed[*]}"
echo "all: $passed_total passed, $failed_total failed, $skipped_total skipped"
((${#failed[@]} == 0))
