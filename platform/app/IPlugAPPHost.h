#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/app/AudioBlockPump.h"
#include "platform/app/AudioDevice.h"
#include "platform/app/AudioLossWatch.h"
#include "platform/app/AudioReopener.h"
#include "platform/app/HostWindow.h"
#include "platform/app/MainLoop.h"
#include "platform/app/MidiInput.h"
#include "platform/app/Settings.h"
#include "platform/iplug/IByteChunk.h"
#include "platform/iplug/IPlugAPP.h"

namespace iplug {

// The standalone application around the one plug-in instance: it makes the plug-in, opens
// MIDI and audio, runs the main loop with the idle timer and the editor window, and takes
// everything down again in the reverse order. While it plays on the null device for want of
// the chosen one, it tries that one again now and then.
//
// Threads: the main thread owns everything here; the audio callback (the device's thread) reaches
// only the pump, the MIDI queue and the atomics; MIDI input pushes to the queue from its own
// thread; reopening attempts share only their AudioReopener attempt.
class IPlugAPPHost : private AudioBlockClient {
 public:
  using PlugFactory = std::function<IPlugAPP*(const InstanceInfo&)>;
  using DeviceFactory = std::function<std::unique_ptr<AudioDevice>(const std::string& driver)>;
  using WindowFactory = std::function<std::unique_ptr<HostWindow>()>;
  // Reads the --state file the way the editor loads a preset file: false with the reason (a few
  // lower-case words) when it refuses it.
  using StateFileReader = std::function<bool(const std::string& path, IByteChunk& chunk, std::string& refusal)>;
  // Asked, with the reason, when the app is about to run without a window; false ends the run
  // with status 1 before it plays (a UI script that needs the editor fails at once).
  using WindowlessCheck = std::function<bool(const std::string& reason)>;

  struct Options {
    AppSettings settings;                       // this run's, after the command line
    std::optional<std::string> home;            // a usable HOME; none: nothing is saved
    std::optional<AppSettings> settingsToSave;  // written below home at the end
    bool settingsSaveAsked = false;             // --save-settings: a failed save fails the run
    bool headless = false;
    int quitAfterMs = 0;
    std::optional<std::string> stateFile;  // applied before the audio starts
    WindowlessCheck goOnWithoutWindow;     // none: always go on
    StateFileReader readStateFile;         // none: any regular file of at most 64 KiB
  };

  static constexpr int kBlockSize = 64;
  static constexpr auto kIdlePeriod = std::chrono::milliseconds(20);
  // How often the host asks whether a running device is lost (a JACK server stopped, a card
  // unplugged); when it is, the app says so and goes on with the null device.
  static constexpr auto kAudioWatchPeriod = std::chrono::milliseconds(250);
  // At quit: a stream that delivered nothing for this long is stalled, and its fade is not waited
  // for (longer than any buffer period: 8192 frames at 44.1 kHz take 186 ms); its back end then has
  // this long to stop and close, so that a quit takes well under a second whatever the server does.
  static constexpr auto kFadeStallLimit = std::chrono::milliseconds(200);
  static constexpr auto kQuitCloseLimit = std::chrono::milliseconds(300);
  // How long the main thread waits for a lost device to close before it goes on without it.
  static constexpr auto kLostDeviceCloseWait = std::chrono::milliseconds(500);
  // On the null device for want of the chosen one: how often the chosen one is tried again, and
  // how often the host looks whether an attempt has opened it.
  static constexpr auto kReopenPeriod = std::chrono::seconds(2);
  static constexpr auto kReopenCheckPeriod = std::chrono::milliseconds(250);

  IPlugAPPHost(PlugFactory makePlug, DeviceFactory makeDevice, WindowFactory makeWindow = nullptr);
  ~IPlugAPPHost() override;

  // The whole life of the application; returns its exit code (2 when the state file is
  // unreadable or rejected, in which case nothing runs; 1 when a save the user asked for failed,
  // or when the run may not go on without a window and none opened).
  int Run(const Options& options);

  // Any thread (the UI-script driver's quit step): the loop ends after its current pass.
  void RequestQuit() { mLoop.RequestQuit(); }
  MainLoop& GetMainLoop() { return mLoop; }

  static std::unique_ptr<AudioDevice> MakeDevice(const std::string& driver);

 private:
  bool Start(const Options& options);
  bool OpenWindow(const Options& options);
  bool ApplyStateFile(const Options& options);
  static bool ReadAnyStateFile(const std::string& path, IByteChunk& chunk, std::string& refusal);
  void OpenMidi(const AppSettings& settings);
  void OpenAudio(const Options& options);
  bool StartAudio();
  void StartWatchingAudio();
  void WatchAudio();
  void ContinueOnNullDevice();
  void KeepReopening();
  void TakeReopenedDevice(std::unique_ptr<AudioDevice> device);
  void DeclareLatency();
  void Stop();
  bool CloseAudioWithin(std::chrono::milliseconds limit);
  bool SaveSettingsIfDue(const Options& options);
  void FadeOutAudio();

  void ProcessMidi(const RawMidi& message) override;
  void ProcessAudio(double** inputs, double** outputs, int frames) override;

  PlugFactory mMakePlug;
  DeviceFactory mMakeDevice;
  WindowFactory mMakeWindow;
  MainLoop mLoop;
  std::unique_ptr<IPlugAPP> mPlug;
  AudioBlockPump::MidiQueue mMidiQueue;
  AudioBlockPump mPump{*this, mMidiQueue};
  MidiInput mMidi;
  std::unique_ptr<AudioDevice> mDevice;
  std::string mDriver;  // the chosen audio system
  AudioRequest mRequest;
  AudioCallback mCallback;
  AudioStreamInfo mStream;                          // the running device's
  AudioStreamInfo mOpened;                          // the device the run's choice opened
  std::atomic<std::uint64_t> mBuffersDelivered{0};  // counted by the audio callback
  AudioLossWatch mLossWatch;
  MainLoop::TimerId mAudioWatch = 0;
  AudioReopener mReopener;
  MainLoop::TimerId mReopenTimer = 0;
  MainLoop::Clock::time_point mLastReopenTry;
  std::unique_ptr<HostWindow> mWindow;
};

}  // namespace iplug
