/*
 * Keeps a sorted array with a moving front: Add inserts from the back, Remove only advances
 * mFront, and Compact reclaims the slots before it when the buffer is full or a block ends.
 */
#include "platform/iplug/IMidiQueue.h"

#include <algorithm>
#include <new>

namespace iplug {

IMidiQueue::IMidiQueue(int capacity) {
  if (capacity > 0) {
    mBuf.reset(new (std::nothrow) IMidiMsg[static_cast<size_t>(capacity)]);
    // After a failed allocation the capacity stays 0, and the first Add tries Grow instead.
    mCapacity = mBuf ? capacity : 0;
  }
}

bool IMidiQueue::Add(const IMidiMsg& msg) {
  if (mBack == mCapacity) Compact();
  if (mBack == mCapacity && !Grow()) return false;

  int pos = mBack;
  // The strict comparison keeps arrival order among equal offsets: adding 10 to 0, 10, 20 shifts
  // only the 20.
  while (pos > mFront && mBuf[pos - 1].mOffset > msg.mOffset) {
    mBuf[pos] = mBuf[pos - 1];
    --pos;
  }
  mBuf[pos] = msg;
  ++mBack;
  return true;
}

void IMidiQueue::Remove() {
  if (!Empty()) ++mFront;
}

void IMidiQueue::Flush(int nFrames) {
  Compact();
  // With 64 frames, offset 70 becomes 6.
  for (int i = 0; i < mBack; ++i) mBuf[i].mOffset -= nFrames;
}

void IMidiQueue::Compact() {
  if (mFront == 0) return;
  std::copy(mBuf.get() + mFront, mBuf.get() + mBack, mBuf.get());
  mBack -= mFront;
  mFront = 0;
}

bool IMidiQueue::Grow() {
  const int capacity = mCapacity + kGrowBy;
  std::unique_ptr<IMidiMsg[]> grown(new (std::nothrow) IMidiMsg[static_cast<size_t>(capacity)]);
  if (!grown) return false;
  std::copy(mBuf.get() + mFront, mBuf.get() + mBack, grown.get());
  mBack -= mFront;
  mFront = 0;
  mBuf = std::move(grown);
  mCapacity = capacity;
  return true;
}

}  // namespace iplug
