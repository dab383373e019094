#include "platform/iplug/SafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace iplug {
namespace {

FileReadResult Refused(FileReadStatus status) {
  FileReadResult result;
  result.status = status;
  return result;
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

}  // namespace

FileReadResult ReadRegularFile(const std::string& path, size_t maxBytes) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return Refused(FileReadStatus::kCannotOpen);
  if (const FileReadStatus judged = Judge(info, maxBytes); judged != FileReadStatus::kOk) return Refused(judged);

  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.Get() < 0) return Refused(FileReadStatus::kCannotOpen);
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
      return "was read";
    case FileReadStatus::kCannotOpen:
      return "cannot be opened";
    case FileReadStatus::kNotRegularFile:
      return "is not a regular file";
    case FileReadStatus::kTooLarge:
      return "is too large";
    case FileReadStatus::kReadError:
      return "cannot be read";
  }
  return "cannot be read";
}

bool ReplaceFileAtomically(const std::string& path, const uint8_t* bytes, size_t size) {
  const std::string temp = path + kWritingSuffix;
  // O_NOFOLLOW: a link planted under the temporary name must not redirect the write;
  // O_NONBLOCK: nor may a FIFO planted there stall the main thread.
  FileDescriptor file(
      ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644));
  if (file.Get() < 0) return false;

  struct stat info {};
  bool ok = ::fstat(file.Get(), &info) == 0 && S_ISREG(info.st_mode) && WriteAll(file.Get(), bytes, size) &&
            ::fsync(file.Get()) == 0;
  ok = file.Close() && ok;
  if (ok && ::rename(temp.c_str(), path.c_str()) == 0) return true;
  ::unlink(temp.c_str());
  return false;
}

}  // namespace iplug
