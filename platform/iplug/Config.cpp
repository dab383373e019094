/*
 * Reads whitespace-separated channel pairs, skipping malformed ones, and keeps each side's maximum
 * independently, so "1-4 2-2" yields 2 inputs and 4 outputs.
 */
#include "platform/iplug/Config.h"

#include <algorithm>
#include <sstream>

namespace iplug {

bool ParseChannelIO(const std::string& channelIO, int& maxInputs, int& maxOutputs) {
  maxInputs = 0;
  maxOutputs = 0;
  bool any = false;
  std::istringstream pairs(channelIO);
  std::string pair;
  while (pairs >> pair) {
    int in = -1;
    int out = -1;
    char dash = 0;
    std::istringstream fields(pair);
    // The peek rejects trailing characters, so "1-2x" is skipped whole.
    if (!(fields >> in >> dash >> out) || dash != '-' || in < 0 || out < 0 || fields.peek() != EOF) continue;
    maxInputs = std::max(maxInputs, in);
    maxOutputs = std::max(maxOutputs, out);
    any = true;
  }
  return any;
}

}  // namespace iplug
