#pragma once
#include <string>
#include <vector>

#include "platform/iplug/IByteChunk.h"

// The user's preset files: one state chunk each, in a folder under HOME. Main thread only;
// nothing here throws, every failure is a result.

// ".tlpreset", the extension of a user preset file.
extern const char* const kPresetExtension;
// The largest preset file accepted; a written one is 340 bytes.
inline constexpr size_t kMaxPresetFileBytes = 65536;

// The folder of the user's preset files, or an empty text when HOME is not usable (see
// iplug::UsableHome): the editor then neither lists nor saves user presets.
std::string UserPresetDir();

// Creates the user preset folder and the folders above it up to HOME (never HOME itself); false
// when HOME is not usable or the folder cannot be made.
bool CreateUserPresetDir();

// The file name of path without its folder and its last extension; empty for no path.
std::string PresetStem(const char* path);

// The proposed file name for a preset shown as name: every byte other than an ASCII letter or
// digit, a space, "-" or "_" becomes "-", then the extension.
std::string PresetFileName(const std::string& name);

// Full paths of the readable regular files (links followed) in folder whose extension is exactly
// ".tlpreset", sorted byte-wise. Empty when the folder is missing, is not a folder or cannot be
// listed.
std::vector<std::string> ListPresetFiles(const std::string& folder);
// The same, saying whether the folder could be listed: false when something is at folder that
// cannot be listed (a folder the user may not read, a file), true when it is listed or missing.
std::vector<std::string> ListPresetFiles(const std::string& folder, bool& listed);

// Whether bytes have the framing of a preset file: 12 to 65536 bytes, the tag and whole values.
bool IsPresetFileFraming(const uint8_t* bytes, size_t size);
// Which rule of that framing bytes break, as a message phrase such as "not a preset file
// (smaller than 12 bytes)"; null when they keep them all.
const char* PresetFramingRefusal(const uint8_t* bytes, size_t size);

// Reads the preset file at path into chunk (replacing its content). False, with chunk left
// unchanged, for anything but a readable regular file with the framing of a preset file.
bool ReadPresetFile(const std::string& path, iplug::IByteChunk& chunk);
// The same, saying why a file is refused: "no such file", "permission denied", "not a regular
// file", "too large" or the framing rule it breaks.
bool ReadPresetFile(const std::string& path, iplug::IByteChunk& chunk, std::string& refusal);

// Where a save chosen as path goes: its file name cut to what the file system takes, keeping the
// extension. Empty when the file would never be listed (no ".tlpreset", or nothing before it).
std::string PresetFileTarget(const std::string& path);

// Writes chunk to path atomically (see iplug::ReplaceFileAtomically); false when it failed.
bool WritePresetFile(const std::string& path, const iplug::IByteChunk& chunk);
