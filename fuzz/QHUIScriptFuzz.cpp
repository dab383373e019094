// libFuzzer target over the UI-script parser: any bytes, as a whole script, as one line to
// tokenize and as a key combination, must keep the properties of tests/qhui/ScriptOracle.h.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/qhui/ScriptOracle.h"

namespace {

void require(const std::string& problem, const std::string& input) {
  if (problem.empty()) return;
  std::fprintf(stderr, "violated: %s (input of %zu bytes)\n", problem.c_str(), input.size());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  require(test_qhui::checkParse(text), text);
  require(test_qhui::checkKeyCombo(text), text);
  return 0;
}
