#pragma once

#include <memory>

#include "platform/iplug/IMidiMsg.h"

namespace iplug {

// MIDI messages waiting for their sample offset, in offset order (a new message goes behind
// every message with the same or a lower offset). It never throws: storage comes from nothrow
// allocation, and a message that finds no room even after growing is dropped.
class IMidiQueue {
 public:
  static constexpr int kGrowBy = 512;

  explicit IMidiQueue(int capacity = kGrowBy);
  IMidiQueue(const IMidiQueue&) = delete;
  IMidiQueue& operator=(const IMidiQueue&) = delete;

  // False when the message was dropped for want of memory.
  bool Add(const IMidiMsg& msg);
  bool Empty() const { return mFront == mBack; }
  int ToDo() const { return mBack - mFront; }
  int Capacity() const { return mCapacity; }
  // The earliest message; only while not Empty().
  const IMidiMsg& Peek() const { return mBuf[mFront]; }
  void Remove();
  // Ends a block of nFrames: the remaining messages move to the front and their offsets become
  // relative to the next block.
  void Flush(int nFrames);
  void Clear() { mFront = mBack = 0; }

 private:
  void Compact();
  bool Grow();

  std::unique_ptr<IMidiMsg[]> mBuf;
  int mCapacity = 0;
  int mFront = 0;
  int mBack = 0;
};

}  // namespace iplug
