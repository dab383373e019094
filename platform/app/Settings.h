#pragma once
#include <optional>
#include <string>

namespace iplug {

// The standalone host's device choices ("settings.ini"). Devices and MIDI ports are kept by
// name: device indices shift whenever something is plugged in.
struct AppSettings {
  std::string audioDriver = "pulse";  // alsa, pulse, jack or null
  std::string inputDevice;           // empty: the API's default
  std::string outputDevice;
  int inputFirstChannel = 0;
  int outputFirstChannel = 0;
  int sampleRate = 48000;
  int bufferFrames = 256;
  std::string midiInput = "off";  // a port name, "virtual" or "off"
  std::string midiOutput = "off";
};

// "$HOME/Library/Application Support/Vantrel/settings.ini"; nothing when HOME is unset or empty.
std::optional<std::string> SettingsPath(const char* home);

// Reads the file; a missing file gives the defaults, a malformed or out-of-range value keeps
// its default and adds one warning line to `warnings`.
AppSettings LoadSettings(const std::string& path, std::string& warnings);

// Writes through a temporary file renamed over the target, creating the folder if needed.
bool SaveSettings(const std::string& path, const AppSettings& settings);

}  // namespace iplug
