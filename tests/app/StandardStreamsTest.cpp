// The process-wide preparation runs in a child, which reports each finding by its exit status.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/app/StandardStreams.h"

namespace {

enum Finding { kAllWell, kNotDevNull, kWrongMode, kStillKilledByPipe, kNoBrokenPipeError };

bool IsDevNull(int fd) {
  struct stat stream {};
  struct stat null {};
  return fstat(fd, &stream) == 0 && stat("/dev/null", &null) == 0 && stream.st_rdev == null.st_rdev &&
         S_ISCHR(stream.st_mode);
}

// In the child: the closed streams, what they became, and a write into a pipe nobody reads.
Finding PrepareWithClosed(const std::initializer_list<int>& closed) {
  for (int fd : closed) close(fd);
  iplug::PrepareStandardStreams();
  for (int fd : closed) {
    if (!IsDevNull(fd)) return kNotDevNull;
    const int mode = fcntl(fd, F_GETFL) & O_ACCMODE;
    if (mode != (fd == STDIN_FILENO ? O_RDONLY : O_WRONLY)) return kWrongMode;
  }
  int ends[2];
  if (pipe(ends) != 0) return kNoBrokenPipeError;
  close(ends[0]);
  // Killed here by SIGPIPE unless it is ignored; the parent sees the signal.
  const bool failedWithEpipe = write(ends[1], "x", 1) == -1 && errno == EPIPE;
  return failedWithEpipe ? kAllWell : kNoBrokenPipeError;
}

TEST(StandardStreams, ClosedStreamsOpenOnDevNullAndABrokenPipeOnlyFailsTheWrite) {
  const std::initializer_list<int> cases[] = {
      {STDOUT_FILENO}, {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}, {STDERR_FILENO}, {STDIN_FILENO, STDERR_FILENO}};
  for (const auto& closed : cases) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(PrepareWithClosed(closed));
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_FALSE(WIFSIGNALED(status)) << "killed by signal " << WTERMSIG(status) << " with " << closed.size()
                                      << " closed";
    EXPECT_EQ(WEXITSTATUS(status), kAllWell) << "first closed: " << *closed.begin();
  }
}

}  // namespace
