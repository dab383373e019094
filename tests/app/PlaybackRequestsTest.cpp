#include "platform/app/PlaybackRequests.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

constexpr std::size_t kFrameBytes = 8;                   // two channels of float
constexpr std::size_t kBufferBytes = 256 * kFrameBytes;  // --buffer 256

pa_buffer_attr Granted(std::uint32_t tlength, std::uint32_t prebuf, std::uint32_t minreq) {
  pa_buffer_attr attributes{};
  attributes.maxlength = 4194304;
  attributes.tlength = tlength;
  attributes.prebuf = prebuf;
  attributes.minreq = minreq;
  return attributes;
}

// Grants as servers gave them for requests of a buffer and of half a buffer, and edges near them;
// whole buffers must never leave the stream short of its start level, where it would wait for
// a request that never comes.
TEST(PlaybackRequestsTest, WholeBuffersOnlyWhereTheyStartAndKeepTheStream) {
  struct Case {
    const char* server;
    pa_buffer_attr granted;
    std::size_t unit;
  };
  const Case cases[] = {
      {"PulseAudio, requests of a buffer", Granted(4288, 2248, 2048), kBufferBytes},
      {"PipeWire, requests of a buffer", Granted(6144, 4104, 2048), kBufferBytes},
      {"PulseAudio, half-buffer requests: shorter than two buffers", Granted(3072, 2056, 1024), kFrameBytes},
      {"requests a frame short of a buffer: start level a frame above", Granted(4280, 2256, 2032), kFrameBytes},
      {"shorter than a buffer", Granted(1024, 520, 512), kFrameBytes},
      {"no start level, but not two buffers long", Granted(3072, 0, 1024), kFrameBytes},
  };
  for (const Case& c : cases)
    EXPECT_EQ(iplug::PlaybackWriteUnit(c.granted, kBufferBytes, kFrameBytes), c.unit) << c.server;
}

}  // namespace
