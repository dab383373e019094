#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace iplug {

// Reading and replacing the small files a user hands to the plug-in (saved states, presets).
// Both run on the main thread, so neither may block on a FIFO, a device or a huge file.

enum class FileReadStatus {
  kOk,
  kCannotOpen,      // missing, unreadable, or vanished between the checks
  kNotRegularFile,  // a directory, FIFO, socket or device (after following links)
  kTooLarge,        // refused from its size, without reading it
  kReadError,
};

struct FileReadResult {
  FileReadStatus status = FileReadStatus::kCannotOpen;
  std::vector<uint8_t> bytes;  // the whole file when status is kOk
};

// Reads a whole regular file of at most maxBytes. Links are followed; anything that is not a
// regular file is refused before it is opened, and the open itself cannot block (in case the
// file was swapped for a FIFO in between).
FileReadResult ReadRegularFile(const std::string& path, size_t maxBytes);

// A short lower-case phrase for messages, e.g. "is not a regular file".
const char* DescribeFileRead(FileReadStatus status);

// Puts bytes at path so that a reader sees either the old file whole or the new one whole: they
// go to path + ".writing" in the same folder (never through a link planted there), are synced
// to disk, and the checked file is then renamed over path. On any failure the old file is left
// as it was, the temporary file is removed, and the result is false.
bool ReplaceFileAtomically(const std::string& path, const uint8_t* bytes, size_t size);

// Appended to the target's name while it is being written.
inline constexpr const char* kWritingSuffix = ".writing";

}  // namespace iplug
