#!/usr/bin/env bash
# Redoes the committed fonts under resources/fonts/: fetches the open-licence web fonts from the
# npm registry and converts their WOFF2 files to TrueType with Debian's woff2 tools.
# Needs npm and the `woff2` package; CI does not run this (the TTFs are committed).
set -euo pipefail

repo="$(cd "$(dirname "$0")/../.." && pwd)"
out="$repo/resources/fonts"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fetch() { # <npm package> <version>
  (cd "$work" && npm pack --silent "$1@$2" >/dev/null)
}

convert() { # <package dir> <woff2 file> <ttf name>
  cp "$work/$1/package/files/$2" "$work/$3.woff2"
  woff2_decompress "$work/$3.woff2"
  mv "$work/$3.ttf" "$out/$3.ttf"
}

fetch @fontsource/jost 5.3.0
fetch @fontsource/rancho 5.3.0
for tgz in "$work"/*.tgz; do
  dir="$work/$(basename "$tgz" .tgz)"
  mkdir -p "$dir" && tar xzf "$tgz" -C "$dir"
done

mkdir -p "$out"
convert fontsource-jost-5.3.0 jost-latin-400-normal.woff2 Jost-Regular
convert fontsource-jost-5.3.0 jost-latin-500-normal.woff2 Jost-Medium
convert fontsource-rancho-5.3.0 rancho-latin-400-normal.woff2 Rancho-Regular
cp "$work/fontsource-jost-5.3.0/package/LICENSE" "$out/Jost-OFL.txt"
cp "$work/fontsource-rancho-5.3.0/package/LICENSE" "$out/Rancho-LICENSE.txt"
echo "fonts written to $out" >&2
