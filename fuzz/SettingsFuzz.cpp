// Feeds untrusted bytes to the settings.ini reader. Whatever the text, every value stays in its
// range, and the warnings stay fit for a terminal: printable lines only, at most 20 and a count.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/app/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string warnings;
  const iplug::AppSettings s = iplug::ParseSettings(std::string(reinterpret_cast<const char*>(data), size), warnings);
  const bool deviceRate = s.sampleRate == 0;  // the device's own
  if ((!deviceRate && (s.sampleRate < 8000 || s.sampleRate > 384000)) || s.bufferFrames < 16 || s.bufferFrames > 8192 ||
      s.inputFirstChannel < 0 || s.inputFirstChannel > 255 || s.outputFirstChannel < 0 || s.outputFirstChannel > 255)
    std::abort();
  int lines = 0;
  for (const char c : warnings) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n')
      ++lines;
    else if (byte < 0x20 || byte == 0x7F)
      std::abort();
  }
  if (lines > 21 || (!warnings.empty() && warnings.back() != '\n')) std::abort();
  return 0;
}
