#pragma once

namespace iplug {

// ALSA's library prints every failed probe (no card, no "default" control) to stderr itself.
// The host reports each audio or MIDI failure in one line of its own, so those go unheard.
void SilenceAlsaLibraryMessages();

}  // namespace iplug
