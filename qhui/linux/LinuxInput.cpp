#include "qhui/linux/LinuxInput.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "platform/igraphics/overlays/FilePromptOverlay.h"
#include "platform/igraphics/overlays/PopupMenuOverlay.h"
#include "qhui/QHUIPort.h"
#include "qhui/linux/QHUIGraphemes.h"
#include "qhui/linux/QHUIKeys.h"
#include "qhui/linux/QHUIMenuSearch.h"

namespace qhui {
namespace {

using iplug::igraphics::IMouseMod;

constexpr unsigned kLeftButton = 1;
constexpr unsigned kRightButton = 2;
// The most lines one wheel event carries: the window system counts them in a 32-bit integer.
constexpr double kMostWheelLines = std::numeric_limits<std::int32_t>::max();

const char* boolText(bool value) { return value ? "true" : "false"; }

}  // namespace

LinuxInput::LinuxInput(iplug::igraphics::IGraphics& graphicsContext, iplug::MainLoop& mainLoop, const bool& deadFlag,
                       std::function<WindowFacts()> facts)
    : graphics(graphicsContext), loop(mainLoop), dead(deadFlag), windowFacts(std::move(facts)) {}

void LinuxInput::pointAt(float x, float y) {
  const float scale = graphics.GetDrawScale() > 0.f ? graphics.GetDrawScale() : 1.f;
  lastX = x / scale;
  lastY = y / scale;
}

void LinuxInput::move(float x, float y) {
  if (dead) return;
  pointAt(x, y);
  graphics.OnMouseOver(lastX, lastY, IMouseMod());
}

void LinuxInput::down(MouseButton button, float x, float y, int clicks) {
  if (dead) return;
  pointAt(x, y);
  buttons = button == MouseButton::Left ? kLeftButton : kRightButton;
  const IMouseMod mod(buttons == kLeftButton, buttons == kRightButton);
  // The window's rule: every second press of a run of clicks is a double click.
  if (clicks > 0 && clicks % 2 == 0)
    graphics.OnMouseDblClick(lastX, lastY, mod);
  else
    graphics.OnMouseDown(lastX, lastY, mod);
}

void LinuxInput::dragTo(MouseButton, float x, float y) {
  if (dead) return;
  pointAt(x, y);
  graphics.OnMouseDrag(lastX, lastY, IMouseMod(buttons == kLeftButton, buttons == kRightButton));
}

void LinuxInput::up(MouseButton button, float x, float y, int) {
  if (dead) return;
  pointAt(x, y);
  buttons = 0;
  graphics.OnMouseUp(lastX, lastY, IMouseMod(button == MouseButton::Left, button != MouseButton::Left));
}

void LinuxInput::wheel(float x, float y, double dy) {
  if (dead) return;
  pointAt(x, y);
  // Whole lines, halves away from zero; a step that rounds to 0 still delivers its 0. Clamped
  // first: rounding an amount beyond a long is undefined, and came out as a turn the other way.
  const double lines = std::clamp(dy, -kMostWheelLines, kMostWheelLines);
  graphics.OnMouseWheel(lastX, lastY, IMouseMod(), static_cast<float>(std::lround(lines)));
}

bool LinuxInput::key(const KeyCombo& combo, std::string& detail) {
  const std::optional<iplug::igraphics::IKeyPress> press = keyPressFor(combo);
  if (!press) {
    detail = "bad key";
    return false;
  }
  if (!dead) graphics.OnKeyDown(lastX, lastY, *press);
  detail = "to editor view";
  return true;
}

void LinuxInput::text(const std::string& typed) {
  std::vector<std::string> characters;
  if (!splitGraphemes(typed, characters)) return;
  for (const std::string& character : characters) {
    if (dead) return;
    graphics.OnKeyDown(lastX, lastY, typedPress(character));
  }
}

bool LinuxInput::canCapture(std::string& detail) {
  if (!dead && graphics.SurfaceReady()) return true;
  detail = "no drawing surface";
  return false;
}

void LinuxInput::quit() { loop.RequestQuit(); }

void LinuxInput::cancelModal() {
  if (dead) return;
  cancelNativeMenu();
  // Ends the prompt's nested loop; the call that opened it gets an empty file name.
  if (graphics.IsFilePromptOpen()) graphics.GetFilePrompt().Cancel();
}

bool LinuxInput::nativeMenuOpen() { return !dead && graphics.IsMenuOpen(); }

int LinuxInput::chooseNativeMenu(const std::string& title, std::string& detail) {
  const iplug::igraphics::IPopupMenu* root = dead ? nullptr : graphics.GetPopupMenu().GetMenu();
  if (!root) {
    detail = "no native menu";
    return NoMenu;
  }
  const MenuSearch found = findMenuItem(*root, title);
  if (found.path.empty()) {
    detail = "no-item '" + title + "'; items: " + found.items;
    return NoItem;
  }
  const MenuStep leaf = found.path.back();
  // A leaf under a disabled submenu item cannot be reached either.
  const bool enabled = std::all_of(found.path.begin(), found.path.end(),
                                   [](const MenuStep& step) { return step.menu->GetItem(step.index)->GetEnabled(); });
  if (!enabled) {
    detail = "item '" + title + "' is disabled";
    return Disabled;
  }
  // Opens the submenus on the way as a user's clicks would; choosing the leaf closes the menu
  // before its owner hears the choice.
  for (const MenuStep& step : found.path) {
    if (!graphics.GetPopupMenu().ChooseItem(step.menu, step.index)) break;
    if (dead) break;
  }
  // The choice may have opened a new menu; only the one chosen from is closed here.
  if (!dead && graphics.GetPopupMenu().GetMenu() == root) cancelNativeMenu();
  detail = "chose '" + title + "' (native item " + std::to_string(leaf.index) + ")";
  return Chosen;
}

void LinuxInput::cancelNativeMenu() {
  if (!dead && graphics.IsMenuOpen()) graphics.GetPopupMenu().Cancel();
}

std::string LinuxInput::infoJson() {
  const WindowFacts facts = windowFacts ? windowFacts() : WindowFacts();
  return std::string("\"screenLocked\":false,\"windowVisible\":") + boolText(facts.visible) +
         ",\"windowOnScreen\":" + boolText(facts.onScreen) + ",\"keyWindow\":" + boolText(facts.focused) +
         ",\"delivery\":\"view-responder\"";
}

bool LinuxInput::closed() { return dead; }

}  // namespace qhui
