#!/usr/bin/env bash
# usage: scripts/run-demo.sh BUILD_DIR
# Generates the demo export, serves it from the TDS double on loopback (TLS
# with a throw-away certificate) and runs Vantrel against it. The double is
# stopped when the application exits.
set -euo pipefail
build="${1:?usage: scripts/run-demo.sh BUILD_DIR}"
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "$build" && pwd)"
out="$root/out/demo"
double="$build/backend/tds_double"
app="$build/backend/quillmere"
mkdir -p "$out"

for binary in "$double" "$app"; do
    [[ -x "$binary" ]] || { echo "run-demo: $binary is missing; build first (make build)" >&2; exit 1; }
done

# A fresh password per run: the demo server exists only for this session.
password="demo-$(od -An -N8 -tx1 /dev/urandom | tr -d ' \n')"
python3 "$root/tools/demo-data/generate.py" --out "$out/fixture.json" --password "$password" \
    --base-date "$(date +%F)"

log="$out/tds_double.log"
"$double" --fixture "$out/fixture.json" --port 0 --tls >"$log" 2>&1 &
double_pid=$!
cleanup() { kill "$double_pid" 2>/dev/null || true; wait "$double_pid" 2>/dev/null || true; }
trap cleanup EXIT

port=""
for _ in $(seq 1 100); do
    port="$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$log" | head -n 1)"
    [[ -n "$port" ]] && break
    kill -0 "$double_pid" 2>/dev/null || break
    sleep 0.1
done
if [[ -z "$port" ]]; then
    echo "run-demo: the TDS double did not start:" >&2
    cat "$log" >&2
    exit 1
fi
echo "run-demo: demo SQL Server on 127.0.0.1:$port"

export MAXIENT_SQLSERVER_HOST=127.0.0.1
export MAXIENT_SQLSERVER_PORT="$port"
export MAXIENT_SQLSERVER_USER=maxient_reader
export MAXIENT_SQLSERVER_DATABASE=Halvex
# The double's certificate is made on the fly, so the demo trusts it through
# the connection string; a set password would select split-variable mode.
unset MAXIENT_SQLSERVER_PASSWORD
export MAXIENT_SQLSERVER_CONNECTION_STRING="Server=127.0.0.1,$port;Database=Halvex;User Id=maxient_reader;Password=$password;Encrypt=true;TrustServerCertificate=true"

# Chromium's sandbox refuses to run as root.
if [[ $(id -u) -eq 0 ]]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi

# Run from out/demo so no .env file of the work tree overrides these settings.
cd "$out"
status=0
"$app" "${@:2}" || status=$?
exit "$status"
