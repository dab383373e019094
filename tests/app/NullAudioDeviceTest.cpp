/*
 * Checks that the null device calls back with silent input from start to abort, using atomics
 * because the callback runs while the test thread waits.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/app/NullAudioDevice.h"

namespace {

TEST(NullAudioDevice, CallsBackWithSilenceUntilAborted) {
  iplug::NullAudioDevice device;
  std::atomic<int> calls{0};
  std::atomic<bool> silent{true};
  std::string error;
  iplug::AudioRequest request;
  request.bufferFrames = 64;
  ASSERT_TRUE(device.Open(
      request,
      [&](const double* in, double*, int frames) {
        // The input holds two channels, hence 2 * frames samples.
        for (int i = 0; i < 2 * frames; ++i)
          if (in[i] != 0.0) silent = false;
        ++calls;
      },
      error));
  EXPECT_EQ(device.Info().bufferFrames, 64);
  ASSERT_TRUE(device.Start(error));
  while (calls.load() < 3) std::this_thread::yield();
  device.Abort();
  EXPECT_FALSE(device.IsRunning());
  // Read after Abort returns, so a single later callback would change the count.
  const int after = calls.load();
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(calls.load(), after);
  EXPECT_TRUE(silent.load());
}

}  // namespace
