#!/usr/bin/env bash
# check_layers.sh ROOT: fails, listing the offending lines, when a source file under ROOT
# includes a header of a layer it may not use. The layers and what each may include:
#   FilterEngine/            nothing of ours
#   platform/iplug/          itself
#   platform/app/            platform/iplug/
#   platform/igraphics/      platform/iplug/ (and igraphics/sdl/ also platform/app/); inside it,
#                            core/ includes neither controls/ nor overlays/
#   qhui/ (the core)         nothing of ours
#   qhui/linux/              the core and platform/
#   plugin/                  FilterEngine/, platform/iplug/, platform/igraphics/ and qhui/ (the core)
#   app/                     everything
# A header named by its bare file name counts as the layer of the folder that holds it.
set -euo pipefail
root=${1:?usage: check_layers.sh ROOT}
cd "$root"

# Each helper answers in REPLY (no subshells: the check runs over every include of the tree).

# The layer of a path inside the tree, longest prefix first.
layer_of() {
  case $1 in
    FilterEngine/*) REPLY=engine ;;
    platform/iplug/*) REPLY=iplug ;;
    platform/app/*) REPLY=app_host ;;
    platform/igraphics/sdl/*) REPLY=igraphics_sdl ;;
    platform/igraphics/*) REPLY=igraphics ;;
    qhui/linux/*) REPLY=qhui_linux ;;
    qhui/*) REPLY=qhui ;;
    plugin/*) REPLY=plugin ;;
    app/*) REPLY=app ;;
    tests/* | tools/* | bench/* | fuzz/*) REPLY=tests_and_tools ;;
    *) REPLY=other ;;
  esac
}

# The layers a layer may include besides itself.
allowed_for() {
  case $1 in
    engine | iplug | qhui) REPLY="" ;;
    app_host | igraphics) REPLY="iplug" ;;
    igraphics_sdl) REPLY="iplug igraphics app_host" ;;
    qhui_linux) REPLY="qhui iplug app_host igraphics igraphics_sdl" ;;
    plugin) REPLY="engine iplug igraphics qhui" ;;
    *) REPLY="any" ;;
  esac
}

# Where a quoted include lands in the tree: its path from the root, the including file's folder,
# or one of the UI layer's folders for a bare name; empty for a header that is not ours.
resolve() {
  local included=$1 from_dir=$2 dir
  REPLY=""
  for dir in . "$from_dir" platform/igraphics/core platform/igraphics/controls platform/igraphics/overlays \
    platform/igraphics/cairo platform/igraphics/sdl; do
    if [ -f "$dir/$included" ]; then
      REPLY=$dir/$included
      REPLY=${REPLY#./}
      return
    fi
  done
}

failures=0
# One line per quoted include: FILE:LINE:INCLUDED.
while IFS=: read -r file line included; do
  layer_of "$file"
  from=$REPLY
  allowed_for "$from"
  allowed=$REPLY
  [ "$allowed" = any ] && continue
  resolve "$included" "${file%/*}"
  [ -n "$REPLY" ] || continue
  target=$REPLY
  layer_of "$target"
  to=$REPLY
  [ "$to" = other ] && continue
  if [ "$to" != "$from" ] && [[ " $allowed " != *" $to "* ]]; then
    echo "$file:$line: the $from layer may not include \"$included\" ($to)"
    failures=$((failures + 1))
  elif [[ $file == platform/igraphics/core/* && $target =~ ^platform/igraphics/(controls|overlays)/ ]]; then
    echo "$file:$line: igraphics core may not include \"$included\" (${BASH_REMATCH[1]}/)"
    failures=$((failures + 1))
  fi
done < <(find FilterEngine platform qhui plugin app -type f \( -name '*.h' -o -name '*.cpp' \) -print0 2>/dev/null |
  sort -z | xargs -0 grep -HnE '^\s*#\s*include\s*"' | sed -E 's/^([^:]+):([0-9]+):.*#\s*include\s*"([^"]+)".*/\1:\2:\3/')

if [ "$failures" -gt 0 ]; then
  echo "$failures include(s) cross the layers"
  exit 1
fi
echo "every include stays within its layer's reach"
