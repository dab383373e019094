/*
 * Judges a stream by whether the buffer count moved between checks. Start must come first for each
 * stream, since it clears mSteady; once set, that flag survives later gaps, and only then can
 * silence mean loss.
 */
#include "platform/app/AudioLossWatch.h"

namespace iplug {

void AudioLossWatch::Start(Clock::time_point now, std::uint64_t buffersDelivered) {
  mBuffersSeen = buffersDelivered;
  mHeardAny = false;
  mSteady = false;
  mLastHeard = mRunStart = now;
}

bool AudioLossWatch::IsLost(Clock::time_point now, std::uint64_t buffersDelivered, bool deviceSaysLost) {
  if (deviceSaysLost) return true;
  if (buffersDelivered == mBuffersSeen) return mSteady && now - mLastHeard >= kSilenceLimit;
  if (!mHeardAny || now - mLastHeard > kLongestGap) mRunStart = now;
  mHeardAny = true;
  mBuffersSeen = buffersDelivered;
  mLastHeard = now;
  if (now - mRunStart >= kSteadyAfter) mSteady = true;
  return false;
}

}  // namespace iplug
