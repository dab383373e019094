#pragma once
// Text helpers of the results file.

#include <string>

namespace qhui {

// A JSON string literal. Control bytes are escaped; valid UTF-8 is copied unchanged and every
// invalid sequence becomes \ufffd, so each line stays valid JSON for strict readers.
std::string jsonString(const std::string& text);
// Bytes that are not UTF-8 continuation bytes.
int codePoints(const std::string& text);
// value with a fixed number of decimals, independent of the process locale.
std::string fixed(double value, int decimals);

}  // namespace qhui
