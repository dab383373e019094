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

namespace test_support {
class VantrelProbe;
}

// The plug-in: its 42 parameters and 23 factory presets, the filter engine with the values
// handed over to the audio thread, the state chunk, and the editor hooks. Its state is kept in
// three groups by the thread that owns it: mAudio belongs to the audio thread while a stream
// runs (OnReset touches it only while none does), mHandOver holds the lock-free atomics that
// cross between the threads, and mEditor is main-thread only. The editor and the UI-script
// driver read and change the view state through the methods below.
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
  int EditorWidth() const { return mEditor.expanded ? kExpandedWidth : kCompactWidth; }
  // For the edit-key catcher: whether the editor exists, has its own drawn text entry attached
  // and a text entry is in progress in it. plug is the Vantrel.
  static bool IsTextEntryInProgress(void* plug);

  // Starts the UI-script driver on the open editor when a run is requested; null otherwise. The
  // application installs it, since only it may reach the driver's platform side.
  using DriverStarter = std::function<std::unique_ptr<qhui::Driver>(Vantrel&)>;
  void SetDriverStarter(DriverStarter starter) { mEditor.driverStarter = std::move(starter); }
  // Set once a driver has started, and never cleared: a script's pointer is never hidden.
  bool DriverActive() const { return mEditor.driverActive; }
  const QHUIGestureLog& GestureLog() const { return mEditor.gestureLog; }

  // Editor view state; a new layout keeps the side shown and perform mode.
  bool ShowBack() const { return mEditor.showBack; }
  void SetShowBack(bool back) { mEditor.showBack = back; }
  bool PerformMode() const { return mEditor.performMode; }
  void SetPerformMode(bool perform) { mEditor.performMode = perform; }
  bool Expanded() const { return mEditor.expanded; }
  // Takes effect when the editor is next made or laid out again.
  void SetExpanded(bool expanded) { mEditor.expanded = expanded; }
  // The open editor is resized to EditorWidth() and laid out again at the next idle tick, not
  // from inside the control that asks.
  void RequestRelayout() { mEditor.relayoutRequest = true; }
  // Run once by OnUIClose; a new hook destroys the one before unrun.
  void SetEditorCloseHook(std::function<void()> hook) { mEditor.closeHook = std::move(hook); }
  // True while a restored state is pushed to the editor.
  bool Restoring() const { return mEditor.restoring; }

  // One more for every applied state chunk.
  uint64_t StateGeneration() const { return mHandOver.stateGeneration.load(); }
  // The factory preset the state came from (-1 none) and the state generation it was loaded or
  // saved at; RecordPreset takes the current generation.
  int PresetIndex() const { return mEditor.presetIndex; }
  uint64_t PresetGeneration() const { return mEditor.presetGeneration; }
  void RecordPreset(int index) {
    mEditor.presetIndex = index;
    mEditor.presetGeneration = StateGeneration();
  }

  // Asks the audio thread to make the XY sweep the new base at its next block.
  void RequestCommitXY() { mHandOver.commitXYRequest.store(true); }

 private:
  // Tests and fuzzers read the engine and the hand-over through it, and nothing else does.
  friend class test_support::VantrelProbe;

  void RegisterParameter(int paramIdx);
  void RegisterFactoryPresets();
  void PushAllValuesToEditor();

  // Audio thread while a stream runs; OnReset, on the main thread, only while none does.
  struct AudioState {
    fe::FilterEngine engine;
    iplug::IMidiQueue midiQueue;
    std::vector<float> workL;
    std::vector<float> workR;
  };
  // Lock-free atomics: what the main thread hands the audio thread, and the state generation.
  struct HandOver {
    std::array<std::atomic<double>, fe::kNumParams> paramMirror;  // plain values
    std::atomic<bool> pingRequest{false};
    std::atomic<double> pendingStrike{0.0};  // the largest velocity asked since the last block
    std::atomic<bool> commitXYRequest{false};
    std::atomic<uint64_t> stateGeneration{0};
  };
  // Main thread only: the editor's view, presets, latency reports and the UI-script driver.
  struct EditorState {
    bool showBack = false;
    bool performMode = false;
    bool expanded = true;
    bool relayoutRequest = false;
    std::function<void()> closeHook;  // stored by the layout
    int presetIndex = -1;
    uint64_t presetGeneration = 0;
    bool restoring = false;
    int pendingLatency = -1;   // samples, -1 none
    int reportedLatency = -1;  // samples, -1 none reported
    QHUIGestureLog gestureLog;
    DriverStarter driverStarter;
    std::unique_ptr<qhui::Driver> driver;
    bool driverActive = false;
  };

  AudioState mAudio;
  HandOver mHandOver;
  EditorState mEditor;
};
