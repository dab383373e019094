#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <system_error>
#include <vector>

namespace iplug {

// Reading and replacing the small files of the app (settings, saved states, presets, captures).
// Both run on the main thread, so neither may block on a FIFO, a device or a huge file.

enum class FileReadStatus {
  kOk,
  kMissing,         // nothing at that path, or a link to nothing
  kNoPermission,    // the user may not read it (or not search a folder on its way)
  kCannotOpen,      // any other reason it cannot be opened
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

// A short lower-case phrase for messages, e.g. "not a regular file".
const char* DescribeFileRead(FileReadStatus status);

// Puts bytes at path so that a reader sees either the old file whole or the new one whole, and
// every file the app writes goes through here. The bytes go to a temporary file of a unique name
// in the same folder (created exclusively, never through a link), are synced to disk, and the
// file is renamed over path; the folder is synced after. Whatever sits at any other name cannot
// redirect or stall it, and two processes saving the same path at once both succeed (the later
// rename wins). Temporary files that a killed save left in the folder are removed first. A
// regular file already at path keeps its permission bits (a private file stays private); a link
// there is replaced, never written through. On any failure the old file is left as it was, no
// temporary file stays, the result is false and error (when given) says why.
bool ReplaceFileAtomically(const std::string& path, const uint8_t* bytes, size_t size,
                           std::error_code* error = nullptr);

// The same for a file the user may keep elsewhere behind a symbolic link of their own (a
// settings file kept with their other dotfiles): a link at path is resolved once, to the end of
// its chain, and the file it ends at is replaced as above, beside itself; the link stays.
bool ReplaceLinkedFileAtomically(const std::string& path, const uint8_t* bytes, size_t size,
                                 std::error_code* error = nullptr);

// Ends the name of every temporary file of ReplaceFileAtomically.
inline constexpr const char* kWritingSuffix = ".writing";

}  // namespace iplug
