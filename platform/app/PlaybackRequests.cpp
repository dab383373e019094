#include "platform/app/PlaybackRequests.h"

#include <cstdint>

namespace iplug {
namespace {

constexpr std::uint32_t kServerDefault = static_cast<std::uint32_t>(-1);
// The whole playback latency asked for, in buffers: the server keeps part of it in the device
// and part in the stream.
constexpr std::size_t kPlaybackBuffers = 2;

}  // namespace

pa_buffer_attr PlaybackRequestAttributes(std::size_t bufferBytes) {
  pa_buffer_attr attributes{};
  attributes.maxlength = kServerDefault;
  attributes.tlength = static_cast<std::uint32_t>(kPlaybackBuffers * bufferBytes);
  attributes.prebuf = kServerDefault;
  attributes.minreq = static_cast<std::uint32_t>(bufferBytes);
  attributes.fragsize = kServerDefault;
  return attributes;
}

// Written in whole buffers, the stream is filled to within a buffer of its length: that must
// reach the level at which the server starts playing (again, after running dry), or playback
// would wait for a request that never comes. Two buffers at least, so that one is queued while
// the next is asked for.
std::size_t PlaybackWriteUnit(const pa_buffer_attr& granted, std::size_t bufferBytes, std::size_t frameBytes) {
  const bool holdsTwo = granted.tlength >= kPlaybackBuffers * bufferBytes;
  const bool startsFilled = granted.prebuf + bufferBytes <= granted.tlength + frameBytes;
  return holdsTwo && startsFilled ? bufferBytes : frameBytes;
}

}  // namespace iplug
