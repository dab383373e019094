#include "plugin/perform/PerformUI.h"

#include "platform/igraphics/core/IGraphics.h"

using namespace iplug::igraphics;

// A control that ends a press here closes the press's gesture itself, so the editor then lets go
// of that press's pointers without ending anything again; what they do until they lift reaches
// nothing, and the control takes new presses at once.

namespace {

constexpr const char* kPerformGroup = "perform";

// Ends the press in progress on a control of the surface; true when there was one.
bool CancelPress(IControl& control) {
  if (auto* pad = dynamic_cast<PerfXYPad*>(&control)) {
    if (!pad->IsActive() && !pad->IsSuppressed()) return false;
    pad->CancelPress();
  } else if (auto* strip = dynamic_cast<PerfWahStrip*>(&control)) {
    if (!strip->IsActive()) return false;
    strip->CancelPress();
  } else if (auto* button = dynamic_cast<PerfHoldButton*>(&control)) {
    if (!button->IsActive()) return false;
    button->CancelPress();
  } else if (auto* strike = dynamic_cast<PerfStrikePad*>(&control)) {
    if (strike->Touches().empty()) return false;
    strike->LiftAll();
  } else if (auto* chip = dynamic_cast<PerfChip*>(&control)) {
    if (!chip->IsPressed()) return false;  // a chip running its action has already let go
    chip->CancelPress();
  } else {
    return false;
  }
  return true;
}

// Returns a control of the surface to off; true when that ended a press in progress.
bool ReleaseIfEngaged(IControl& control) {
  if (auto* pad = dynamic_cast<PerfXYPad*>(&control)) {
    const bool pressed = pad->IsActive() || pad->IsSuppressed();
    pad->ReleaseIfEngaged();
    return pressed;
  }
  if (auto* strip = dynamic_cast<PerfWahStrip*>(&control)) {
    const bool pressed = strip->IsActive();
    strip->ReleaseIfEngaged();
    return pressed;
  }
  if (auto* button = dynamic_cast<PerfHoldButton*>(&control)) {
    const bool pressed = button->IsActive();
    button->ReleaseIfEngaged();
    return pressed;
  }
  // The strike pad lifts every pointer and a chip forgets its press, as when cancelled.
  return CancelPress(control);
}

}  // namespace

void CancelPerformTouches(IGraphics* g) {
  if (!g) return;
  g->ForControlInGroup(kPerformGroup, [g](IControl* control) {
    if (CancelPress(*control)) g->ReleaseCapture(*control);
  });
}

void ReleaseEngagedPads(IGraphics* g) {
  if (!g) return;
  g->ForControlInGroup(kPerformGroup, [g](IControl* control) {
    if (ReleaseIfEngaged(*control)) g->ReleaseCapture(*control);
  });
}
