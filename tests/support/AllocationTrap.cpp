/*
 * Routes the global new operators through one function that counts the calls made on a thread
 * while a trap is alive on it. Depth and count are per thread, so other threads neither add to the
 * count nor need a lock. The memory comes from malloc or aligned_alloc, which is why every delete
 * form here is a plain free.
 */
#include "tests/support/AllocationTrap.h"

#include <cstdlib>
#include <new>

namespace {
thread_local int trapDepth = 0;
thread_local std::size_t trappedAllocations = 0;

void* CountedAlloc(std::size_t size, std::size_t align) {
  if (trapDepth > 0) ++trappedAllocations;
  // malloc(0) may return null, which would be taken for exhausted memory below.
  if (size == 0) size = 1;
  // aligned_alloc gets a size rounded up to a multiple of align: 100 bytes at 64 become 128.
  void* p = align > alignof(std::max_align_t) ? std::aligned_alloc(align, (size + align - 1) / align * align)
                                              : std::malloc(size);
  if (!p) throw std::bad_alloc();
  return p;
}
}  // namespace

namespace test_support {
AllocationTrap::AllocationTrap() {
  // Only the outermost trap clears the count, so a nested one also reports what was counted before
  // it.
  if (trapDepth++ == 0) trappedAllocations = 0;
}
AllocationTrap::~AllocationTrap() { --trapDepth; }
std::size_t AllocationTrap::Count() const { return trappedAllocations; }
}  // namespace test_support

// Replacing the global operators lets the trap see every allocation, including
// those made inside the standard library.
void* operator new(std::size_t size) { return CountedAlloc(size, 0); }
void* operator new[](std::size_t size) { return CountedAlloc(size, 0); }
void* operator new(std::size_t size, std::align_val_t align) {
  return CountedAlloc(size, static_cast<std::size_t>(align));
}
void* operator new[](std::size_t size, std::align_val_t align) {
  return CountedAlloc(size, static_cast<std::size_t>(align));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  // A nothrow form must not let bad_alloc out, so failure becomes a null pointer.
  try {
    return CountedAlloc(size, 0);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return CountedAlloc(size, 0);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
