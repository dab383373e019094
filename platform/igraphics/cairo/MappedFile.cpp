/*
 * Opens a file, maps its whole length and unmaps it when the last shared_ptr goes.
 */
#include "platform/igraphics/cairo/MappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace iplug::igraphics {

std::shared_ptr<MappedFile> MappedFile::Open(const std::string& path) {
  // O_NONBLOCK keeps the open from hanging on a FIFO without a writer; the S_ISREG test then turns
  // such a path away.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return nullptr;
  struct stat info {};
  void* data = MAP_FAILED;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
    data = mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ | PROT_WRITE, MAP_PRIVATE, fd, 0);
  ::close(fd);  // the mapping keeps the file
  if (data == MAP_FAILED) return nullptr;
  return std::shared_ptr<MappedFile>(
      new MappedFile(static_cast<unsigned char*>(data), static_cast<size_t>(info.st_size)));
}

MappedFile::~MappedFile() { munmap(mData, mSize); }

}  // namespace iplug::igraphics
