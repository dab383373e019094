/*
 * Sweeps the controls of one group and picks the call for each by its concrete type. One sweep
 * ends presses, the other also releases what is engaged; a control of another type is passed over.
 */
#include "plugin/PerformUI.h"

#include "platform/igraphics/core/IGraphics.h"

using namespace iplug::igraphics;

namespace {

// Must equal the group name the controls are attached under, or both sweeps find nothing.
constexpr const char* kPerformGroup = "perform";

}  // namespace

void CancelPerformTouches(IGraphics* g) {
  if (!g) return;
  g->ForControlInGroup(kPerformGroup, [](IControl* control) {
    if (auto* pad = dynamic_cast<PerfXYPad*>(control)) {
      // A suppressed pad is cancelled too, even when it is not active.
      if (pad->IsActive() || pad->IsSuppressed()) pad->CancelPress();
    } else if (auto* strip = dynamic_cast<PerfWahStrip*>(control)) {
      if (strip->IsActive()) strip->CancelPress();
    } else if (auto* button = dynamic_cast<PerfHoldButton*>(control)) {
      if (button->IsActive()) button->CancelPress();
    } else if (auto* strike = dynamic_cast<PerfStrikePad*>(control)) {
      strike->LiftAll();
    } else if (auto* chip = dynamic_cast<PerfChip*>(control)) {
      chip->CancelPress();
    }
  });
}

// No state is tested here: each control's ReleaseIfEngaged is called regardless. The strike pad
// and chips get the same calls as in CancelPerformTouches.
void ReleaseEngagedPads(IGraphics* g) {
  if (!g) return;
  g->ForControlInGroup(kPerformGroup, [](IControl* control) {
    if (auto* pad = dynamic_cast<PerfXYPad*>(control)) {
      pad->ReleaseIfEngaged();
    } else if (auto* strip = dynamic_cast<PerfWahStrip*>(control)) {
      strip->ReleaseIfEngaged();
    } else if (auto* button = dynamic_cast<PerfHoldButton*>(control)) {
      button->ReleaseIfEngaged();
    } else if (auto* strike = dynamic_cast<PerfStrikePad*>(control)) {
      strike->LiftAll();
    } else if (auto* chip = dynamic_cast<PerfChip*>(control)) {
      chip->CancelPress();
    }
  });
}
