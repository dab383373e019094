#!/usr/bin/env bash
# cmake --install into a temporary prefix, the prefix moved elsewhere, and the installed app run
# from there: headless, then with its window on a private X server, where every font and image
# must come from the installed tree (the source tree has no images; the build tree is not searched).
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work
unset VANTREL_RESOURCES VANTREL_VERBOSE
fail() { echo "FAIL $1"; [ -n "${2:-}" ] && cat "$2"; exit 1; }

cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" || fail "install" "$work/install.log"
for file in bin/tawny-lark share/tawny-lark/fonts/Jost-Regular.ttf share/tawny-lark/fonts/Jost-OFL.txt \
  share/tawny-lark/images/cream.png; do
  [ -f "$work/prefix/$file" ] || fail "install: no $file" "$work/install.log"
done
[ ! -e "$work/prefix/share/tawny-lark/images/.generated" ] || fail "install: the build's stamp file came along"
echo "ok installed $(find "$work/prefix" -type f | wc -l) files"

# Nothing may depend on where it was installed.
mv "$work/prefix" "$work/moved"
app=$work/moved/bin/tawny-lark
cd /

"$app" --headless --audio null --quit-after-ms 300 2>"$work/headless.err" || fail "headless: exit $?" "$work/headless.err"
grep -q 'Ctrl+C quits$' "$work/headless.err" || fail "headless: no start line" "$work/headless.err"
echo "ok headless from the moved prefix"

xvfb-run -a -s "-screen 0 1280x1024x24" "$app" --audio null --midi-in off --quit-after-ms 1500 \
  2>"$work/window.err" || fail "window: exit $?" "$work/window.err"
if grep -q 'running without a window' "$work/window.err"; then fail "window: none opened" "$work/window.err"; fi
if grep -q 'resources missing\|not loaded' "$work/window.err"; then fail "window: resources missing" "$work/window.err"; fi
echo "ok window from the moved prefix, every font and image found"

# The program copied without its resources: one line naming the folders searched, said before
# the start line, which stays the last.
mkdir -p "$work/alone"
cp "$app" "$work/alone/"
xvfb-run -a -s "-screen 0 1280x1024x24" "$work/alone/tawny-lark" --audio null --midi-in off --quit-after-ms 1500 \
  2>"$work/alone.err" || fail "alone: exit $?" "$work/alone.err"
[ "$(grep -c '^igraphics:' "$work/alone.err")" -eq 1 ] || fail "alone: not one line" "$work/alone.err"
grep -q "^igraphics: resources missing (first .*), looked in $work/alone/resources, " "$work/alone.err" ||
  fail "alone: folders not named" "$work/alone.err"
tail -n 1 "$work/alone.err" | grep -q 'Ctrl+C quits$' || fail "alone: a line after the start line" "$work/alone.err"
echo "ok program alone: $(head -n 1 "$work/alone.err")"
