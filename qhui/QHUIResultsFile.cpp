/*
 * Prepares a results folder, clears what an earlier run recorded there and appends result lines to
 * a newly created file. The constructor runs open, which pins the folder with a descriptor and
 * does the clearing and creating relative to it. The two descriptors are the shared state: once fd
 * is -1, after a failed open, a failed write or a close, write does nothing. Failures go to
 * standard error through tell and are not returned to the caller.
 */
#include "qhui/QHUIResultsFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <sstream>
#include <system_error>
#include <vector>

#include "qhui/QHUIText.h"

namespace qhui {
namespace {

constexpr char kResultsName[] = "results.jsonl";
constexpr char kCaptureSuffix[] = ".png";
constexpr mode_t kNewFileMode = 0644;
// Far more than the results of the longest script; a larger file is removed unread, and the
// captures it may list stay.
constexpr off_t kLargestResultsRead = 16 << 20;

std::string reasonOf(int error) {
  std::string reason = std::generic_category().message(error);
  // The cast matters because tolower is undefined for a negative char. The first letter is lowered
  // since the reason follows a colon in the report.
  if (!reason.empty()) reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
  return reason;
}

bool isRegularFile(int folder, const std::string& name) {
  struct stat info {};
  // A symbolic link is judged as itself, so a link to a regular file gives false.
  return ::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode);
}

std::string readRegularFile(int folder, const char* name) {
  // O_NONBLOCK keeps the open from hanging on a named pipe. The type is checked afterwards on the
  // open descriptor, so the check and the read concern the same file.
  const int fd = ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return {};
  struct stat info {};
  std::string text;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= kLargestResultsRead) {
    text.resize(static_cast<std::size_t>(info.st_size));
    const ssize_t got = ::read(fd, text.data(), text.size());
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  }
  ::close(fd);
  return text;
}

// A shot step's capture as its results line names it: [A-Za-z0-9._-]+ ending in ".png", so it
// can only name a file in the folder itself.
bool captureName(const std::string& name) {
  const std::string suffix = kCaptureSuffix;
  if (name.size() <= suffix.size() || !name.ends_with(suffix)) return false;
  for (const char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-') return false;
  return true;
}

// The captures an earlier run's results lines record as taken.
std::vector<std::string> capturesListed(const std::string& results) {
  static const std::string shotStep = "\"step\":\"shot ";
  static const std::string taken = "\"ok\":true,";
  static const std::string detail = "\"detail\":\"";
  std::vector<std::string> names;
  std::istringstream lines(results);
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t at = line.find(detail);
    if (line.find(shotStep) == std::string::npos || line.find(taken) == std::string::npos || at == std::string::npos)
      continue;
    // In a line with "step":"shot main", "ok":true and "detail":"main.png", from lands on the m
    // and to on the closing quote, giving main.png. A skipped shot has "ok":null and is passed
    // over.
    const std::size_t from = at + detail.size();
    const std::size_t to = line.find('"', from);
    if (to != std::string::npos && captureName(line.substr(from, to - from)))
      names.push_back(line.substr(from, to - from));
  }
  return names;
}

// Removes the earlier run's results file and the captures it lists, if they are regular files.
void clearEarlierRun(int folder) {
  if (!isRegularFile(folder, kResultsName)) return;
  // The list has to be read before the results file is removed, since it is what tells this
  // driver's captures from other files in the folder.
  for (const std::string& name : capturesListed(readRegularFile(folder, kResultsName)))
    if (isRegularFile(folder, name)) ::unlinkat(folder, name.c_str(), 0);
  ::unlinkat(folder, kResultsName, 0);
}

bool writeAll(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, bytes, size);
    // A signal arrived before anything was written, so the same bytes are tried again. A partial
    // write instead moves the pointer on and loops for the rest.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      // A write of zero bytes sets no errno, yet the caller builds its message from errno.
      if (written == 0) errno = EIO;
      return false;
    }
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

ResultsFile::ResultsFile(const std::filesystem::path& where) : folder(where) {
  // A failure after the folder was opened would otherwise hold its descriptor for the object's
  // whole life.
  if (!open()) close();
}

ResultsFile::~ResultsFile() { close(); }

bool ResultsFile::open() {
  std::error_code ignored;  // the open below says why a folder is missing
  std::filesystem::create_directories(folder, ignored);
  folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0) {
    tell(reasonOf(errno));
    return false;
  }
  clearEarlierRun(folderFd);
  struct stat info {};
  if (::fstatat(folderFd, kResultsName, &info, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(info.st_mode)) {
    tell(std::string(kResultsName) + " there is not a regular file, left as it is");
    return false;
  }
  // O_EXCL refuses an existing entry, so a file that could not be cleared above is reported here
  // rather than appended to or truncated.
  fd = ::openat(folderFd, kResultsName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, kNewFileMode);
  if (fd < 0) {
    tell("cannot create " + std::string(kResultsName) + ": " + reasonOf(errno));
    return false;
  }
  return true;
}

void ResultsFile::write(const std::string& line) {
  if (fd < 0) return;
  if (writeAll(fd, line.data(), line.size())) return;
  tell("cannot write " + std::string(kResultsName) + ": " + reasonOf(errno));
  close();
}

void ResultsFile::close() {
  if (fd >= 0) ::close(fd);
  if (folderFd >= 0) ::close(folderFd);
  // Resetting both makes a repeated close harmless, such as the destructor's after an explicit
  // one; a stale number could by then belong to another open file.
  fd = folderFd = -1;
}

void ResultsFile::tell(const std::string& reason) {
  std::fprintf(stderr, "ui script: results not written to %s: %s\n", jsonString(folder.string()).c_str(),
               reason.c_str());
}

}  // namespace qhui
