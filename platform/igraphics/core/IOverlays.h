#pragma once

#include "platform/igraphics/core/IControl.h"
#include "platform/igraphics/core/IInput.h"
#include "platform/igraphics/core/IPopupMenu.h"
#include "platform/igraphics/core/IRECT.h"

#include <functional>
#include <memory>
#include <string>

namespace iplug::igraphics {

class ICanvas;
class IGraphics;

// The drawn overlays as the graphics context sees them. The context owns one of each, draws
// them above its controls and hands them the pointer and the keys first; the overlays layer
// implements them and makes them (the Make functions below), so the context's core knows
// nothing of how a menu, a text entry or the file prompt looks or edits.

enum class EFileAction { Open, Save };

// A pop-up menu with its open submenus. It never blocks: the outcome arrives later through the
// close callback.
class IMenuOverlay {
 public:
  // chosen: the (sub)menu whose item was chosen (its chosen index set), or null when dismissed.
  using CloseFunc = std::function<void(IPopupMenu* chosen)>;

  virtual ~IMenuOverlay() = default;
  // Below anchor, or with the menu's chosen item over it; atPoint puts the menu's top left
  // corner at the anchor's top left instead.
  virtual void Open(ICanvas& canvas, IPopupMenu& menu, const IRECT& anchor, bool atPoint, const IRECT& window,
                    CloseFunc onClose) = 0;
  virtual bool IsOpen() const = 0;
  // Closes with no outcome and no callback (its owner is going away).
  virtual void Abandon() = 0;
  // Closes as dismissed (the callback gets null).
  virtual void Cancel() = 0;

  virtual void OnMouseDown(float x, float y) = 0;
  virtual void OnMouseUp(float x, float y) = 0;
  virtual void OnMouseMove(float x, float y) = 0;
  virtual void OnMouseWheel(float x, float y, float lines) = 0;
  virtual void OnKeyDown(const IKeyPress& key) = 0;

  virtual void Draw(IGraphics& g) = 0;
  virtual bool IsDirty() const = 0;
  virtual void SetClean() = 0;
};

// The one-line text entry: a control outside the control list, shown while an edit runs. The
// context gives it presses inside it and every key while it edits.
class ITextEntry : public IControl {
 public:
  ITextEntry() : IControl(IRECT()) {}

  virtual void Begin(IControl& owner, const IText& text, const IRECT& bounds, const std::string& initial,
                     int valIdx) = 0;
  virtual bool EditInProgress() const = 0;
  // Ends the edit and hands the text to the owner's OnTextEntryCompletion.
  virtual void Commit() = 0;
  // Ends the edit; the owner hears nothing.
  virtual void Cancel() = 0;
};

// The file prompt: takes every pointer and key event while open and runs no loop of its own;
// the context keeps the main loop going until it closes, then takes the result.
class IFilePrompt {
 public:
  virtual ~IFilePrompt() = default;
  virtual void Open(IGraphics& g, EFileAction action, const std::string& folder, const std::string& name,
                    const std::string& ext) = 0;
  virtual bool IsOpen() const = 0;
  // Closes with an empty result.
  virtual void Cancel() = 0;
  // The path chosen at the last close, empty when cancelled; cleared by taking it.
  virtual std::string TakeResult() = 0;

  virtual void OnMouseDown(float x, float y, const IMouseMod& mod) = 0;
  virtual void OnMouseDblClick(float x, float y, const IMouseMod& mod) = 0;
  virtual void OnMouseDrag(float x, float y, const IMouseMod& mod) = 0;
  virtual void OnMouseUp(float x, float y, const IMouseMod& mod) = 0;
  virtual void OnKeyDown(const IKeyPress& key) = 0;

  virtual void Draw(IGraphics& g) = 0;
  virtual bool IsDirty() const = 0;
  virtual void SetClean() = 0;
};

// Made by the overlays layer.
std::unique_ptr<IMenuOverlay> MakeMenuOverlay();
std::unique_ptr<ITextEntry> MakeTextEntry();
std::unique_ptr<IFilePrompt> MakeFilePrompt();

}  // namespace iplug::igraphics
