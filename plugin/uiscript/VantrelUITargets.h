#pragma once
// What UI scripts may name in the editor, and the surfaces they may open. The port of the
// script driver asks for these on every step; nothing here is kept between calls.
//
// Main thread only, while the editor exists.
#include <string>
#include <vector>

#include "platform/igraphics/core/IRECT.h"

class Vantrel;
namespace iplug::igraphics {
class IControl;
class IGraphics;
}  // namespace iplug::igraphics

// One scriptable target: what the user reads on it, its stable "tl-" name, the parameter it
// edits (-1 for none), the control a press on it reaches, and the area to press (editor points).
struct VantrelQHUITarget {
  std::string text;
  std::string id;
  int param = -1;
  iplug::igraphics::IControl* control = nullptr;
  iplug::igraphics::IRECT rect;
};

// Every control a script may address, hidden ones included, in the editor's control order.
std::vector<VantrelQHUITarget> VantrelQHUITargets(iplug::igraphics::IGraphics* g, Vantrel* plug);

// "back", then "flavor-<name>" for each flavour in lower case.
std::vector<std::string> VantrelQHUIVocabulary();

// Opens or closes a surface as a user would; empty when done, "unsupported" for a surface this
// editor does not have, otherwise why it could not be done (and nothing changed).
std::string VantrelQHUISurface(iplug::igraphics::IGraphics* g, Vantrel* plug, const std::string& name, bool open);
