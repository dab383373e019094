/*
 * Finds, names, checks, reads and writes preset files. A listing takes files by extension and
 * access alone and does not open them, so a listed file can still be refused when it is read.
 * Reading loads the whole file, checks its framing and only then touches the caller's chunk. A
 * save runs its chosen path through PresetFileTarget, makes the folder if needed and writes the
 * chunk. Failures come back as results, and the error_code overloads keep the file system calls
 * from throwing for them.
 */
#include "plugin/presets/PresetFiles.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/iplug/FileNames.h"
#include "platform/iplug/SafeFile.h"
#include "platform/iplug/UserHome.h"
#include "plugin/Vantrel.h"

namespace fs = std::filesystem;

const char* const kPresetExtension = ".tlpreset";

namespace {

constexpr const char* kPresetFolderBelowHome = "Library/Application Support/Quill Harbor/Tawny Lark/Presets";
constexpr size_t kTagBytes = sizeof(Vantrel::kStateTag);
constexpr size_t kValueBytes = sizeof(double);
// The smallest file is the tag and one value: 4 + 8 = 12 bytes.
constexpr size_t kMinPresetFileBytes = kTagBytes + kValueBytes;

bool KeptInFileName(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' || c == '-' || c == '_';
}

// The listing and PresetStem judge a name by the same rule, so whatever is listed has a stem.
bool HasPresetExtension(const fs::path& path) { return path.extension() == kPresetExtension; }

bool IsListablePresetFile(const fs::directory_entry& entry) {
  std::error_code ec;
  return HasPresetExtension(entry.path()) && entry.is_regular_file(ec) && !ec &&
         ::access(entry.path().c_str(), R_OK) == 0;
}

}  // namespace

std::string UserPresetDir() {
  const std::optional<std::string> home = iplug::UsableHome();
  if (!home) return {};
  return *home + "/" + kPresetFolderBelowHome;
}

bool CreateUserPresetDir() {
  const std::optional<std::string> home = iplug::UsableHome();
  std::error_code ignored;
  return home && iplug::CreateFoldersBelow(*home, kPresetFolderBelowHome, ignored);
}

std::string PresetStem(const char* path) {
  if (!path) return {};
  return fs::path(path).stem().string();
}

// Replacement works byte by byte, so a character that takes two bytes in UTF-8 becomes two dashes;
// "Bass/Lead" gives "Bass-Lead.tlpreset".
std::string PresetFileName(const std::string& name) {
  std::string fileName = name;
  std::replace_if(
      fileName.begin(), fileName.end(), [](char c) { return !KeptInFileName(static_cast<unsigned char>(c)); }, '-');
  return fileName + kPresetExtension;
}

std::vector<std::string> ListPresetFiles(const std::string& folder, bool& listed) {
  listed = true;
  std::vector<std::string> files;
  std::error_code ec;
  // Only a missing folder ends here as listed. Other status errors fall through to the iterator,
  // which meets the problem itself and reports it in ec.
  if (folder.empty() || fs::status(folder, ec).type() == fs::file_type::not_found) return files;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (IsListablePresetFile(*it)) files.push_back(it->path().string());
  // An error part way through drops the names already gathered, so a caller never takes a partial
  // list for a full one.
  if (ec) {
    listed = false;
    files.clear();
  }
  // std::string compares as unsigned bytes, so names in any script sort the same everywhere.
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<std::string> ListPresetFiles(const std::string& folder) {
  bool ignored = true;
  return ListPresetFiles(folder, ignored);
}

const char* PresetFramingRefusal(const uint8_t* bytes, size_t size) {
  if (size < kMinPresetFileBytes) return "not a preset file (smaller than 12 bytes)";
  if (size > kMaxPresetFileBytes) return "too large";
  // The remainder test covers tag and whole values at once: 340 bytes are 4 + 42 * 8, and 340 % 8
  // is 4. The size limit itself is a multiple of 8, so the largest size that passes is 65532.
  if (size % kValueBytes != kTagBytes) return "not a preset file (its size is not 4 plus a multiple of 8 bytes)";
  uint32_t tag = 0;
  // Copied rather than read through a cast pointer, since bytes need not be aligned for a
  // uint32_t. The tag is compared in the machine's own byte order.
  std::memcpy(&tag, bytes, kTagBytes);
  if (tag != Vantrel::kStateTag) return "not a preset file (it does not start with the preset tag)";
  return nullptr;
}

bool IsPresetFileFraming(const uint8_t* bytes, size_t size) { return !PresetFramingRefusal(bytes, size); }

bool ReadPresetFile(const std::string& path, iplug::IByteChunk& chunk, std::string& refusal) {
  const iplug::FileReadResult file = iplug::ReadRegularFile(path, kMaxPresetFileBytes);
  if (file.status != iplug::FileReadStatus::kOk) {
    refusal = iplug::DescribeFileRead(file.status);
    return false;
  }
  if (const char* framing = PresetFramingRefusal(file.bytes.data(), file.bytes.size())) {
    refusal = framing;
    return false;
  }
  chunk.Clear();
  // The framing check has capped the size at 65536, so the cast to int cannot overflow.
  chunk.PutBytes(file.bytes.data(), static_cast<int>(file.bytes.size()));
  return true;
}

bool ReadPresetFile(const std::string& path, iplug::IByteChunk& chunk) {
  std::string ignored;
  return ReadPresetFile(path, chunk, ignored);
}

std::string PresetFileTarget(const std::string& path) {
  std::string target = iplug::FitFileName(path, kPresetExtension);
  // Checked after the fitting, on the name that will really be used. A bare ".tlpreset" counts as
  // a stem without an extension, so it gives an empty result too.
  return HasPresetExtension(target) ? target : std::string();
}

bool WritePresetFile(const std::string& path, const iplug::IByteChunk& chunk) {
  return iplug::ReplaceFileAtomically(path, chunk.GetData(), static_cast<size_t>(chunk.Size()));
}
