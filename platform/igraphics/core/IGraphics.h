#pragma once

#include "platform/igraphics/core/ICanvas.h"
#include "platform/igraphics/core/IClipboard.h"
#include "platform/igraphics/core/IControl.h"
#include "platform/igraphics/core/IInput.h"
#include "platform/igraphics/core/IOverlays.h"
#include "platform/igraphics/core/IPopupMenu.h"
#include "platform/igraphics/core/PlatformView.h"
#include "platform/iplug/IGEditorDelegate.h"
#include "platform/iplug/IGraphicsSeam.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace iplug::igraphics {

class FilePromptOverlay;
class ITextEntryControl;
class PopupMenuOverlay;

// The editor's graphics context, headless: the list of controls (attach order is drawing order,
// and the reverse of hit order), tags and groups, frame polling, input routing with the
// parameter-gesture bracket, and the drawn overlays (pop-up menus, one text entry, the file
// prompt hook) that live outside the control list. Everything draws on the canvas, whose drawing
// back end completes the context (CairoGraphics); a window view (a later layer) presents the
// canvas's picture and feeds input here.
class IGraphics : public iplug::IGraphicsSeam, public virtual ICanvas {
 public:
  IGraphics(IGEditorDelegate& delegate, int width, int height, int fps = 60, float scale = 1.f);
  ~IGraphics() override;

  // --- the seam the editor delegate uses ---
  // New size; the controls are not laid out again here (the plug-in does that after).
  void Resize(int width, int height, float scale, bool needsPlatformResize = true) override;
  float GetDrawScale() const override { return mDrawScale; }
  float GetScreenScale() const override { return mScreenScale; }
  // The window showing the editor (a PlatformView), null while it has none.
  void* GetWindow() override { return mPlatformView; }
  // parent is the PlatformView the editor is shown in (the window exists before the editor is
  // laid out), or null for a headless editor.
  void* OpenWindow(void* parent) override;
  void CloseWindow() override;
  // The drawing surface exists, is usable, and the last attempt to make it did not fail.
  bool DrawContextReady() const override;
  void UpdateControlsFromDelegate(int paramIdx, double normalizedValue) override;
  bool HasTextEntryControl() const override { return mTextEntry != nullptr; }
  bool IsInTextEntry() const override;
  IGraphics* AsGraphics() override { return this; }

  int Width() const { return mWidth; }
  int Height() const { return mHeight; }
  int FPS() const { return mFPS; }
  void SetScreenScale(float scale) { mScreenScale = scale; }
  IGEditorDelegate* GetDelegate() const { return &mDelegate; }
  // OpenWindow takes the view from its parent; tests of the window's users set a stand-in here.
  void SetPlatformView(PlatformView* view) { mPlatformView = view; }
  PlatformView* GetPlatformView() const { return mPlatformView; }

  // --- time ---
  // The clock timed drawing reads (readouts, glides, flashes): the main loop's in the app, the
  // steady clock headless, a test's own when set. Null restores the steady clock.
  using Clock = std::chrono::steady_clock;
  void SetClock(std::function<Clock::time_point()> now);
  Clock::time_point Now() const { return mNow(); }

  // --- controls ---
  // Takes ownership, appends, registers tag and group, then runs the control's OnInit.
  IControl* AttachControl(IControl* control, int tag = kNoTag, const char* group = "");
  // Destroys every control. Captures, hover, an open menu or text entry and any open gesture
  // of a pressed control are dropped first, so no later event reaches a destroyed control.
  void RemoveAllControls();
  int NControls() const { return static_cast<int>(mControls.size()); }
  IControl* GetControl(int idx) const;
  int GetControlIdx(const IControl* control) const;
  IControl* GetControlWithTag(int tag) const;
  void ForAllControlsFunc(const std::function<void(IControl*)>& func);
  // Every control whose group is exactly group, in attach order.
  void ForControlInGroup(const char* group, const std::function<void(IControl*)>& func);
  void SetAllControlsDirty();
  void SetAllControlsClean();
  // Polls every control's IsDirty (all of them: the polls have side effects) and the overlays.
  bool IsDirty();
  // Draws the whole frame: every visible control, then the text entry and the menus. Nothing
  // while the drawing context is not ready.
  void Draw();
  // The frame tick: when anything is dirty, draw and clean. Returns whether it drew; without a
  // ready drawing context it draws nothing and keeps everything dirty.
  bool DrawIfDirty();

  // --- deferred editor build ---
  // When the drawing context could not be made at OpenWindow, the layout and the plug-in's open
  // hook wait for it. This retries on the first call after the deferral and then on every 30th
  // (about twice a second at 60 frames); once built, the editor is laid out and opened exactly
  // once and drawn whole. True when the editor is built or nothing waited.
  bool RetryDeferredUIOpen();
  bool IsUIOpenDeferred() const { return mDeferredUIOpen; }
  // Test seam: the next n attempts to make the drawing context fail (one at OpenWindow, one at
  // each retry that acts).
  void ForceDrawContextFailures(int n) { mForcedContextFailures = n; }
  // Empty (0 x 0, no name) while the drawing context is not ready; callers load again later.
  IBitmap LoadBitmap(const std::string& name, int frames = 1, bool framesAreHorizontal = false,
                     float targetScale = 1.f);
  // The same from an encoded image in memory (a PNG's bytes), cached under name.
  IBitmap LoadBitmap(const std::string& name, const void* bytes, size_t size, int frames = 1,
                     bool framesAreHorizontal = false, float targetScale = 1.f);

  // --- input (points; the mouse is touch id 0) ---
  // The control a press at (x, y) reaches: scanned from the last control to the first, skipping
  // hidden, mouse-ignoring and disabled controls; -1 for none.
  int GetMouseControlIdx(float x, float y) const;
  IControl* GetMouseControl(float x, float y) const;
  // The control held by a pointer, or null.
  IControl* GetCapturedControl(uint64_t touchID = 0) const;
  bool IsCaptured(const IControl* control) const;
  // For a control that ended its own press and closed the gestures the press opened (a pad
  // cancelled by a group operation): forgets every pointer it holds without ending anything, so
  // neither the pointer's release nor RemoveAllControls or CloseWindow ends them a second time,
  // and the control takes new presses at once. Later drags and the release of those pointers
  // reach no control.
  void ReleaseCapture(const IControl& control);

  void OnMouseDown(float x, float y, const IMouseMod& mod);
  void OnMouseDblClick(float x, float y, const IMouseMod& mod);
  void OnMouseDrag(float x, float y, const IMouseMod& mod);
  void OnMouseUp(float x, float y, const IMouseMod& mod);
  void OnMouseOver(float x, float y, const IMouseMod& mod);
  void OnMouseOut();
  void OnMouseWheel(float x, float y, const IMouseMod& mod, float lines);
  void OnTouchCancelled(float x, float y, const IMouseMod& mod);
  // To the text entry, else the open menu, else the control under (x, y). Returns handled.
  bool OnKeyDown(float x, float y, const IKeyPress& key);

  // The pointer during knob drags, shown and moved by the window's view; headless the request is
  // only recorded. Never while a UI script drives the editor: its pointer stays where it put it.
  virtual void HideMouseCursor(bool hide = true, bool lock = true);
  virtual void MoveMouseCursor(float x, float y);
  bool IsCursorHidden() const { return mCursorHidden; }
  // Set by the UI-script driver for as long as it runs; a hidden pointer is shown at once.
  void SetScriptDriving(bool driving);

  // --- overlays ---
  // An enumerated or switch parameter pops up its entries; any other opens a text entry with
  // its value. Nothing while the control's prompt is disabled or it has no parameter.
  void PromptUserInput(IControl& control, const IRECT& bounds, int valIdx = 0);
  // Shows menu below anchor (or with its chosen item over the anchor); the outcome reaches
  // control.OnPopupMenuSelection. The menu must outlive the open menu (a control's member).
  void CreatePopupMenu(IControl& control, IPopupMenu& menu, const IRECT& anchor, int valIdx = 0);
  // A one-line entry over bounds; committing reaches control.OnTextEntryCompletion.
  void CreateTextEntry(IControl& control, const IText& text, const IRECT& bounds, const char* initial = "",
                       int valIdx = 0);
  // Creates the drawn text entry once; it survives RemoveAllControls and is not in the list.
  void AttachTextEntryControl();
  // The overlays themselves, for their own callers; each is defined beside its overlay.
  ITextEntryControl* GetTextEntryControl() const;
  PopupMenuOverlay& GetPopupMenu();
  FilePromptOverlay& GetFilePrompt();
  bool IsMenuOpen() const { return mMenu->IsOpen(); }

  // The clipboard of the text entry's copy, cut and paste; null restores the context's own.
  void SetClipboard(std::unique_ptr<IClipboard> clipboard);
  IClipboard& GetClipboard() { return *mClipboard; }

  // Asks for a file path, synchronously. fileName holds the proposed name and returns the chosen
  // full path, empty when cancelled. The file prompt handler answers first when set (tests, the
  // script driver). Otherwise, with a modal loop installed, the drawn file prompt opens and the
  // loop runs until it closes; with neither, or while a prompt is already open, it cancels.
  virtual void PromptForFile(std::string& fileName, std::string& folder, EFileAction action = EFileAction::Open,
                             const char* ext = "");
  using FilePromptHandler = std::function<std::string(const std::string& proposedName, const std::string& folder,
                                                      EFileAction, const std::string& ext)>;
  void SetFilePromptHandler(FilePromptHandler handler) { mFilePromptHandler = std::move(handler); }
  // Runs nested passes of the window's main loop until finished() is true or a quit is
  // requested. Installed by the window view; headless there is none.
  using ModalLoop = std::function<void(const std::function<bool()>& finished)>;
  void SetModalLoop(ModalLoop loop) { mModalLoop = std::move(loop); }
  bool IsFilePromptOpen() const { return mFilePrompt->IsOpen(); }

 protected:
  // A window view resizes its window here.
  virtual void PlatformResize() {}

 private:
  friend class PopupMenuOverlay;
  friend class FilePromptOverlay;
  friend class ITextEntryControl;

  struct Capture {
    IControl* control = nullptr;
    std::vector<int> begunParams;  // gestures opened at the press, closed at the release
    float lastX = 0.f, lastY = 0.f;
    bool toTextEntry = false;  // a press inside the open text entry (selecting)
    bool releaseOnly = false;  // a double click outside a gesture: its drags change nothing
    bool releasing = false;    // its control is hearing the release now
  };

  enum class MenuOwnerKind {
    Popup,   // OnPopupMenuSelection
    Context  // OnContextSelection
  };

  void PressControl(float x, float y, const IMouseMod& mod, bool asDoubleClick);
  bool PressOverlay(float x, float y, const IMouseMod& mod);
  void BeginGestures(Capture& capture);
  void EndGestures(const Capture& capture);
  // Tells the control holding touchID that its press ended, then closes the press's gestures.
  void EndCapture(uint64_t touchID, const std::function<void(IControl&)>& tell);
  void DropAllCaptures();
  // The pointer holds a press that is not being released now: one made before a file prompt
  // opened, whose own release or cancel still has to end it.
  bool HoldsPress(uint64_t touchID) const;
  // Closes the menu and text entry unheard, ends open gestures, forgets captures and hover.
  void DropInteraction();
  void OpenMenu(IControl& control, IPopupMenu& menu, const IRECT& anchor, int valIdx, MenuOwnerKind kind, bool atPoint);
  // Called by the menu overlay when it closes: menu is the (sub)menu chosen from, or null.
  void MenuClosed(IPopupMenu* chosenMenu);
  // Called by the text entry when it commits.
  void TextEntryCommitted(IControl* owner, const std::string& text, int valIdx);

  IGEditorDelegate& mDelegate;
  int mWidth;
  int mHeight;
  int mFPS;
  float mDrawScale;
  float mScreenScale = 1.f;
  std::function<Clock::time_point()> mNow = Clock::now;

  // (Re)makes the drawing surface; a forced failure leaves the context not ready.
  void CreateDrawContext();
  bool mDeferredUIOpen = false;
  int32_t mDeferredRetryCount = 0;
  int mForcedContextFailures = 0;
  bool mDrawContextFailed = false;

  std::vector<std::unique_ptr<IControl>> mControls;
  std::map<uint64_t, Capture> mCaptures;
  IControl* mMouseOver = nullptr;
  bool mCursorHidden = false;
  bool mScriptDriving = false;

  std::unique_ptr<ITextEntry> mTextEntry;
  std::unique_ptr<IMenuOverlay> mMenu = MakeMenuOverlay();
  IPopupMenu mPromptMenu;
  IPopupMenu mContextMenu;
  IControl* mMenuOwner = nullptr;
  int mMenuValIdx = 0;
  MenuOwnerKind mMenuOwnerKind = MenuOwnerKind::Popup;
  bool mOverlayDirty = false;

  FilePromptHandler mFilePromptHandler;
  ModalLoop mModalLoop;
  std::unique_ptr<IFilePrompt> mFilePrompt = MakeFilePrompt();
  std::unique_ptr<IClipboard> mClipboard = std::make_unique<MemoryClipboard>();
  PlatformView* mPlatformView = nullptr;
};

}  // namespace iplug::igraphics
