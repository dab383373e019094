#pragma once

namespace iplug {

// The audio and MIDI libraries print their own messages: ALSA every failed probe, JACK every
// failed connection, RtAudio and RtMidi their warnings (blank lines around each) through
// std::cerr, some of them from their own threads long after start. The host says each fact
// once in its own words, so unless the user asks for them (--verbose) they are kept out of
// the terminal. Call once, before any library is touched.
void KeepLibraryMessagesQuiet();

}  // namespace iplug
