#include "platform/iplug/SafeFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <random>
#include <string_view>
#include <utility>

namespace iplug {
namespace {

FileReadResult Refused(FileReadStatus status) {
  FileReadResult result;
  result.status = status;
  return result;
}

FileReadStatus OpenFailure(int error) {
  if (error == ENOENT || error == ENOTDIR) return FileReadStatus::kMissing;
  if (error == EACCES || error == EPERM) return FileReadStatus::kNoPermission;
  return FileReadStatus::kCannotOpen;
}

// What the file is, judged before reading a byte of it.
FileReadStatus Judge(const struct stat& info, size_t maxBytes) {
  if (!S_ISREG(info.st_mode)) return FileReadStatus::kNotRegularFile;
  if (static_cast<uintmax_t>(info.st_size) > maxBytes) return FileReadStatus::kTooLarge;
  return FileReadStatus::kOk;
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : mFd(fd) {}
  ~FileDescriptor() {
    if (mFd >= 0) ::close(mFd);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int Get() const { return mFd; }
  // Closes now and reports whether the close succeeded (a deferred write error shows up here).
  bool Close() {
    const int fd = mFd;
    mFd = -1;
    return ::close(fd) == 0;
  }

 private:
  int mFd;
};

bool WriteAll(int fd, const uint8_t* bytes, size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

// Writes every byte, syncs them to disk and closes the file, checking each step; false with errno
// set by the first step that failed.
bool WriteSyncAndClose(FileDescriptor& file, const uint8_t* bytes, size_t size) {
  const bool synced = WriteAll(file.Get(), bytes, size) && ::fsync(file.Get()) == 0;
  const int syncErrno = errno;
  const bool closed = file.Close();
  if (!synced) errno = syncErrno;
  return synced && closed;
}

// Reads until the end of the file or until buffer is full; -1 on an error.
ssize_t ReadUpTo(int fd, std::vector<uint8_t>& buffer) {
  size_t total = 0;
  while (total < buffer.size()) {
    const ssize_t got = ::read(fd, buffer.data() + total, buffer.size() - total);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    total += static_cast<size_t>(got);
  }
  return static_cast<ssize_t>(total);
}

// Our temporary files: a fixed prefix and suffix around random letters, short whatever the
// target's name, so that a long target never pushes it past the file system's name limit.
constexpr char kTemporaryPrefix[] = ".tl-";
constexpr size_t kTemporaryRandomChars = 12;
constexpr int kTemporaryAttempts = 16;
constexpr mode_t kNewFileMode = 0644;
constexpr mode_t kPermissionBits = 0777;
// As many links in a row as the kernel follows in one path.
constexpr int kMostLinksInAChain = 40;

bool Fail(std::error_code& error) {
  error = std::error_code(errno, std::generic_category());
  return false;
}

std::pair<std::string, std::string> SplitPath(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

bool IsTemporaryName(std::string_view name) {
  constexpr size_t prefix = sizeof kTemporaryPrefix - 1;
  const std::string_view suffix = kWritingSuffix;
  return name.size() == prefix + kTemporaryRandomChars + suffix.size() && name.starts_with(kTemporaryPrefix) &&
         name.ends_with(suffix);
}

std::string RandomTemporaryName() {
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937_64 generator{std::random_device{}()};
  std::uniform_int_distribution<size_t> pick(0, sizeof kAlphabet - 2);
  std::string name = kTemporaryPrefix;
  for (size_t i = 0; i < kTemporaryRandomChars; ++i) name += kAlphabet[pick(generator)];
  return name + kWritingSuffix;
}

// A new temporary file in folder, open for writing and locked for as long as it stays open, or
// -1 with errno set. Created exclusively and never through a link; a name taken by anything at
// all (a planted link, FIFO or folder) is passed over for another.
int CreateTemporary(int folder, std::string& name) {
  for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
    name = RandomTemporaryName();
    const int fd =
        ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, kNewFileMode);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return -1;
    // Between the create and the lock a concurrent clean-up may have taken the file for a
    // crash's leftover and removed it: then it has no name any more, and another one is made.
    struct stat info {};
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &info) == 0 && info.st_nlink > 0) return fd;
    ::close(fd);
  }
  errno = EEXIST;
  return -1;
}

// Removes the temporary files that a save killed half-way left in folder. A live save holds a
// lock on its own, so whatever can be locked here was left by a process that is gone. Only
// regular files by our name pattern are touched; anything else is left where it is.
void RemoveStaleTemporaries(int folder) {
  const int listing = ::dup(folder);
  if (listing < 0) return;
  DIR* dir = ::fdopendir(listing);
  if (!dir) {
    ::close(listing);
    return;
  }
  ::rewinddir(dir);
  while (const dirent* entry = ::readdir(dir)) {
    if (!IsTemporaryName(entry->d_name)) continue;
    FileDescriptor file(::openat(folder, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat info {};
    if (file.Get() < 0 || ::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    if (::flock(file.Get(), LOCK_EX | LOCK_NB) != 0) continue;
    // Still the same file under that name (not swapped in between): then it goes.
    struct stat named {};
    if (::fstatat(folder, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_ino == info.st_ino &&
        named.st_dev == info.st_dev)
      ::unlinkat(folder, entry->d_name, 0);
  }
  ::closedir(dir);
}

// The permission bits of the regular file now at name, if there is one (a link is not followed).
bool ExistingPermissions(int folder, const std::string& name, mode_t& mode) {
  struct stat info {};
  if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) return false;
  mode = info.st_mode & kPermissionBits;
  return true;
}

// Where a chain of symbolic links at path ends (path itself when it is no link), or empty with
// errno set when a link cannot be read or the chain does not end.
std::string EndOfLinks(const std::string& path) {
  std::filesystem::path at = path;
  for (int hop = 0; hop < kMostLinksInAChain; ++hop) {
    struct stat info {};
    if (::lstat(at.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return at.string();
    std::error_code error;
    const std::filesystem::path target = std::filesystem::read_symlink(at, error);
    if (error) {
      errno = error.value();
      return {};
    }
    at = target.is_absolute() ? target : at.parent_path() / target;
  }
  errno = ELOOP;
  return {};
}

}  // namespace

FileReadResult ReadRegularFile(const std::string& path, size_t maxBytes) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return Refused(OpenFailure(errno));
  if (const FileReadStatus judged = Judge(info, maxBytes); judged != FileReadStatus::kOk) return Refused(judged);

  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.Get() < 0) return Refused(OpenFailure(errno));
  if (::fstat(file.Get(), &info) != 0) return Refused(FileReadStatus::kReadError);
  if (const FileReadStatus judged = Judge(info, maxBytes); judged != FileReadStatus::kOk) return Refused(judged);

  // One byte more than allowed, so that a file still growing past the limit is refused too.
  FileReadResult result;
  result.bytes.resize(maxBytes + 1);
  const ssize_t size = ReadUpTo(file.Get(), result.bytes);
  if (size < 0) return Refused(FileReadStatus::kReadError);
  if (static_cast<size_t>(size) > maxBytes) return Refused(FileReadStatus::kTooLarge);
  result.bytes.resize(static_cast<size_t>(size));
  result.status = FileReadStatus::kOk;
  return result;
}

const char* DescribeFileRead(FileReadStatus status) {
  switch (status) {
    case FileReadStatus::kOk:
      return "read";
    case FileReadStatus::kMissing:
      return "no such file";
    case FileReadStatus::kNoPermission:
      return "permission denied";
    case FileReadStatus::kCannotOpen:
      return "cannot be opened";
    case FileReadStatus::kNotRegularFile:
      return "not a regular file";
    case FileReadStatus::kTooLarge:
      return "too large";
    case FileReadStatus::kReadError:
      return "cannot be read";
  }
  return "cannot be read";
}

bool ReplaceFileAtomically(const std::string& path, const uint8_t* bytes, size_t size, std::error_code* error) {
  std::error_code ignored;
  std::error_code& failure = error ? *error : ignored;
  failure.clear();
  const auto [folderPath, name] = SplitPath(path);
  FileDescriptor folder(::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.Get() < 0) return Fail(failure);
  RemoveStaleTemporaries(folder.Get());

  std::string tempName;
  FileDescriptor file(CreateTemporary(folder.Get(), tempName));
  if (file.Get() < 0) return Fail(failure);
  mode_t keptMode = 0;
  const bool keepsMode = ExistingPermissions(folder.Get(), name, keptMode);
  // The lock belongs to the open file, so this second descriptor keeps it past the checked close
  // until the rename: a concurrent save's clean-up then sees a live temporary file all along.
  const FileDescriptor lockHolder(::dup(file.Get()));
  if (lockHolder.Get() < 0 || (keepsMode && ::fchmod(file.Get(), keptMode) != 0) ||
      !WriteSyncAndClose(file, bytes, size) ||
      ::renameat(folder.Get(), tempName.c_str(), folder.Get(), name.c_str()) != 0) {
    Fail(failure);
    ::unlinkat(folder.Get(), tempName.c_str(), 0);
    return false;
  }
  // The new name is in place; a folder that cannot be synced (some file systems refuse) does not
  // undo it, so this step's failure is not the save's.
  ::fsync(folder.Get());
  return true;
}

bool ReplaceLinkedFileAtomically(const std::string& path, const uint8_t* bytes, size_t size, std::error_code* error) {
  const std::string target = EndOfLinks(path);
  if (target.empty()) {
    if (error) *error = std::error_code(errno, std::generic_category());
    return false;
  }
  return ReplaceFileAtomically(target, bytes, size, error);
}

}  // namespace iplug
