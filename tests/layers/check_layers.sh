#!/usr/bin/env bash
# check_layers.sh ROOT: fails, listing the offending lines, when a source file under ROOT
# includes a header of a layer it may not use. The layers and what each may include:
#   FilterEngine/            nothing of ours
#   platform/iplug/          itself
#   platform/app/            platform/iplug/
#   platform/igraphics/      platform/iplug/ (and igraphics/sdl/ also platform/app/); inside it,
#                            core/ includes none of controls/, overlays/ and cairo/
#   qhui/ (the core)         nothing of ours
#   qhui/linux/              the core and platform/
#   plugin/                  FilterEngine/, platform/iplug/, platform/igraphics/ and qhui/ (the core)
#   app/                     everything
# A header named by its bare file name counts as the layer of the folder that holds it. Paths are
# taken with their "." and ".." resolved, and angle-bracket includes are checked when they name a
# header of ours from the root.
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

# A path with its "." and ".." steps resolved; empty when it climbs out of the tree.
normalize() {
  local IFS=/ part
  local -a kept=()
  for part in $1; do
    case $part in
      '' | .) ;;
      ..)
        if [ ${#kept[@]} -eq 0 ]; then
          REPLY=""
          return
        fi
        unset 'kept[-1]'
        ;;
      *) kept+=("$part") ;;
    esac
  done
  REPLY="${kept[*]}"
}

# Where an include lands in the tree; empty for a header that is not ours. A quoted one is looked
# for from the root, the including file's folder, then the UI layer's folders (for a bare name);
# an angle-bracket one from the root only.
resolve() {
  local included=$1 from_dir=$2 delimiter=$3 dir
  local -a dirs=(.)
  [ "$delimiter" = '"' ] && dirs+=("$from_dir" platform/igraphics/core platform/igraphics/controls
    platform/igraphics/overlays platform/igraphics/cairo platform/igraphics/sdl)
  for dir in "${dirs[@]}"; do
    normalize "$dir/$included"
    [ -n "$REPLY" ] && [ -f "$REPLY" ] && return
  done
  REPLY=""
}

failures=0
# One line per include: FILE:LINE:DELIMITER:INCLUDED.
while IFS=: read -r file line delimiter included; do
  layer_of "$file"
  from=$REPLY
  allowed_for "$from"
  allowed=$REPLY
  [ "$allowed" = any ] && continue
  shown=\"$included\"
  [ "$delimiter" = '<' ] && shown="<$included>"
  resolve "$included" "${file%/*}" "$delimiter"
  [ -n "$REPLY" ] || continue
  target=$REPLY
  layer_of "$target"
  to=$REPLY
  [ "$to" = other ] && continue
  if [ "$to" != "$from" ] && [[ " $allowed " != *" $to "* ]]; then
    echo "$file:$line: the $from layer may not include $shown ($to)"
    failures=$((failures + 1))
  elif [[ $file == platform/igraphics/core/* && $target =~ ^platform/igraphics/(controls|overlays|cairo)/ ]]; then
    echo "$file:$line: igraphics core may not include $shown (${BASH_REMATCH[1]}/)"
    failures=$((failures + 1))
  fi
done < <(find FilterEngine platform qhui plugin app -type f \( -name '*.h' -o -name '*.cpp' \) -print0 2>/dev/null |
  sort -z | xargs -0 grep -HnE '^\s*#\s*include\s*[<"]' |
  sed -E 's/^([^:]+):([0-9]+):\s*#\s*include\s*(["<])([^">]+)[">].*/\1:\2:\3:\4/')

if [ "$failures" -gt 0 ]; then
  echo "$failures include(s) cross the layers"
  exit 1
fi
echo "every include stays within its layer's reach"
