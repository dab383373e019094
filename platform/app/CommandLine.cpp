/*
 * Turns the arguments into a CommandLine whose device choices stay unset unless given, then lays
 * those over the settings read from settings.ini. Parsing stops at the first bad argument, with
 * the reason in error and no result. When an option is repeated, the last value wins.
 */
#include "platform/app/CommandLine.h"

#include <charconv>
#include <cstring>

#include "platform/app/PrintableText.h"

namespace iplug {

const char* const kUsage =
    "usage: tawny-lark [options]\n"
    "  --audio alsa|pulse|jack|null   audio system (default from settings.ini, else pulse)\n"
    "  --device NAME                  audio device by name (input and output)\n"
    "  --input NAME, --output NAME    the input or the output device alone\n"
    "  --sample-rate HZ               sample rate to ask the device for (default: the device's)\n"
    "  --buffer FRAMES                device buffer size (16..8192)\n"
    "  --midi-in PORT|virtual|off     MIDI input port by name, a virtual port, or none\n"
    "  --state FILE                   start with the settings of a saved preset file\n"
    "  --list-devices                 list audio systems, devices and MIDI ports, then exit\n"
    "  --headless                     no window\n"
    "  --quit-after-ms N              quit by itself after N milliseconds\n"
    "  --save-settings                keep this run's device choices in settings.ini\n"
    "  --verbose                      developer diagnostics too (as does VANTREL_VERBOSE=1)\n"
    "  --help                         this text\n";

namespace {

// 86,400,000, which fits a 32-bit int; the error text for --quit-after-ms spells out the same
// number and must change with it.
constexpr int kLongestRunMs = 24 * 60 * 60 * 1000;  // a day

// The whole text must be a number within min and max, so "48k" fails because parsing stops at the
// k, and an empty string fails too. A number out of range is still written to out, so callers may
// use it only after a true result.
bool ParseInt(const char* text, int min, int max, int& out) {
  const char* end = text + std::strlen(text);
  auto [ptr, ec] = std::from_chars(text, end, out);
  return ec == std::errc() && ptr == end && out >= min && out <= max;
}

}  // namespace

std::optional<CommandLine> ParseCommandLine(int argc, const char* const* argv, std::string& error) {
  CommandLine line;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Accept both "--opt value" and "--opt=value".
    std::string name = arg, value;
    bool hasValue = false;
    // Only arguments that begin with "--" are split, and only at the first equals sign:
    // "--device=a=b" gives the name "--device" and the value "a=b".
    if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      hasValue = true;
    }
    // Called only by options that need a value. Without an equals sign it takes the next argument,
    // whatever that looks like, and moves i past it so that the loop does not read it as an
    // option.
    const auto takeValue = [&]() -> bool {
      if (hasValue) return true;
      if (i + 1 >= argc) return false;
      value = argv[++i];
      return true;
    };
    int number = 0;
    if (name == "--help" || name == "-h") {
      line.help = true;
    } else if (name == "--list-devices") {
      line.listDevices = true;
    } else if (name == "--verbose") {
      line.verbose = true;
    } else if (name == "--headless") {
      line.headless = true;
    } else if (name == "--save-settings") {
      line.saveSettings = true;
    } else if (name == "--audio") {
      if (!takeValue() || (value != "alsa" && value != "pulse" && value != "jack" && value != "null")) {
        error = "--audio takes alsa, pulse, jack or null";
        return std::nullopt;
      }
      line.audioDriver = value;
    } else if (name == "--device") {
      // The comma expression sets error and then returns nullopt. An empty name, as in
      // "--device=", is accepted here, while --midi-in and --state refuse one.
      if (!takeValue()) return error = "--device takes a device name", std::nullopt;
      line.device = value;
    } else if (name == "--input" || name == "--output") {
      if (!takeValue()) return error = name + " takes a device name", std::nullopt;
      (name == "--input" ? line.input : line.output) = value;
    } else if (name == "--midi-in") {
      if (!takeValue() || value.empty()) return error = "--midi-in takes a port name, virtual or off", std::nullopt;
      line.midiIn = value;
    } else if (name == "--state") {
      if (!takeValue() || value.empty()) return error = "--state takes a preset file", std::nullopt;
      line.stateFile = value;
    } else if (name == "--sample-rate") {
      if (!takeValue() || !ParseInt(value.c_str(), 8000, 384000, number))
        return error = "--sample-rate takes a rate from 8000 to 384000", std::nullopt;
      line.sampleRate = number;
    } else if (name == "--buffer") {
      if (!takeValue() || !ParseInt(value.c_str(), 16, 8192, number))
        return error = "--buffer takes a frame count from 16 to 8192", std::nullopt;
      line.bufferFrames = number;
    } else if (name == "--quit-after-ms") {
      if (!takeValue() || !ParseInt(value.c_str(), 1, kLongestRunMs, number))
        return error = "--quit-after-ms takes a number of milliseconds from 1 to 86400000 (a day)", std::nullopt;
      line.quitAfterMs = number;
    } else {
      // The argument is quoted whole, including any "=value" part, and goes through PrintableText
      // because it may hold any bytes.
      error = "unknown option \"" + PrintableText(arg) + "\" (see --help)";
      return std::nullopt;
    }
  }
  return line;
}

// The order matters: --device sets both sides first, then --input and --output override one each.
// "--device A --input B" gives input B and output A, in whichever order they were typed. The other
// options, such as --state and --headless, have no effect on settings here.
void ApplyCommandLine(const CommandLine& line, AppSettings& settings) {
  if (line.audioDriver) settings.audioDriver = *line.audioDriver;
  if (line.device) settings.inputDevice = settings.outputDevice = *line.device;
  if (line.input) settings.inputDevice = *line.input;
  if (line.output) settings.outputDevice = *line.output;
  if (line.midiIn) settings.midiInput = *line.midiIn;
  if (line.sampleRate) settings.sampleRate = *line.sampleRate;
  if (line.bufferFrames) settings.bufferFrames = *line.bufferFrames;
}

}  // namespace iplug
