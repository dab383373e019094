#include "platform/app/StandardStreams.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>

namespace iplug {
namespace {

constexpr int kStandardStreams = 3;  // input, output, error: descriptors 0, 1 and 2

bool IsOpen(int fd) { return fcntl(fd, F_GETFD) != -1; }

}  // namespace

void PrepareStandardStreams() {
  // open() takes the lowest free number, so the closed streams are filled in order.
  for (int fd = 0; fd < kStandardStreams; ++fd)
    if (!IsOpen(fd)) open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
  std::signal(SIGPIPE, SIG_IGN);
}

}  // namespace iplug
