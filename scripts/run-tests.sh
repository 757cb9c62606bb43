#!/usr/bin/env bash
# Runs every test: the back end through ctest, the renderer with Vitest, and
# the end-to-end suite against the real application under Xvfb.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/out/build}"
case "$build" in /*) ;; *) build="$root/$build" ;; esac
jobs="$(nproc)"
failed=()

echo "== back end (ctest)"
(cd "$build" && ctest --output-on-failure -j "$jobs" --timeout 600) || failed+=(backend)

echo "== renderer (vitest)"
(cd "$root/renderer" && npm test --silent) || failed+=(renderer)

if [[ -f "$root/tests/e2e/package.json" ]]; then
    echo "== end to end"
    (cd "$root/tests/e2e" && VANTREL_APP="$build/backend/quillmere" VANTREL_BUILD="$build" npm test --silent) || failed+=(e2e)
fi

if ((${#failed[@]})); then
    echo "FAILED: ${failed[*]}"
    exit 1
fi
echo "all test suites passed"
