/*
 * Copies text from and to the desktop clipboard; a failed write is only reported on stderr.
 */
#include "platform/igraphics/sdl/SdlClipboard.h"

#include <SDL.h>

#include <cstdio>

namespace iplug::igraphics {

std::string SdlClipboard::GetText() {
  char* text = SDL_GetClipboardText();
  if (!text) return {};
  // Copied before SDL's buffer is given back with SDL_free.
  std::string out(text);
  SDL_free(text);
  return out;
}

void SdlClipboard::SetText(const std::string& utf8) {
  if (SDL_SetClipboardText(utf8.c_str()) != 0) std::fprintf(stderr, "window: clipboard: %s\n", SDL_GetError());
}

}  // namespace iplug::igraphics
