#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "FilterEngine/FilterEngine.h"
#include "FilterEngine/Params.h"
#include "platform/iplug/IMidiQueue.h"
#include "platform/iplug/IPlugAPP.h"
#include "qhui/QHUIDriver.h"
#include "qhui/QHUIPort.h"

// The plug-in: its 42 parameters and 23 factory presets, the filter engine with the values
// handed over to the audio thread, the state chunk, and the editor hooks. Its members are
// public because the editor and the UI-script driver share the view state through it. The
// atomics cross to the audio thread; the engine, the MIDI queue and the work buffers belong to
// the audio thread while a stream runs; every other member is main-thread only.
class Vantrel : public iplug::IPlugAPP {
 public:
  // "TL01", the first four bytes of a saved state.
  static constexpr uint32_t kStateTag = 0x544C3031;
  static constexpr int kExpandedWidth = 869;
  static constexpr int kCompactWidth = 460;
  static constexpr int kEditorHeight = 652;
  static constexpr int kEditorFps = 60;

  explicit Vantrel(const iplug::InstanceInfo& info);
  ~Vantrel() override;

  void OnUIOpen() override;
  void OnUIClose() override;
  // The three-argument form of the base stays callable beside this override.
  using iplug::IPlugAPIBase::OnParamChange;
  void OnParamChange(int paramIdx) override;
  void OnParamChangeUI(int paramIdx, iplug::EParamSource source) override;
  void OnRestoreState() override;
  void BeginInformHostOfParamChangeFromUI(int paramIdx) override;
  void SendParameterValueFromUI(int paramIdx, double normalizedValue) override;
  void EndInformHostOfParamChangeFromUI(int paramIdx) override;
  // Appends the tag and the 42 values (the performance parameters as their defaults).
  bool SerializeState(iplug::IByteChunk& chunk) const override;
  // Applies a state chunk, tagged or not, starting at startPos; returns the position after the
  // bytes taken, or -1 when the chunk is refused, in which case nothing has changed.
  int UnserializeState(const iplug::IByteChunk& chunk, int startPos) override;
  void OnIdle() override;
  void OnReset() override;
  void ProcessBlock(double** inputs, double** outputs, int nFrames) override;
  void ProcessMidiMsg(const iplug::IMidiMsg& msg) override;

  // The editor's width in the current view mode.
  int EditorWidth() const { return mExpanded ? kExpandedWidth : kCompactWidth; }
  // For the edit-key catcher: whether the editor exists, has its own drawn text entry attached
  // and a text entry is in progress in it. plug is the Vantrel.
  static bool IsTextEntryInProgress(void* plug);

  // Starts the UI-script driver on the open editor when a run is requested; null otherwise. The
  // application installs it, since only it may reach the driver's platform side.
  using DriverStarter = std::function<std::unique_ptr<qhui::Driver>(Vantrel&)>;
  void SetDriverStarter(DriverStarter starter) { mDriverStarter = std::move(starter); }

  bool mShowBack = false;
  std::atomic<uint64_t> mStateGeneration{0};  // one more for every applied state chunk
  int mPresetIndex = -1;                      // the factory preset last loaded, -1 none
  bool mPerformMode = false;
  bool mExpanded = true;
  std::function<void()> mEditorCloseHook;  // stored by the layout, run once by OnUIClose
  uint64_t mPresetGeneration = 0;
  fe::FilterEngine mEngine;
  iplug::IMidiQueue mMidiQueue;
  std::array<std::atomic<double>, fe::kNumParams> mParamMirror;  // plain values for the audio thread
  std::atomic<bool> mPingRequest{false};
  std::atomic<double> mPendingStrike{0.0};
  std::atomic<bool> mCommitXYRequest{false};
  int mPendingLatency = -1;  // samples, -1 none
  bool mRestoring = false;
  QHUIGestureLog mGestureLog;
  DriverStarter mDriverStarter;
  std::unique_ptr<qhui::Driver> mDriver;
  bool mDriverActive = false;
  bool mRelayoutRequest = false;
  int mReportedLatency = -1;  // samples, -1 none reported
  std::vector<float> mWorkL;
  std::vector<float> mWorkR;

 private:
  void RegisterParameter(int paramIdx);
  void RegisterFactoryPresets();
  void PushAllValuesToEditor();
};
