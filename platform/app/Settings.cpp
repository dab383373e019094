/*
 * Reads and writes the app's settings as a small INI file below the user's home. Loading starts
 * from the defaults and lets each valid line replace one field, so a bad line costs only itself
 * and is told in a warning for the caller to show. A file that cannot be read gives plain
 * defaults. Saving writes out the full set under the same section and key names that Apply
 * accepts, so the two must be changed together.
 */
#include "platform/app/Settings.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <string_view>

#include "platform/app/PrintableText.h"
#include "platform/iplug/SafeFile.h"
#include "platform/iplug/UserHome.h"

namespace iplug {
namespace {

// Relative to the home folder: SettingsPath and SaveSettings both build on it, so the file is
// written where it is looked for.
constexpr const char* kSettingsFolderBelowHome = "Library/Application Support/Vantrel";
// Far more than any settings file written by hand; a larger one is not read at all.
constexpr std::size_t kLargestSettingsFile = 65536;
// An editor may put it at the start of a file saved as UTF-8.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// In bytes, measured before trimming.
constexpr std::size_t kLongestLine = 4096;
constexpr std::size_t kMostWarnings = 20;
constexpr std::size_t kEchoedChars = 60;  // of an ignored line

// Collects warning lines up to kMostWarnings, then only counts them.
class Warnings {
 public:
  explicit Warnings(std::string& out) : mOut(out) {}
  // The summary is written when the object goes, so the caller's string is complete only after
  // ParseSettings has returned. With 25 bad lines it holds 20 warnings and then "5 more lines
  // ignored".
  ~Warnings() {
    if (mDropped > 0) mOut += "settings.ini: " + std::to_string(mDropped) + " more lines ignored\n";
  }
  void Add(int lineNo, const std::string& text) {
    if (mAdded == kMostWarnings) {
      ++mDropped;
      return;
    }
    ++mAdded;
    mOut += "settings.ini:" + std::to_string(lineNo) + ": " + text + "\n";
  }

 private:
  std::string& mOut;
  std::size_t mAdded = 0;
  std::size_t mDropped = 0;
};

// The carriage return is stripped too, so files with Windows line ends read the same.
std::string Trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

// On failure `out` keeps its value, which is how a bad number leaves the default in place.
bool ParseInt(const std::string& text, int min, int max, int& out) {
  if (text.empty()) return false;
  // strtol sets errno on overflow but does not clear it, so an older error would look like a bad
  // number.
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  // The whole text must be a number: "48k" stops at the k and is refused. The range is checked as
  // a long, before the cast could cut it.
  if (errno != 0 || *end != '\0' || v < min || v > max) return false;
  out = static_cast<int>(v);
  return true;
}

bool IsDriverName(const std::string& v) { return v == "alsa" || v == "pulse" || v == "jack" || v == "null"; }

// Applies one key of a section; false when the key is unknown or its value is bad.
bool Apply(const std::string& section, const std::string& key, const std::string& value, AppSettings& s) {
  if (section == "audio") {
    // The comma expression assigns and then yields true, and only after the name has passed the
    // check.
    if (key == "driver") return IsDriverName(value) && (s.audioDriver = value, true);
    if (key == "indev") return s.inputDevice = value, true;
    if (key == "outdev") return s.outputDevice = value, true;
    if (key == "infirst") return ParseInt(value, 0, 255, s.inputFirstChannel);
    if (key == "outfirst") return ParseInt(value, 0, 255, s.outputFirstChannel);
    // Zero lies outside the range of 8000 to 384000, so it is let through on its own.
    if (key == "sr") return value == "0" ? (s.sampleRate = 0, true) : ParseInt(value, 8000, 384000, s.sampleRate);
    if (key == "buffer") return ParseInt(value, 16, 8192, s.bufferFrames);
  } else if (section == "midi") {
    // Unlike the audio device names, an empty MIDI name is refused and the former value stays.
    if (key == "indev") return !value.empty() && (s.midiInput = value, true);
    if (key == "outdev") return !value.empty() && (s.midiOutput = value, true);
  }
  return false;
}

}  // namespace

std::string SettingsPath(const std::string& home) { return home + "/" + kSettingsFolderBelowHome + "/settings.ini"; }

AppSettings LoadSettings(const std::string& path, std::string& warnings) {
  const FileReadResult file = ReadRegularFile(path, kLargestSettingsFile);
  switch (file.status) {
    case FileReadStatus::kOk:
      return ParseSettings(std::string(file.bytes.begin(), file.bytes.end()), warnings);
    // No file is a normal state, so it brings the defaults without a warning; the failures below
    // each add one.
    case FileReadStatus::kMissing:
      return AppSettings{};
    case FileReadStatus::kNotRegularFile:
      warnings += "settings.ini: not a regular file, skipped\n";
      return AppSettings{};
    case FileReadStatus::kTooLarge:
      warnings += "settings.ini: larger than 64 KiB, skipped (the defaults are used, the file is left as it is)\n";
      return AppSettings{};
    default:
      warnings += std::string("settings.ini: ") + DescribeFileRead(file.status) + ", skipped\n";
      return AppSettings{};
  }
}

AppSettings ParseSettings(const std::string& text, std::string& warnings) {
  AppSettings s;
  // With the mark left in, a first line of "[audio]" would not begin with a bracket, and the keys
  // under it would be ignored for want of a section.
  std::istringstream in(text.starts_with(kByteOrderMark) ? text.substr(kByteOrderMark.size()) : text);
  Warnings warn(warnings);
  std::string section, line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    if (line.size() > kLongestLine) {
      warn.Add(lineNo, "line too long, ignored");
      continue;
    }
    // A NUL anywhere ignores the whole line: read as a C string, a value would end early.
    const bool holdsNul = line.find('\0') != std::string::npos;
    line = Trim(line);
    // Empty lines leave here, which front() and back() below rely on.
    if (!holdsNul && (line.empty() || line[0] == ';' || line[0] == '#')) continue;
    if (!holdsNul && line.front() == '[' && line.back() == ']') {
      // Two different characters matched, so the line has at least 2 and the length cannot wrap;
      // "[]" gives an empty section, in which no key is known.
      section = line.substr(1, line.size() - 2);
      continue;
    }
    // The first equals sign splits the line, so a value may hold more of them: "outdev=a=b" names
    // the device "a=b". When a key comes twice, the later valid one wins.
    const auto eq = line.find('=');
    if (holdsNul || eq == std::string::npos || !Apply(section, Trim(line.substr(0, eq)), Trim(line.substr(eq + 1)), s))
      warn.Add(lineNo, "ignored " + QuotedPrintableText(line, kEchoedChars));
  }
  return s;
}

bool SaveSettings(const std::string& home, const AppSettings& s, std::string& error) {
  // The folder may not exist before the first save, and the write below needs it.
  if (std::error_code folderError; !CreateFoldersBelow(home, kSettingsFolderBelowHome, folderError)) {
    error = "cannot create its folder: " + folderError.message();
    return false;
  }
  std::ostringstream text;
  // Built from the settings alone: comments and unknown keys of the former file are not carried
  // over.
  text << "[audio]\ndriver=" << s.audioDriver << "\nindev=" << s.inputDevice << "\noutdev=" << s.outputDevice
       << "\ninfirst=" << s.inputFirstChannel << "\noutfirst=" << s.outputFirstChannel << "\nsr=" << s.sampleRate
       << "\nbuffer=" << s.bufferFrames << "\n\n[midi]\nindev=" << s.midiInput << "\noutdev=" << s.midiOutput << "\n";
  const std::string bytes = text.str();
  std::error_code writeError;
  if (!ReplaceLinkedFileAtomically(SettingsPath(home), reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                   &writeError)) {
    error = writeError.message();
    return false;
  }
  return true;
}

}  // namespace iplug
