#pragma once

#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

namespace iplug {

// A growable byte buffer for state and presets. Values are stored in the machine's byte order,
// which must be little-endian so that saved state reads back on every build.
static_assert(std::endian::native == std::endian::little, "state chunks are little-endian");

class IByteChunk {
 public:
  int Size() const { return static_cast<int>(mBytes.size()); }
  const uint8_t* GetData() const { return mBytes.data(); }
  uint8_t* GetData() { return mBytes.data(); }
  // A negative size empties the chunk.
  void Resize(int size) { mBytes.resize(size > 0 ? static_cast<size_t>(size) : 0u); }
  void Clear() { mBytes.clear(); }

  // Appends n bytes; returns the new size, or -1 (nothing appended) for a negative count or a
  // size past the int range.
  int PutBytes(const void* data, int n) {
    if (n < 0 || static_cast<int64_t>(mBytes.size()) + n > INT_MAX) return -1;
    const size_t oldSize = mBytes.size();
    mBytes.resize(oldSize + static_cast<size_t>(n));
    if (n > 0) std::memcpy(mBytes.data() + oldSize, data, static_cast<size_t>(n));
    return Size();
  }

  template <typename T>
  int Put(const T* value) {
    static_assert(std::is_arithmetic_v<T>);
    return PutBytes(value, static_cast<int>(sizeof(T)));
  }

  // Copies n bytes from startPos; returns the position after them, or -1 (nothing copied) when
  // startPos is negative or the bytes would run past the end.
  int GetBytes(void* data, int n, int startPos) const {
    if (startPos < 0 || n < 0 || static_cast<int64_t>(startPos) + n > static_cast<int64_t>(mBytes.size())) return -1;
    if (n > 0) std::memcpy(data, mBytes.data() + startPos, static_cast<size_t>(n));
    return startPos + n;
  }

  template <typename T>
  int Get(T* value, int startPos) const {
    static_assert(std::is_arithmetic_v<T>);
    return GetBytes(value, static_cast<int>(sizeof(T)), startPos);
  }

 private:
  std::vector<uint8_t> mBytes;
};

}  // namespace iplug
