#pragma once

#include <atomic>
#include <limits>

#include "platform/iplug/Config.h"
#include "platform/iplug/IMidiMsg.h"
#include "platform/iplug/IPlugConstants.h"

namespace iplug {

// A tail that never ends: the output may go on sounding after the input has stopped for as long
// as the plug-in runs (a filter that rings or oscillates by itself).
inline constexpr int kTailInfinite = std::numeric_limits<int>::max();

// The processing frame the host sets up for the plug-in. The host writes sample rate, block
// size and channel connections only while no stream runs; the audio thread reads them. Tempo
// and latency are atomic because the main thread reads or writes them while audio runs.
class IPlugProcessor {
 public:
  explicit IPlugProcessor(const Config& config);
  virtual ~IPlugProcessor() = default;
  IPlugProcessor(const IPlugProcessor&) = delete;
  IPlugProcessor& operator=(const IPlugProcessor&) = delete;

  // Audio thread: planar buffers of nFrames samples, MaxNChannels of each route.
  virtual void ProcessBlock(double** inputs, double** outputs, int nFrames) = 0;
  // Audio thread, before the ProcessBlock of the same callback.
  virtual void ProcessMidiMsg(const IMidiMsg&) {}
  // Main thread, with no stream running, before a (re)opened stream starts.
  virtual void OnReset() {}
  virtual void OnActivate(bool) {}

  double GetSampleRate() const { return mSampleRate; }
  int GetBlockSize() const { return mBlockSize; }
  int MaxNChannels(ERoute route) const { return route == kInput ? mMaxInputs : mMaxOutputs; }
  int NChannelsConnected(ERoute route) const { return route == kInput ? mInputsConnected : mOutputsConnected; }
  // 0 when the host gives no tempo.
  double GetTempo() const { return mTempo.load(std::memory_order_relaxed); }
  int GetLatency() const { return mLatency.load(std::memory_order_relaxed); }
  virtual void SetLatency(int samples) { mLatency.store(samples, std::memory_order_relaxed); }
  int GetTailSize() const { return mTailSize; }
  void SetTailSize(int samples) { mTailSize = samples; }

  // Host side.
  void SetSampleRate(double sampleRate) { mSampleRate = sampleRate; }
  void SetBlockSize(int blockSize) { mBlockSize = blockSize; }
  // Clamped to 0..MaxNChannels(route).
  void SetChannelConnections(ERoute route, int nConnected);
  void SetTempo(double bpm) { mTempo.store(bpm, std::memory_order_relaxed); }

 private:
  int mMaxInputs = 0;
  int mMaxOutputs = 0;
  int mInputsConnected = 0;
  int mOutputsConnected = 0;
  double mSampleRate = 48000.0;
  int mBlockSize = 64;
  int mTailSize = 0;
  std::atomic<double> mTempo{0.0};
  std::atomic<int> mLatency{0};
};

}  // namespace iplug
