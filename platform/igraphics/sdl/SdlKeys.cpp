#include "platform/igraphics/sdl/SdlKeys.h"

namespace iplug::igraphics {
namespace {

int VirtualKey(SDL_Keycode key) {
  switch (key) {
    case SDLK_BACKSPACE:
      return kVK_BACK;
    case SDLK_TAB:
      return kVK_TAB;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return kVK_RETURN;
    case SDLK_ESCAPE:
      return kVK_ESCAPE;
    case SDLK_PAGEUP:
      return kVK_PRIOR;
    case SDLK_PAGEDOWN:
      return kVK_NEXT;
    case SDLK_END:
      return kVK_END;
    case SDLK_HOME:
      return kVK_HOME;
    case SDLK_LEFT:
      return kVK_LEFT;
    case SDLK_UP:
      return kVK_UP;
    case SDLK_RIGHT:
      return kVK_RIGHT;
    case SDLK_DOWN:
      return kVK_DOWN;
    case SDLK_DELETE:
      return kVK_DELETE;
    default:
      break;
  }
  if (key >= 'a' && key <= 'z') return key - 'a' + 'A';
  if (key >= '0' && key <= '9') return key;
  return kVK_NONE;
}

bool IsPrintable(int vk) { return (vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'); }

}  // namespace

SdlKeyDown TranslateKeyDown(const SDL_Keysym& keysym) {
  // The lock keys have no part here, so Caps, Num and Scroll Lock never change a chord.
  const uint16_t mods = keysym.mod;
  const bool shift = (mods & KMOD_SHIFT) != 0;
  const bool ctrl = (mods & KMOD_CTRL) != 0;
  const bool alt = (mods & KMOD_ALT) != 0;
  const bool super = (mods & KMOD_GUI) != 0;
  const bool altGr = (mods & KMOD_MODE) != 0;
  SdlKeyDown down;
  down.dropsText = ctrl || super;
  const int vk = VirtualKey(keysym.sym);
  if (vk == kVK_NONE || super || (ctrl && altGr)) return down;
  if (IsPrintable(vk) && !ctrl) return down;  // typed: it arrives as text input
  down.press = IKeyPress(vk, {}, shift, ctrl, alt);
  return down;
}

IKeyPress TranslateText(const char* utf8, uint16_t mods) {
  const std::string text(utf8);
  int vk = kVK_NONE;
  if (text.size() == 1) {
    // Only letters, digits and space: punctuation shares its codes with the navigation keys
    // ("." is Delete), and a typed character must never act as one.
    const char c = text[0];
    if (c >= 'a' && c <= 'z')
      vk = c - 'a' + 'A';
    else if (IsPrintable(c) || c == ' ')
      vk = c;
  }
  return IKeyPress(vk, text, (mods & KMOD_SHIFT) != 0);
}

std::optional<IKeyPress> SdlKeyInput::OnKeyDown(const SDL_Keysym& keysym) {
  const SdlKeyDown down = TranslateKeyDown(keysym);
  mDropText = down.dropsText;
  return down.press;
}

std::optional<IKeyPress> SdlKeyInput::OnText(const char* utf8, uint16_t mods) {
  if (mDropText) return std::nullopt;
  return TranslateText(utf8, mods);
}

}  // namespace iplug::igraphics
