#pragma once
#include <pmmintrin.h>
#include <xmmintrin.h>

namespace fe {

// Flush-to-zero and denormals-are-zero on the calling thread for the guard's lifetime, so that
// decaying filter states never fall into slow denormal arithmetic; the thread's previous mode
// comes back when the guard ends, whoever called us keeps theirs.
class ScopedFlushToZero {
 public:
  static constexpr unsigned kModeBits = _MM_FLUSH_ZERO_ON | _MM_DENORMALS_ZERO_ON;

  // `flush` false clears both modes instead, as a host that never sets them would run us.
  explicit ScopedFlushToZero(bool flush = true) : saved(_mm_getcsr()) {
    _mm_setcsr(flush ? saved | kModeBits : saved & ~kModeBits);
  }
  ~ScopedFlushToZero() { _mm_setcsr(saved); }
  ScopedFlushToZero(const ScopedFlushToZero&) = delete;
  ScopedFlushToZero& operator=(const ScopedFlushToZero&) = delete;

 private:
  unsigned saved;
};

}  // namespace fe
