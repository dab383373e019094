#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace iplug::igraphics {

// A regular file mapped into memory, private to this process: a page is read from the file
// when first touched, and a write (none is meant) would change only this process's copy.
// Nothing changes after Open, so it may be read from any thread.
class MappedFile {
 public:
  // Null when path is not a readable regular file or cannot be mapped (an empty file included).
  static std::shared_ptr<MappedFile> Open(const std::string& path);

  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  unsigned char* Data() const { return mData; }
  size_t Size() const { return mSize; }

 private:
  MappedFile(unsigned char* data, size_t size) : mData(data), mSize(size) {}

  unsigned char* mData;
  size_t mSize;
};

}  // namespace iplug::igraphics
