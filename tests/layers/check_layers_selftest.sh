#!/usr/bin/env bash
# The layer check on small scratch trees: one file including one header, and whether the check
# must pass. Usage: check_layers_selftest.sh CHECK_SCRIPT
set -euo pipefail
check=${1:?usage: check_layers_selftest.sh CHECK_SCRIPT}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

failures=0
# case EXPECT FILE INCLUDE HEADER: FILE holds '#include INCLUDE' and HEADER exists. INCLUDE is
# written as it stands when it comes in angle brackets, else quoted.
case_() {
  local expect=$1 file=$2 include=$3 header=$4 tree outcome
  [[ $include == \<* ]] || include=\"$include\"
  tree=$(mktemp -d "$scratch/tree.XXXXXX")
  mkdir -p "$tree/$(dirname "$file")" "$tree/$(dirname "$header")"
  : >"$tree/$header"
  printf '#include %s\n' "$include" >"$tree/$file"
  if "$check" "$tree" >/dev/null; then outcome=pass; else outcome=fail; fi
  if [ "$outcome" != "$expect" ]; then
    echo "FAIL: $file including $include should $expect the check"
    failures=$((failures + 1))
  fi
}

case_ fail FilterEngine/Filter.cpp platform/iplug/IParam.h platform/iplug/IParam.h
case_ pass FilterEngine/Filter.cpp FilterEngine/Params.h FilterEngine/Params.h
case_ pass FilterEngine/flavors/Cream.cpp CreamShape.h FilterEngine/flavors/CreamShape.h
case_ fail platform/iplug/IParam.cpp platform/app/MainLoop.h platform/app/MainLoop.h
case_ pass platform/app/Host.cpp platform/iplug/IParam.h platform/iplug/IParam.h
case_ fail platform/app/Host.cpp platform/igraphics/core/IGraphics.h platform/igraphics/core/IGraphics.h
case_ fail platform/igraphics/core/IGraphics.cpp platform/app/MainLoop.h platform/app/MainLoop.h
case_ pass platform/igraphics/sdl/Window.cpp platform/app/MainLoop.h platform/app/MainLoop.h
case_ fail platform/igraphics/core/IGraphics.h platform/igraphics/overlays/Menu.h platform/igraphics/overlays/Menu.h
case_ fail platform/igraphics/core/IGraphics.cpp ITextEntryControl.h platform/igraphics/controls/ITextEntryControl.h
case_ pass platform/igraphics/core/IGraphics.h platform/igraphics/core/IOverlays.h platform/igraphics/core/IOverlays.h
case_ fail platform/igraphics/core/IGraphics.h platform/igraphics/cairo/Canvas.h platform/igraphics/cairo/Canvas.h
case_ fail platform/igraphics/core/IGraphics.cpp ../cairo/Canvas.h platform/igraphics/cairo/Canvas.h
case_ pass platform/igraphics/cairo/Canvas.h platform/igraphics/core/IDrawing.h platform/igraphics/core/IDrawing.h
case_ pass platform/igraphics/overlays/Menu.cpp platform/igraphics/core/IGraphics.h platform/igraphics/core/IGraphics.h
case_ pass platform/igraphics/overlays/Prompt.cpp platform/igraphics/controls/Entry.h platform/igraphics/controls/Entry.h
case_ fail platform/igraphics/cairo/Canvas.cpp plugin/Vantrel.h plugin/Vantrel.h
case_ fail qhui/QHUIEngine.cpp platform/iplug/IParam.h platform/iplug/IParam.h
case_ fail qhui/QHUIEngine.cpp IGraphics.h platform/igraphics/core/IGraphics.h
case_ pass qhui/linux/Driver.cpp IGraphics.h platform/igraphics/core/IGraphics.h
case_ fail qhui/linux/Driver.cpp plugin/Vantrel.h plugin/Vantrel.h
case_ pass plugin/Vantrel.cpp qhui/QHUIPort.h qhui/QHUIPort.h
case_ pass plugin/editor/Knob.cpp platform/igraphics/core/IGraphics.h platform/igraphics/core/IGraphics.h
case_ fail plugin/uiscript/Port.cpp qhui/linux/WindowCapture.h qhui/linux/WindowCapture.h
case_ fail plugin/Vantrel.cpp platform/app/IPlugAPPHost.h platform/app/IPlugAPPHost.h
case_ fail plugin/editor/Window.cpp platform/igraphics/sdl/SdlHostWindow.h platform/igraphics/sdl/SdlHostWindow.h
case_ fail plugin/Vantrel.cpp tests/support/Probe.h tests/support/Probe.h
case_ fail plugin/editor/Knob.cpp ../../platform/app/MainLoop.h platform/app/MainLoop.h
case_ fail plugin/editor/Knob.cpp ../editor/../../platform/app/MainLoop.h platform/app/MainLoop.h
case_ pass plugin/editor/Knob.cpp ../Vantrel.h plugin/Vantrel.h
case_ pass plugin/editor/Knob.cpp ../../platform/iplug/IParam.h platform/iplug/IParam.h
case_ fail plugin/Vantrel.cpp '<platform/app/IPlugAPPHost.h>' platform/app/IPlugAPPHost.h
case_ fail FilterEngine/Filter.cpp '<plugin/Vantrel.h>' plugin/Vantrel.h
case_ pass plugin/Vantrel.cpp '<platform/iplug/IParam.h>' platform/iplug/IParam.h
case_ pass plugin/Vantrel.cpp '<MainLoop.h>' platform/app/MainLoop.h
case_ pass app/main.cpp plugin/Vantrel.h plugin/Vantrel.h
case_ pass FilterEngine/Filter.cpp cairo.h elsewhere/unrelated.h

if [ "$failures" -gt 0 ]; then exit 1; fi
echo "the layer check tells every case apart"
