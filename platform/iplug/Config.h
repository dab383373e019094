#pragma once

#include <string>

namespace iplug {

// The plug-in's description of itself, handed to its base at construction. This layer stores
// it; only the counts and the channel I/O text shape what the base builds.
struct Config {
  int nParams = 0;
  int nPresets = 0;
  // Supported input-output pairs, e.g. "1-2 2-2": one or two inputs, two outputs.
  std::string channelIOStr;
  std::string pluginName;
  std::string productName;
  std::string mfrName;
  int vendorVersion = 0;  // major in the upper 16 bits, then minor and patch one byte each
  int uniqueID = 0;
  int mfrID = 0;
  int latency = 0;
  bool plugDoesMidiIn = false;
  bool plugDoesMidiOut = false;
  bool plugDoesMPE = false;
  bool plugDoesChunks = false;
  int plugType = 0;
  bool plugHasUI = false;
  int editorWidth = 0;
  int editorHeight = 0;
  int minWidth = 0;
  int maxWidth = 0;
  int minHeight = 0;
  int maxHeight = 0;
  bool hostResize = false;
  std::string bundleID;
  std::string appGroupID;
};

// The largest input and output counts named by a channel I/O text; false (counts 0) when the
// text holds no well-formed "in-out" pair.
bool ParseChannelIO(const std::string& channelIO, int& maxInputs, int& maxOutputs);

// A four-character code as the platform stores it: 'V','n','t','r' -> 0x566E7472.
constexpr int FourCharCode(const char (&code)[5]) {
  return static_cast<int>((static_cast<unsigned>(static_cast<unsigned char>(code[0])) << 24) |
                          (static_cast<unsigned>(static_cast<unsigned char>(code[1])) << 16) |
                          (static_cast<unsigned>(static_cast<unsigned char>(code[2])) << 8) |
                          static_cast<unsigned>(static_cast<unsigned char>(code[3])));
}

}  // namespace iplug
