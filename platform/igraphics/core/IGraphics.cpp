/*
 * Keeps the editor's controls, drawing surface state and overlays, and turns opening, resizing,
 * frame ticks and prompts into calls on them. OpenWindow tries to make the surface; if that fails,
 * the layout waits for RetryDeferredUIOpen, and drawing and bitmap loading yield nothing until the
 * surface is ready. DrawIfDirty is the frame step: poll, draw, then clean. The menu, text entry
 * and file prompt sit outside the control list, and MenuClosed and TextEntryCommitted carry
 * outcomes back to the control that asked. Captures, hover and the menu owner are raw pointers
 * into the control list, so RemoveAllControls drops them before it destroys anything.
 */
#include "platform/igraphics/core/IGraphics.h"

#include "platform/igraphics/core/EditorLog.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace iplug::igraphics {

// Sizes below 1 become 1 and a scale that is not positive becomes 1, so a 0 x -5 editor at scale 0
// starts as 1 x 1 at scale 1. No surface is made here.
IGraphics::IGraphics(IGEditorDelegate& delegate, int width, int height, int fps, float scale)
    : mDelegate(delegate),
      mWidth(std::max(width, 1)),
      mHeight(std::max(height, 1)),
      mFPS(fps),
      mDrawScale(scale > 0.f ? scale : 1.f) {}

IGraphics::~IGraphics() {
  // No plug-in calls from here: the delegate may be part way through its own destruction.
  // Open gestures were ended by CloseWindow.
  mMenu->Abandon();
  // Cancel rather than Commit, because a commit would hand the text to its owner through
  // TextEntryCommitted.
  if (mTextEntry) mTextEntry->Cancel();
  // Cleared without EndGestures, which would call the delegate.
  mCaptures.clear();
  mMouseOver = nullptr;
  mControls.clear();
}

// --- seam ----------------------------------------------------------------------------------------

void IGraphics::Resize(int width, int height, float scale, bool needsPlatformResize) {
  mWidth = std::max(width, 1);
  mHeight = std::max(height, 1);
  // Unlike the constructor, a scale that is not positive keeps the current one.
  mDrawScale = scale > 0.f ? scale : mDrawScale;
  ResizeSurface(mWidth, mHeight, mDrawScale);
  // The open menu was given the old window rectangle when it opened, so it is closed rather than
  // left at a stale place.
  mMenu->Cancel();
  // The new size is already stored, so delegate code that reads Width or Height here sees it.
  mDelegate.EditorResizeFromUI(mWidth, mHeight, needsPlatformResize);
  if (needsPlatformResize) PlatformResize();
  SetAllControlsDirty();
}

// A non-null parent must have been a PlatformView pointer when it was converted to void, since the
// cast back is unchecked. Nothing is laid out here.
void* IGraphics::OpenWindow(void* parent) {
  mPlatformView = static_cast<PlatformView*>(parent);
  CreateDrawContext();
  mDeferredUIOpen = !DrawContextReady();
  // Zero makes the next RetryDeferredUIOpen call act at once instead of waiting out a cycle.
  mDeferredRetryCount = 0;
  if (mDeferredUIOpen) EditorLog("editor build deferred");
  SetAllControlsDirty();
  return mPlatformView;
}

// Controls stay attached; only the interaction with them ends. The pointer is shown again before
// the view is forgotten, because HideMouseCursor reaches the window through mPlatformView.
void IGraphics::CloseWindow() {
  DropInteraction();
  if (mCursorHidden) HideMouseCursor(false);
  mPlatformView = nullptr;
}

void IGraphics::SetClock(std::function<Clock::time_point()> now) {
  // mNow must never be empty, since Now calls it unchecked and an empty std::function throws.
  mNow = now ? std::move(now) : std::function<Clock::time_point()>(Clock::now);
}

// --- deferred editor build ------------------------------------------------------------------------

bool IGraphics::DrawContextReady() const { return !mDrawContextFailed && SurfaceReady(); }

void IGraphics::CreateDrawContext() {
  // Each forced failure uses up one count and marks the context failed, even if a surface already
  // exists.
  if (mForcedContextFailures > 0) {
    --mForcedContextFailures;
    mDrawContextFailed = true;
    return;
  }
  mDrawContextFailed = false;
  // Success is not reported here; callers ask DrawContextReady afterwards.
  if (!SurfaceReady()) ResizeSurface(mWidth, mHeight, mDrawScale);
}

bool IGraphics::RetryDeferredUIOpen() {
  if (!mDeferredUIOpen) return true;
  constexpr int32_t kCallsPerRetry = 30;
  const int32_t call = mDeferredRetryCount;
  // Wraps instead of counting on: a build that waits for days must not overflow the counter.
  mDeferredRetryCount = (call + 1) % kCallsPerRetry;
  // Call 0 acts, calls 1 to 29 return here, and (29 + 1) % 30 brings the counter back to 0, so the
  // next call acts again.
  if (call != 0) return false;
  CreateDrawContext();
  if (!DrawContextReady()) return false;
  // Cleared before the layout runs, so a nested call from plug-in code returns true instead of
  // building a second time.
  mDeferredUIOpen = false;
  mDeferredRetryCount = 0;
  // CreateDrawContext leaves an existing surface alone, so the current size and scale are applied
  // here in either case.
  ResizeSurface(mWidth, mHeight, mDrawScale);
  // Anything attached while the build waited goes, or LayoutUI would add a second set on top.
  RemoveAllControls();
  mDelegate.LayoutUI(this);
  mDelegate.OnUIOpen();
  SetAllControlsDirty();
  return true;
}

IBitmap IGraphics::LoadBitmap(const std::string& name, int frames, bool framesAreHorizontal, float targetScale) {
  if (!DrawContextReady()) return {};
  return ReadBitmap(name, frames, framesAreHorizontal, targetScale);
}

IBitmap IGraphics::LoadBitmap(const std::string& name, const void* bytes, size_t size, int frames,
                              bool framesAreHorizontal, float targetScale) {
  if (!DrawContextReady()) return {};
  return ReadBitmap(name, bytes, size, frames, framesAreHorizontal, targetScale);
}

void IGraphics::DropInteraction() {
  // Cleared first, so that if closing the menu reaches MenuClosed it finds no owner to notify.
  mMenuOwner = nullptr;
  mMenu->Abandon();
  mFilePrompt->Cancel();
  if (mTextEntry) mTextEntry->Cancel();
  DropAllCaptures();
  mMouseOver = nullptr;
}

// One control may tie several of its values to the same parameter; each matching value is set, not
// just the first.
void IGraphics::UpdateControlsFromDelegate(int paramIdx, double normalizedValue) {
  for (size_t i = 0; i < mControls.size(); ++i) {
    IControl* control = mControls[i].get();
    for (int v = 0; v < control->NVals(); ++v)
      if (control->GetParamIdx(v) == paramIdx) control->SetValueFromDelegate(normalizedValue, v);
  }
}

bool IGraphics::IsInTextEntry() const { return mTextEntry && mTextEntry->EditInProgress(); }

// --- controls ------------------------------------------------------------------------------------

IControl* IGraphics::AttachControl(IControl* control, int tag, const char* group) {
  // The list owns the control from here on, so the caller must not delete it. It must not be null.
  mControls.emplace_back(control);
  control->mGraphics = this;
  control->mTag = tag;
  control->mGroup = group ? group : "";
  // Last, so that OnInit can already use the context, tag and group.
  control->OnInit();
  return control;
}

void IGraphics::RemoveAllControls() {
  // Must precede the clear: ending gestures and forgetting captures, hover and menu owner
  // afterwards would leave pointers to destroyed controls in use.
  DropInteraction();
  mControls.clear();
  // With no controls left to report dirty, this flag is what gets the emptied frame drawn.
  mOverlayDirty = true;
}

void IGraphics::DropAllCaptures() {
  // Moved out first: ending a gesture runs plug-in code that may touch the controls again.
  std::map<uint64_t, Capture> captures;
  // A nested call now finds an empty map, so no gesture is ended twice. The controls themselves
  // hear no release, unlike in EndCapture.
  captures.swap(mCaptures);
  for (const auto& [id, capture] : captures) EndGestures(capture);
}

IControl* IGraphics::GetControl(int idx) const {
  return idx >= 0 && idx < NControls() ? mControls[static_cast<size_t>(idx)].get() : nullptr;
}

// Compares addresses without reading the control, which lets TextEntryCommitted ask whether an
// owner is still attached.
int IGraphics::GetControlIdx(const IControl* control) const {
  for (int i = 0; i < NControls(); ++i)
    if (mControls[static_cast<size_t>(i)].get() == control) return i;
  return -1;
}

IControl* IGraphics::GetControlWithTag(int tag) const {
  // Untagged controls carry kNoTag, so without this the first of them would match. When a tag is
  // used twice, the control attached first wins.
  if (tag == kNoTag) return nullptr;
  for (const auto& control : mControls)
    if (control->GetTag() == tag) return control.get();
  return nullptr;
}

void IGraphics::ForAllControlsFunc(const std::function<void(IControl*)>& func) {
  // The size is read anew at each step, so func may attach controls and they are visited too; a
  // range-based loop would hold iterators that growth invalidates.
  for (size_t i = 0; i < mControls.size(); ++i) func(mControls[i].get());
}

void IGraphics::ForControlInGroup(const char* group, const std::function<void(IControl*)>& func) {
  // Null counts as the empty group, which selects the controls attached without one.
  const std::string name = group ? group : "";
  for (size_t i = 0; i < mControls.size(); ++i)
    if (mControls[i]->GetGroup() == name) func(mControls[i].get());
}

void IGraphics::SetAllControlsDirty() {
  for (const auto& control : mControls) control->SetDirty(false);
  mOverlayDirty = true;
}

// Resets the same sources IsDirty polls; one left out could keep the editor redrawing every tick.
void IGraphics::SetAllControlsClean() {
  for (const auto& control : mControls) control->SetClean();
  if (mTextEntry) mTextEntry->SetClean();
  mMenu->SetClean();
  mFilePrompt->SetClean();
  mOverlayDirty = false;
}

bool IGraphics::IsDirty() {
  bool dirty = mOverlayDirty || mMenu->IsDirty() || mFilePrompt->IsDirty();
  for (size_t i = 0; i < mControls.size(); ++i)
    if (mControls[i]->IsDirty()) dirty = true;
  if (mTextEntry && mTextEntry->IsDirty()) dirty = true;
  return dirty;
}

void IGraphics::Draw() {
  if (!DrawContextReady()) return;
  BeginFrame();
  for (size_t i = 0; i < mControls.size(); ++i) {
    IControl* control = mControls[i].get();
    if (control->IsHidden()) continue;
    // Each control is clipped to its own rectangle, so it cannot paint over its neighbours.
    BeginClip(control->GetRECT());
    control->Draw(*this);
    EndClip();
  }
  // An open file prompt borrows the one text entry, so the entry is not drawn here as a separate
  // overlay.
  if (IsInTextEntry() && !mFilePrompt->IsOpen()) {
    BeginClip(mTextEntry->GetRECT());
    mTextEntry->Draw(*this);
    EndClip();
  }
  if (mMenu->IsOpen()) {
    // Menus may reach beyond the control that opened them, so the clip is the whole window.
    BeginClip(IRECT(0, 0, static_cast<float>(mWidth), static_cast<float>(mHeight)));
    mMenu->Draw(*this);
    EndClip();
  }
  if (mFilePrompt->IsOpen()) {
    BeginClip(IRECT(0, 0, static_cast<float>(mWidth), static_cast<float>(mHeight)));
    mFilePrompt->Draw(*this);
    EndClip();
  }
  EndFrame();
}

bool IGraphics::DrawIfDirty() {
  // Readiness is tested first, so the polls with their side effects do not run while nothing can
  // be drawn.
  if (!DrawContextReady() || !IsDirty()) return false;
  Draw();
  SetAllControlsClean();
  return true;
}

// --- overlays ------------------------------------------------------------------------------------

void IGraphics::PromptUserInput(IControl& control, const IRECT& bounds, int valIdx) {
  const IParam* param = control.GetParam(valIdx);
  if (control.GetDisablePrompt() || !param) return;
  if (param->GetStepped() && param->NDisplayTexts() > 0) {
    // A member, not a local, because the menu must still exist after this call returns.
    mPromptMenu.Clear();
    // Entry index of the current value, rounded to the nearest: with minimum 2 and value 3.999,
    // 3.999 - 2 + 0.5 = 2.499 gives entry 2. This assumes entries one unit apart.
    const int current = static_cast<int>(param->Value() - param->GetMin() + 0.5);
    for (int i = 0; i < param->NDisplayTexts(); ++i)
      mPromptMenu.AddItem(param->GetDisplayText(i), i, i == current ? IPopupMenu::Item::kChecked : 0);
    if (current >= 0 && current < param->NDisplayTexts()) mPromptMenu.SetChosenItemIdx(current);
    OpenMenu(control, mPromptMenu, bounds, valIdx, MenuOwnerKind::Popup, false);
    return;
  }
  std::string display;
  param->GetDisplay(display, false);
  CreateTextEntry(control, control.GetText(), bounds, display.c_str(), valIdx);
}

void IGraphics::CreatePopupMenu(IControl& control, IPopupMenu& menu, const IRECT& anchor, int valIdx) {
  OpenMenu(control, menu, anchor, valIdx, MenuOwnerKind::Popup, false);
}

void IGraphics::OpenMenu(IControl& control, IPopupMenu& menu, const IRECT& anchor, int valIdx, MenuOwnerKind kind,
                         bool atPoint) {
  // Typed text is delivered before the menu takes over, and that may run plug-in code.
  if (IsInTextEntry()) mTextEntry->Commit();
  mMenu->Abandon();
  if (menu.NItems() == 0) {
    // An empty menu answers at once with null, as if dismissed, so the caller still gets an
    // outcome.
    control.OnPopupMenuSelection(nullptr, valIdx);
    return;
  }
  // The owner, value index and kind are set before Open, because MenuClosed reads them when the
  // menu closes.
  mMenuOwner = &control;
  mMenuValIdx = valIdx;
  mMenuOwnerKind = kind;
  const IRECT window(0, 0, static_cast<float>(mWidth), static_cast<float>(mHeight));
  mMenu->Open(*this, menu, anchor, atPoint, window, [this](IPopupMenu* chosen) { MenuClosed(chosen); });
}

void IGraphics::MenuClosed(IPopupMenu* chosenMenu) {
  IControl* owner = mMenuOwner;
  // Cleared before the owner is told, so that a handler which opens another menu keeps the new
  // owner it sets.
  mMenuOwner = nullptr;
  mOverlayDirty = true;
  if (!owner) return;
  if (mMenuOwnerKind == MenuOwnerKind::Context) {
    // A context menu closed without a choice is silent, whereas a pop-up owner below hears null.
    if (chosenMenu) owner->OnContextSelection(chosenMenu->GetChosenItemIdx());
    return;
  }
  owner->OnPopupMenuSelection(chosenMenu, mMenuValIdx);
}

void IGraphics::AttachTextEntryControl() {
  if (mTextEntry) return;
  mTextEntry = MakeTextEntry();
  // Set by hand because the entry does not go through AttachControl; it gets no tag or group.
  mTextEntry->mGraphics = this;
}

void IGraphics::CreateTextEntry(IControl& control, const IText& text, const IRECT& bounds, const char* initial,
                                int valIdx) {
  mMenu->Cancel();
  AttachTextEntryControl();
  // There is one entry for all controls, so an edit in progress is delivered to its own control
  // before Begin reuses it.
  if (mTextEntry->EditInProgress()) mTextEntry->Commit();
  mTextEntry->Begin(control, text, bounds, initial ? initial : "", valIdx);
}

void IGraphics::SetClipboard(std::unique_ptr<IClipboard> clipboard) {
  // mClipboard is never left null, since GetClipboard dereferences it unchecked.
  mClipboard = clipboard ? std::move(clipboard) : std::make_unique<MemoryClipboard>();
}

void IGraphics::TextEntryCommitted(IControl* owner, const std::string& text, int valIdx) {
  mOverlayDirty = true;
  // The owner may have been removed during the edit; then the text is dropped.
  if (owner && GetControlIdx(owner) >= 0) owner->OnTextEntryCompletion(text.c_str(), valIdx);
}

void IGraphics::PromptForFile(std::string& fileName, std::string& folder, EFileAction action, const char* ext) {
  const std::string extension = ext ? ext : "";
  if (mFilePromptHandler) {
    fileName = mFilePromptHandler(fileName, folder, action, extension);
    return;
  }
  if (!mModalLoop || mFilePrompt->IsOpen()) {
    fileName.clear();
    return;
  }
  // The prompt borrows the one text entry and covers any menu; the hover under it ends now.
  if (IsInTextEntry()) mTextEntry->Commit();
  mMenu->Cancel();
  // Must come before Open, because OnMouseOut does nothing once the prompt is open and the control
  // would stay hovered.
  OnMouseOut();
  mFilePrompt->Open(*this, action, folder, fileName, extension);
  // A copy: the loop may install another runner while this one runs.
  const ModalLoop modalLoop = mModalLoop;
  // Blocks here until the prompt closes, while input and plug-in code can run inside the loop.
  modalLoop([this] { return !mFilePrompt->IsOpen(); });
  mFilePrompt->Cancel();  // still open when a quit ended the loop
  fileName = mFilePrompt->TakeResult();
  mOverlayDirty = true;
}

}  // namespace iplug::igraphics
