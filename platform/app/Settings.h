#pragma once
#include <string>

namespace iplug {

// The standalone host's device choices ("settings.ini"). Devices and MIDI ports are kept by
// name: device indices shift whenever something is plugged in.
struct AppSettings {
  std::string audioDriver = "pulse";  // alsa, pulse, jack or null
  std::string inputDevice;            // by the server's name; empty: the server's default
  std::string outputDevice;
  int inputFirstChannel = 0;
  int outputFirstChannel = 0;
  int sampleRate = 0;  // 0: the device's own
  int bufferFrames = 256;
  std::string midiInput = "off";  // a port name, "virtual" or "off"
  std::string midiOutput = "off";
};

// "HOME/Library/Application Support/Vantrel/settings.ini" for a usable home folder (see
// UsableHome).
std::string SettingsPath(const std::string& home);

// Reads the file; a missing file gives the defaults. Only a regular file of at most 64 KiB is
// read, without ever blocking: anything else (a FIFO would hold the start forever, a huge file
// would take minutes and gigabytes) gives the defaults and one warning line, and is left as it
// is. A leading UTF-8 byte-order mark is skipped. A malformed or out-of-range value keeps its
// default and adds one warning line to `warnings`, echoing the line in printable form and cut
// short; past 20 such lines one last line counts the rest.
AppSettings LoadSettings(const std::string& path, std::string& warnings);
// The same for the file's text.
AppSettings ParseSettings(const std::string& text, std::string& warnings);

// Writes SettingsPath(home) through a temporary file renamed over it, creating the folders below
// home as needed (never home itself). A settings.ini that is the user's link to a file kept
// elsewhere stays a link and that file is replaced; its permission bits stay. False, with the
// reason in `error`, when any step fails.
bool SaveSettings(const std::string& home, const AppSettings& settings, std::string& error);

}  // namespace iplug
