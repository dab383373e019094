#include "platform/app/Settings.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace iplug {
namespace {

constexpr std::size_t kLongestLine = 4096;

std::string Trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

bool ParseInt(const std::string& text, int min, int max, int& out) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || v < min || v > max) return false;
  out = static_cast<int>(v);
  return true;
}

bool IsDriverName(const std::string& v) { return v == "alsa" || v == "pulse" || v == "jack" || v == "null"; }

// Applies one key of a section; false when the key is unknown or its value is bad.
bool Apply(const std::string& section, const std::string& key, const std::string& value, AppSettings& s) {
  if (section == "audio") {
    if (key == "driver") return IsDriverName(value) && (s.audioDriver = value, true);
    if (key == "indev") return s.inputDevice = value, true;
    if (key == "outdev") return s.outputDevice = value, true;
    if (key == "infirst") return ParseInt(value, 0, 255, s.inputFirstChannel);
    if (key == "outfirst") return ParseInt(value, 0, 255, s.outputFirstChannel);
    if (key == "sr") return ParseInt(value, 8000, 384000, s.sampleRate);
    if (key == "buffer") return ParseInt(value, 16, 8192, s.bufferFrames);
  } else if (section == "midi") {
    if (key == "indev") return !value.empty() && (s.midiInput = value, true);
    if (key == "outdev") return !value.empty() && (s.midiOutput = value, true);
  }
  return false;
}

}  // namespace

std::optional<std::string> SettingsPath(const char* home) {
  if (!home || !*home) return std::nullopt;
  char folder[4096];
  std::snprintf(folder, sizeof folder, "%s/Library/Application Support/%s/", home, "Vantrel");
  return std::string(folder) + "settings.ini";
}

AppSettings LoadSettings(const std::string& path, std::string& warnings) {
  AppSettings s;
  std::ifstream in(path);
  if (!in) return s;
  std::string section, line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    if (line.size() > kLongestLine) {
      warnings += "settings.ini:" + std::to_string(lineNo) + ": line too long, ignored\n";
      continue;
    }
    line = Trim(line);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line.front() == '[' && line.back() == ']') {
      section = line.substr(1, line.size() - 2);
      continue;
    }
    const auto eq = line.find('=');
    if (eq == std::string::npos ||
        !Apply(section, Trim(line.substr(0, eq)), Trim(line.substr(eq + 1)), s)) {
      warnings += "settings.ini:" + std::to_string(lineNo) + ": ignored \"" + line + "\"\n";
    }
  }
  return s;
}

bool SaveSettings(const std::string& path, const AppSettings& s) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  if (ec) return false;
  std::ostringstream text;
  text << "[audio]\ndriver=" << s.audioDriver << "\nindev=" << s.inputDevice << "\noutdev=" << s.outputDevice
       << "\ninfirst=" << s.inputFirstChannel << "\noutfirst=" << s.outputFirstChannel << "\nsr=" << s.sampleRate
       << "\nbuffer=" << s.bufferFrames << "\n\n[midi]\nindev=" << s.midiInput << "\noutdev=" << s.midiOutput
       << "\n";
  const std::string temp = path + ".writing";
  {
    std::ofstream out(temp, std::ios::trunc);
    out << text.str();
    out.close();
    if (!out) {
      fs::remove(temp, ec);
      return false;
    }
  }
  fs::rename(temp, path, ec);
  if (!ec) return true;
  fs::remove(temp, ec);
  return false;
}

}  // namespace iplug
