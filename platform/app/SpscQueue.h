#pragma once
#include <array>
#include <atomic>
#include <cstddef>

namespace iplug {

// Single-producer single-consumer ring of fixed capacity. Push never blocks and drops the
// item when the ring is full: a MIDI thread must never stall, and the audio thread must
// never wait.
template <typename T, std::size_t Capacity>
class SpscQueue {
  static_assert((Capacity & (Capacity - 1)) == 0, "capacity must be a power of two");

 public:
  bool Push(const T& item) {
    const std::size_t head = mHead.load(std::memory_order_relaxed);
    if (head - mTail.load(std::memory_order_acquire) == Capacity) return false;
    mItems[head & (Capacity - 1)] = item;
    mHead.store(head + 1, std::memory_order_release);
    return true;
  }

  bool Pop(T& item) {
    const std::size_t tail = mTail.load(std::memory_order_relaxed);
    if (tail == mHead.load(std::memory_order_acquire)) return false;
    item = mItems[tail & (Capacity - 1)];
    mTail.store(tail + 1, std::memory_order_release);
    return true;
  }

 private:
  std::array<T, Capacity> mItems{};
  alignas(64) std::atomic<std::size_t> mHead{0};
  alignas(64) std::atomic<std::size_t> mTail{0};
};

}  // namespace iplug
