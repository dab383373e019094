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

bool readAll(int fd, bool isPipe, std::string& text) {
  char buffer[65536];
  for (;;) {
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count > 0) {
      text.append(buffer, static_cast<std::size_t>(count));
      if (text.size() > kMaxScriptBytes) return false;
      continue;
    }
    // A pipe that ends before its first byte had no writer: nothing was sent, not an empty script.
    if (count == 0) return !isPipe || !text.empty();
    if (errno == EINTR) continue;
    if (errno != EAGAIN) return false;
    pollfd ready{fd, POLLIN, 0};
    const int polled = ::poll(&ready, 1, kPipeWaitMs);
    if (polled == 0 || (polled < 0 && errno != EINTR)) return false;
  }
}

}  // namespace

bool readScriptFile(const std::filesystem::path& path, std::string& text) {
  // Non-blocking, so opening a FIFO nobody writes to returns at once instead of hanging the app.
  const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (file.fd < 0) return false;
  struct stat status {};
  if (::fstat(file.fd, &status) != 0) return false;
  const bool isPipe = S_ISFIFO(status.st_mode);
  if (!isPipe && !S_ISREG(status.st_mode)) return false;
  if (!isPipe && static_cast<unsigned long long>(status.st_size) > kMaxScriptBytes) return false;
  std::string read;
  if (!readAll(file.fd, isPipe, read)) return false;
  text = std::move(read);
  return true;
}

}  // namespace qhui
