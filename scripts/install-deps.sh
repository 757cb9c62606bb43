#!/usr/bin/env bash
# Installs what the build and the tests need and is missing: Debian packages
# listed under scripts/apt-packages.d/, then every npm project of the tree.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

wanted=$(cat "$root"/scripts/apt-packages.d/*.txt | sed 's/#.*//' | tr -s ' \t' '\n' | sed '/^$/d' | sort -u)
missing=()
for pkg in $wanted; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
        # nodejs may come from another source under another package set; keep the one present.
        if [[ "$pkg" == npm || "$pkg" == nodejs ]] && command -v "${pkg/nodejs/node}" >/dev/null; then continue; fi
        missing+=("$pkg")
    fi
done
if ((${#missing[@]})); then
    echo "installing: ${missing[*]}"
    sudo_cmd=""; [[ $(id -u) -ne 0 ]] && sudo_cmd="sudo"
    $sudo_cmd apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# npm projects: the renderer and the test harnesses.
while IFS= read -r manifest; do
    dir="$(dirname "$manifest")"
    stamp="$dir/node_modules/.installed-stamp"
    if [[ -f "$stamp" && "$stamp" -nt "$manifest" && ( ! -f "$dir/package-lock.json" || "$stamp" -nt "$dir/package-lock.json" ) ]]; then
        continue
    fi
    echo "npm install in ${dir#$root/}"
    if [[ -f "$dir/package-lock.json" ]]; then
        (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error)
    else
        (cd "$dir" && npm install --no-audit --no-fund --loglevel=error)
    fi
    touch "$stamp"
done < <(find "$root" -name package.json -not -path '*/node_modules/*' -not -path "$root/out/*" -not -path "$root/dist/*" | sort)
