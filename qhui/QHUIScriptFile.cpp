#include "qhui/QHUIScriptFile.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace qhui {
namespace {

// How long a pipe's writer may keep the main thread waiting between two pieces of the script.
constexpr int kPipeWaitMs = 1000;

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd(fd) {}
  ~FileDescriptor() {
    if (fd >= 0) ::close(fd);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  const int fd;
};

constexpr char kCannotBeRead[] = "cannot be read";
constexpr char kTooLarge[] = "too large";

const char* openFailure(int error) {
  if (error == ENOENT || error == ENOTDIR) return "no such file";
  if (error == EACCES || error == EPERM) return "permission denied";
  return "cannot be opened";
}

// Null when the whole script was read, else why not.
const char* readAll(int fd, bool isPipe, std::string& text) {
  char buffer[65536];
  for (;;) {
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count > 0) {
      text.append(buffer, static_cast<std::size_t>(count));
      if (text.size() > kMaxScriptBytes) return kTooLarge;
      continue;
    }
    // A pipe that ends before its first byte had no writer: nothing was sent, not an empty script.
    if (count == 0) return !isPipe || !text.empty() ? nullptr : kCannotBeRead;
    if (errno == EINTR) continue;
    if (errno != EAGAIN) return kCannotBeRead;
    pollfd ready{fd, POLLIN, 0};
    const int polled = ::poll(&ready, 1, kPipeWaitMs);
    if (polled == 0 || (polled < 0 && errno != EINTR)) return kCannotBeRead;
  }
}

bool refuse(std::string& why, const char* reason) {
  why = reason;
  return false;
}

}  // namespace

bool readScriptFile(const std::filesystem::path& path, std::string& text, std::string& why) {
  // Non-blocking, so opening a FIFO nobody writes to returns at once instead of hanging the app.
  const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (file.fd < 0) return refuse(why, openFailure(errno));
  struct stat status {};
  if (::fstat(file.fd, &status) != 0) return refuse(why, kCannotBeRead);
  const bool isPipe = S_ISFIFO(status.st_mode);
  if (!isPipe && !S_ISREG(status.st_mode)) return refuse(why, "not a regular file");
  if (!isPipe && static_cast<unsigned long long>(status.st_size) > kMaxScriptBytes) return refuse(why, kTooLarge);
  std::string read;
  if (const char* failure = readAll(file.fd, isPipe, read)) return refuse(why, failure);
  text = std::move(read);
  return true;
}

}  // namespace qhui
