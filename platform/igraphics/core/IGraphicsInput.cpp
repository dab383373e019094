// The context's input routing: hit testing, per-pointer captures with their parameter-gesture
// bracket, hover, the wheel and keys.
#include "platform/igraphics/core/IGraphics.h"

#include <algorithm>
#include <utility>

namespace iplug::igraphics {

// --- hit testing ---------------------------------------------------------------------------------

int IGraphics::GetMouseControlIdx(float x, float y) const {
  for (int i = NControls() - 1; i >= 0; --i) {
    const IControl* control = mControls[static_cast<size_t>(i)].get();
    // A skipped control does not block what lies beneath: with a disabled control at index 5 over
    // an enabled one at index 2, the press reaches 2.
    if (control->IsHidden() || control->GetIgnoreMouse() || control->IsDisabled()) continue;
    if (control->IsHit(x, y)) return i;
  }
  return -1;
}

// A miss gives -1, which GetControl turns into null.
IControl* IGraphics::GetMouseControl(float x, float y) const { return GetControl(GetMouseControlIdx(x, y)); }

// The result can be the text entry, which is not in the control list, so GetControlIdx gives -1
// for it.
IControl* IGraphics::GetCapturedControl(uint64_t touchID) const {
  const auto found = mCaptures.find(touchID);
  return found == mCaptures.end() ? nullptr : found->second.control;
}

bool IGraphics::IsCaptured(const IControl* control) const {
  return std::any_of(mCaptures.begin(), mCaptures.end(),
                     [control](const auto& entry) { return entry.second.control == control; });
}

void IGraphics::ReleaseCapture(const IControl& control) {
  // If this runs inside the control's own release, EndCapture finds the entry gone afterwards and
  // ends nothing.
  std::erase_if(mCaptures, [&control](const auto& entry) { return entry.second.control == &control; });
}

// --- input ---------------------------------------------------------------------------------------

void IGraphics::BeginGestures(Capture& capture) {
  IControl* control = capture.control;
  // Gathers each parameter once before any begin is sent: values tied to parameters 4, 7 and 4
  // give 4 and 7, so the host gets one begin and one end for each. Values without a parameter are
  // skipped.
  for (int v = 0; v < control->NVals(); ++v) {
    const int paramIdx = control->GetParamIdx(v);
    if (paramIdx > kNoParameter &&
        std::find(capture.begunParams.begin(), capture.begunParams.end(), paramIdx) == capture.begunParams.end())
      capture.begunParams.push_back(paramIdx);
  }
  for (int paramIdx : capture.begunParams) mDelegate.BeginInformHostOfParamChangeFromUI(paramIdx);
}

void IGraphics::EndGestures(const Capture& capture) {
  // Uses the list recorded at the press and never asks the control, so ends match begins even if
  // its parameter links changed since.
  for (int paramIdx : capture.begunParams) mDelegate.EndInformHostOfParamChangeFromUI(paramIdx);
}

bool IGraphics::PressOverlay(float x, float y, const IMouseMod& mod) {
  if (IsInTextEntry()) {
    if (mTextEntry->GetRECT().Contains(x, y)) {
      Capture& capture = mCaptures[mod.touchID];
      // Captured with no gestures, so drags reach the entry and extend its selection even outside
      // its rectangle.
      capture = Capture{mTextEntry.get(), {}, x, y, true};
      mTextEntry->OnMouseDown(x, y, mod);
    } else
      mTextEntry->Commit();
    // A press outside the entry is used up by the commit and does not also reach the control
    // beneath.
    return true;
  }
  if (mMenu->IsOpen()) {
    // No capture is stored for a menu press; later drags and the release find none and are passed
    // to the open menu.
    mMenu->OnMouseDown(x, y);
    return true;
  }
  return false;
}

void IGraphics::OnMouseDown(float x, float y, const IMouseMod& mod) {
  if (mFilePrompt->IsOpen()) {
    mFilePrompt->OnMouseDown(x, y, mod);
    return;
  }
  PressControl(x, y, mod, false);
}

void IGraphics::OnMouseDblClick(float x, float y, const IMouseMod& mod) {
  if (mFilePrompt->IsOpen()) {
    mFilePrompt->OnMouseDblClick(x, y, mod);
    return;
  }
  PressControl(x, y, mod, true);
}

void IGraphics::PressControl(float x, float y, const IMouseMod& mod, bool asDoubleClick) {
  if (mCaptures.count(mod.touchID)) return;  // a second press of a pointer that never released
  // Tested before PressOverlay, which would treat the double click as a plain press.
  if (IsInTextEntry() && asDoubleClick && mTextEntry->GetRECT().Contains(x, y)) {
    mTextEntry->OnMouseDblClick(x, y, mod);
    return;
  }
  if (PressOverlay(x, y, mod)) return;
  IControl* control = GetMouseControl(x, y);
  if (!control) return;
  // A second finger on a control that wants one pointer is ignored, so its gestures are not opened
  // twice.
  if (!control->GetWantsMultiTouch() && IsCaptured(control)) return;

  if (mod.R) {
    // Only the control's first value decides. With a parameter there, the press never reaches the
    // control, even when the menu comes out empty.
    if (control->GetParamIdx() > kNoParameter) {
      mContextMenu.Clear();
      control->CreateContextMenu(mContextMenu);
      if (mContextMenu.NItems() > 0)
        OpenMenu(*control, mContextMenu, IRECT(x, y, x, y), 0, MenuOwnerKind::Context, true);
      return;
    }
    // Without a parameter, a right press is an ordinary captured press that opens no gestures.
    mCaptures[mod.touchID] = Capture{control, {}, x, y, false};
    control->OnMouseDown(x, y, mod);
    return;
  }

  // A single press is bracketed. A double click is bracketed only when the control takes it as a
  // single one, and then it arrives as OnMouseDown. Otherwise it is marked releaseOnly, so its
  // drags are dropped but its release is still delivered.
  const bool bracketed = !asDoubleClick || control->GetMouseDblAsSingleClick();
  // In the map before any delegate call, so that if plug-in code removes the controls,
  // DropAllCaptures finds this press.
  Capture& capture = mCaptures[mod.touchID];
  capture = Capture{control, {}, x, y, false, !bracketed};
  if (bracketed) BeginGestures(capture);
  // Plug-in code ran; the control may have been removed since.
  if (GetCapturedControl(mod.touchID) != control) return;
  if (bracketed)
    control->OnMouseDown(x, y, mod);
  else
    control->OnMouseDblClick(x, y, mod);
}

void IGraphics::OnMouseDrag(float x, float y, const IMouseMod& mod) {
  if (mFilePrompt->IsOpen()) {
    mFilePrompt->OnMouseDrag(x, y, mod);
    return;
  }
  const auto found = mCaptures.find(mod.touchID);
  if (found == mCaptures.end()) {
    if (mMenu->IsOpen()) mMenu->OnMouseMove(x, y);
    return;
  }
  Capture& capture = found->second;
  if (capture.releaseOnly) return;
  // Movement since the previous event, not since the press: a press at (10, 20) dragged to (13,
  // 18) gives (3, -2), then a move to (14, 18) gives (1, 0).
  const float dX = x - capture.lastX, dY = y - capture.lastY;
  // Stored before the control is called, since its handler may drop this capture and leave the
  // reference dangling.
  capture.lastX = x;
  capture.lastY = y;
  capture.control->OnMouseDrag(x, y, dX, dY, mod);
}

void IGraphics::OnMouseUp(float x, float y, const IMouseMod& mod) {
  // A press made before the prompt opened still gets its release, or its gesture would stay open.
  // When a control opens the prompt from its own release, that capture is marked releasing, so
  // later releases go to the prompt.
  if (mFilePrompt->IsOpen() && !HoldsPress(mod.touchID)) {
    mFilePrompt->OnMouseUp(x, y, mod);
    return;
  }
  if (!mCaptures.count(mod.touchID)) {
    if (mMenu->IsOpen()) mMenu->OnMouseUp(x, y);
    return;
  }
  EndCapture(mod.touchID, [&](IControl& control) { control.OnMouseUp(x, y, mod); });
}

void IGraphics::OnTouchCancelled(float x, float y, const IMouseMod& mod) {
  if (mFilePrompt->IsOpen() && !HoldsPress(mod.touchID)) return;
  EndCapture(mod.touchID, [&](IControl& control) { control.OnTouchCancelled(x, y, mod); });
}

void IGraphics::EndCapture(uint64_t touchID, const std::function<void(IControl&)>& tell) {
  const auto found = mCaptures.find(touchID);
  if (found == mCaptures.end()) return;
  IControl* control = found->second.control;
  // The text entry is not told of the release; forgetting the capture is enough to stop its drags.
  if (found->second.toTextEntry) {
    mCaptures.erase(found);
    return;
  }
  // Set before the control is told, because its handler may open a file prompt and run a nested
  // loop that needs HoldsPress to say no.
  found->second.releasing = true;
  tell(*control);
  // Taken out only now: the control held the capture throughout its release, unless plug-in
  // code removed every control meanwhile (which already ended the gestures).
  const auto still = mCaptures.find(touchID);
  if (still == mCaptures.end() || still->second.control != control) return;
  const Capture capture = std::move(still->second);
  // Erased before the gestures end, so plug-in code that removes controls from there cannot end
  // them again.
  mCaptures.erase(still);
  EndGestures(capture);
}

bool IGraphics::HoldsPress(uint64_t touchID) const {
  const auto found = mCaptures.find(touchID);
  return found != mCaptures.end() && !found->second.releasing;
}

void IGraphics::OnMouseOver(float x, float y, const IMouseMod& mod) {
  if (mFilePrompt->IsOpen()) return;
  if (mMenu->IsOpen()) {
    mMenu->OnMouseMove(x, y);
    return;
  }
  // Only the mouse, id 0, holds the hover still; captures by other touches do not.
  if (mCaptures.count(0)) return;  // hover follows again after the release
  IControl* over = GetMouseControl(x, y);
  // The old control hears the exit before the new one hears the pointer. Moving within one control
  // sends OnMouseOver again without an exit.
  if (over != mMouseOver && mMouseOver) mMouseOver->OnMouseOut();
  mMouseOver = over;
  if (over) over->OnMouseOver(x, y, mod);
}

void IGraphics::OnMouseOut() {
  if (mFilePrompt->IsOpen()) return;
  if (mMouseOver) mMouseOver->OnMouseOut();
  mMouseOver = nullptr;
}

void IGraphics::OnMouseWheel(float x, float y, const IMouseMod& mod, float lines) {
  if (mFilePrompt->IsOpen()) return;
  // The wheel is swallowed during an edit, so it cannot change the control under the pointer.
  if (IsInTextEntry()) return;
  if (mMenu->IsOpen()) {
    mMenu->OnMouseWheel(x, y, lines);
    return;
  }
  // Goes to the control under the pointer, not a captured one, and opens no gesture.
  if (IControl* control = GetMouseControl(x, y)) control->OnMouseWheel(x, y, mod, lines);
}

bool IGraphics::OnKeyDown(float x, float y, const IKeyPress& key) {
  if (mFilePrompt->IsOpen()) {
    mFilePrompt->OnKeyDown(key);
    // The prompt and the menu claim every key, used or not, so none goes on to a control. The text
    // entry gives its own answer.
    return true;
  }
  if (IsInTextEntry()) return mTextEntry->OnKeyDown(x, y, key);
  if (mMenu->IsOpen()) {
    mMenu->OnKeyDown(key);
    return true;
  }
  IControl* control = GetMouseControl(x, y);
  return control && control->OnKeyDown(x, y, key);
}

void IGraphics::HideMouseCursor(bool hide, bool) {
  // Only hiding is refused under a script; showing always goes through, which SetScriptDriving
  // relies on.
  if (hide && mScriptDriving) return;
  mCursorHidden = hide;
  if (mPlatformView) mPlatformView->HidePointer(hide);
}

void IGraphics::MoveMouseCursor(float x, float y) {
  if (mPlatformView && !mScriptDriving) mPlatformView->MovePointer(x, y);
}

// A pointer shown here is not hidden again when the script ends.
void IGraphics::SetScriptDriving(bool driving) {
  mScriptDriving = driving;
  if (driving && mCursorHidden) HideMouseCursor(false);
}

}  // namespace iplug::igraphics
