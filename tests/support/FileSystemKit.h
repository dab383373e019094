#pragma once
// What tests of file handling need: a temporary folder, HOME pointed at it, a FIFO that must not
// stall the caller, and a way to act as an ordinary user (CI runs as root, which ignores file
// permissions).
#include <fcntl.h>
#include <grp.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace test_support {

// A fresh folder under the system's temporary folder, removed with everything in it. Others may
// enter it, so that RunAsOrdinaryUser can reach what is inside.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tl-files-XXXXXX").string();
    if (mkdtemp(pattern.data())) {
      mPath = pattern;
      ::chmod(mPath.c_str(), 0755);
    }
  }
  ~TempFolder() {
    std::error_code ignored;
    if (mPath.empty()) return;
    // A folder made read-only by a test must become writable again to be emptied.
    for (auto it = std::filesystem::recursive_directory_iterator(mPath, ignored);
         !ignored && it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
      if (it->is_directory(ignored) && !it->is_symlink(ignored)) ::chmod(it->path().c_str(), 0755);
    std::filesystem::remove_all(mPath, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return mPath; }
  std::string operator/(const std::string& name) const { return (mPath / name).string(); }

 private:
  std::filesystem::path mPath;
};

// Sets HOME (or unsets it, for nullopt) for the life of the object.
class ScopedHome {
 public:
  explicit ScopedHome(const std::optional<std::string>& home) {
    if (const char* old = std::getenv("HOME")) mOld = old;
    if (home)
      ::setenv("HOME", home->c_str(), 1);
    else
      ::unsetenv("HOME");
  }
  ~ScopedHome() {
    if (mOld)
      ::setenv("HOME", mOld->c_str(), 1);
    else
      ::unsetenv("HOME");
  }
  ScopedHome(const ScopedHome&) = delete;
  ScopedHome& operator=(const ScopedHome&) = delete;

 private:
  std::optional<std::string> mOld;
};

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline bool MakeFifo(const std::string& path) { return ::mkfifo(path.c_str(), 0644) == 0; }

// Runs work and reports whether it finished within the limit. A call stuck opening or reading
// the FIFO at fifoPath is then freed by opening and closing the FIFO's other end, so a failing
// test ends instead of hanging.
inline bool FinishesWithin(std::chrono::milliseconds limit, const std::function<void()>& work,
                           const std::string& fifoPath) {
  auto done = std::async(std::launch::async, work);
  if (done.wait_for(limit) == std::future_status::ready) return true;
  while (done.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
    const int other = ::open(fifoPath.c_str(), O_RDWR | O_NONBLOCK);
    if (other >= 0) ::close(other);
  }
  return false;
}

// Runs check in a child process that, when this one is root, first becomes the unprivileged
// user "nobody"; true when check returned true there.
inline bool RunAsOrdinaryUser(const std::function<bool()>& check) {
  constexpr uid_t kNobody = 65534;
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
      ::_exit(2);
    ::_exit(check() ? 0 : 1);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace test_support
