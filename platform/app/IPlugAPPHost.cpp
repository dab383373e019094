#include "platform/app/IPlugAPPHost.h"

#include <cstdio>
#include <thread>

#include "platform/app/BoundedCall.h"
#include "platform/app/JackAudioDevice.h"
#include "platform/app/NullAudioDevice.h"
#include "platform/app/PrintableText.h"
#include "platform/app/PulseAudioDevice.h"
#include "platform/app/RtAudioDevice.h"
#include "platform/iplug/IByteChunk.h"
#include "platform/iplug/SafeFile.h"

namespace iplug {

IPlugAPPHost::IPlugAPPHost(PlugFactory makePlug, DeviceFactory makeDevice, WindowFactory makeWindow)
    : mMakePlug(std::move(makePlug)), mMakeDevice(std::move(makeDevice)), mMakeWindow(std::move(makeWindow)) {}

IPlugAPPHost::~IPlugAPPHost() = default;

std::unique_ptr<AudioDevice> IPlugAPPHost::MakeDevice(const std::string& driver) {
  if (driver == "null") return std::make_unique<NullAudioDevice>();
  if (driver == "jack") return std::make_unique<JackAudioDevice>();
  if (driver == "pulse") return std::make_unique<PulseAudioDevice>();
  return std::make_unique<RtAudioDevice>(driver);
}

int IPlugAPPHost::Run(const Options& options) {
  if (!Start(options)) {
    mMidi.Close();
    mPlug.reset();
    return 2;
  }
  if (!OpenWindow(options)) {
    Stop();
    return 1;
  }
  // Last, so that it is the line a user reads.
  std::fprintf(stderr, "playing through %s at %d Hz, %d-frame buffer; Ctrl+C quits\n",
               PrintableText(mDevice->Name()).c_str(), mStream.sampleRate, mStream.bufferFrames);
  mLoop.AddTimer(
      kIdlePeriod,
      [this] {
        mPlug->OnIdle();
        DeclareLatency();
      },
      /*runsWhenNested=*/false);
  if (options.quitAfterMs > 0)
    mLoop.AddTimer(std::chrono::milliseconds(options.quitAfterMs), [this] { mLoop.RequestQuit(); });
  mLoop.Run();
  // Before anything is taken down: a server that went away may still make that go wrong.
  const bool saved = SaveSettingsIfDue(options);
  Stop();
  return saved || !options.settingsSaveAsked ? 0 : 1;
}

namespace {

// The devices as the server names them where this run found the one asked for: a description
// or a name from another server gives way to the name that opens the same device next time.
AppSettings WithServerNames(AppSettings settings, const AudioRequest& request, const AudioStreamInfo& opened) {
  if (!opened.outputName.empty() && settings.outputDevice == request.outputDevice)
    settings.outputDevice = opened.outputName;
  if (!opened.inputName.empty() && settings.inputDevice == request.inputDevice) settings.inputDevice = opened.inputName;
  return settings;
}

}  // namespace

bool IPlugAPPHost::SaveSettingsIfDue(const Options& options) {
  if (!options.settingsToSave) return true;
  // Without a usable HOME the start said why; a save asked for still fails the run.
  if (!options.home) {
    if (options.settingsSaveAsked) std::fprintf(stderr, "settings: not saved, HOME cannot be used\n");
    return false;
  }
  std::string error;
  if (SaveSettings(*options.home, WithServerNames(*options.settingsToSave, mRequest, mOpened), error)) return true;
  std::fprintf(stderr, "settings: cannot save \"%s\": %s\n", PrintableText(SettingsPath(*options.home)).c_str(),
               error.c_str());
  return false;
}

bool IPlugAPPHost::Start(const Options& options) {
  mPlug.reset(mMakePlug(InstanceInfo{this}));
  mPlug->OnParamReset(kReset);
  mPlug->OnActivate(true);
  if (options.stateFile && !ApplyStateFile(options)) return false;
  OpenAudio(options);
  return true;
}

// False when the run has no window and may not go on without one.
bool IPlugAPPHost::OpenWindow(const Options& options) {
  std::string reason = options.headless && mMakeWindow ? "started with --headless" : "no window layer";
  if (!options.headless && mMakeWindow) mWindow = mMakeWindow();
  const bool tried = mWindow != nullptr;
  if (tried && mWindow->Open(*mPlug, mLoop, reason)) return true;
  mWindow.reset();
  if (options.goOnWithoutWindow && !options.goOnWithoutWindow(reason)) return false;
  if (tried) std::fprintf(stderr, "running without a window: %s\n", PrintableText(reason).c_str());
  return true;
}

bool IPlugAPPHost::ApplyStateFile(const Options& options) {
  const std::string& path = *options.stateFile;
  IByteChunk chunk;
  std::string refusal;
  const bool read =
      options.readStateFile ? options.readStateFile(path, chunk, refusal) : ReadAnyStateFile(path, chunk, refusal);
  if (read && mPlug->UnserializeState(chunk, 0) < 0) refusal = "not a preset file (its values are not accepted)";
  if (!read || !refusal.empty()) {
    std::fprintf(stderr, "state: \"%s\": %s\n", PrintableText(path).c_str(), refusal.c_str());
    return false;
  }
  mPlug->OnRestoreState();
  return true;
}

bool IPlugAPPHost::ReadAnyStateFile(const std::string& path, IByteChunk& chunk, std::string& refusal) {
  // The same bounds as a user preset file: a state chunk is a few hundred bytes.
  constexpr size_t kLargest = 65536;
  const FileReadResult file = ReadRegularFile(path, kLargest);
  if (file.status != FileReadStatus::kOk) {
    refusal = DescribeFileRead(file.status);
    return false;
  }
  chunk.PutBytes(file.bytes.data(), static_cast<int>(file.bytes.size()));
  return true;
}

void IPlugAPPHost::OpenMidi(const AppSettings& settings) {
  std::string error;
  if (!mMidi.Open(settings.midiInput, "alsa", mRequest.midiSink, error) && !error.empty())
    std::fprintf(stderr, "%s: running without MIDI input\n", PrintableText(error).c_str());
}

void IPlugAPPHost::OpenAudio(const Options& options) {
  const AppSettings& settings = options.settings;
  mDriver = settings.audioDriver;
  mRequest.inputDevice = settings.inputDevice;
  mRequest.outputDevice = settings.outputDevice;
  mRequest.inputFirstChannel = settings.inputFirstChannel;
  mRequest.outputFirstChannel = settings.outputFirstChannel;
  mRequest.sampleRate = settings.sampleRate;
  mRequest.bufferFrames = settings.bufferFrames;
  mRequest.inputs = mPlug->MaxNChannels(kInput);
  mRequest.outputs = mPlug->MaxNChannels(kOutput);

  // mStream is written before a stream starts and read only by its callback.
  mCallback = [this](const double* in, double* out, int frames) {
    mBuffersDelivered.fetch_add(1, std::memory_order_relaxed);
    mPump.Process(in, mStream.inputs, out, mStream.outputs, frames);
  };
  mRequest.midiInput = settings.midiInput;
  // The queue's one producer: the MIDI input's thread, or the audio thread for MIDI that comes
  // with the audio. Dropped when full: neither ever waits.
  mRequest.midiSink = [this](std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
    mMidiQueue.Push({status, data1, data2});
  };
  std::string error;
  mDevice = mMakeDevice(mDriver);
  if (!mDevice->CarriesMidi()) OpenMidi(settings);
  if (!mDevice->Open(mRequest, mCallback, error)) {
    std::fprintf(stderr, "audio: %s\n", PrintableText(error).c_str());
    ContinueOnNullDevice();
    return;
  }
  if (!StartAudio()) {
    mDevice->Close();
    ContinueOnNullDevice();
    return;
  }
  mOpened = mStream;
  // The null device never goes away; a real one can.
  StartWatchingAudio();
}

// Main thread, with no stream running.
bool IPlugAPPHost::StartAudio() {
  const AudioStreamInfo info = mStream = mDevice->Info();
  mPlug->SetSampleRate(info.sampleRate);
  mPlug->SetBlockSize(kBlockSize);
  mPlug->SetChannelConnections(kInput, info.inputs);
  mPlug->SetChannelConnections(kOutput, info.outputs);
  mPlug->OnReset();
  mDevice->SetProcessingLatency(mPlug->GetLatency());
  std::string error;
  if (mDevice->Start(error)) return true;
  std::fprintf(stderr, "audio: %s\n", PrintableText(error).c_str());
  return false;
}

void IPlugAPPHost::ContinueOnNullDevice() {
  std::string error;
  mDevice = std::make_unique<NullAudioDevice>();
  mDevice->Open(mRequest, mCallback, error);
  StartAudio();
  if (mDriver != "null" && !mReopenTimer) {
    mLastReopenTry = mLoop.CurrentTime();
    mReopenTimer = mLoop.AddTimer(kReopenCheckPeriod, [this] { KeepReopening(); });
  }
}

// Main thread, on the null device.
void IPlugAPPHost::KeepReopening() {
  if (auto device = mReopener.TakeOpened()) {
    TakeReopenedDevice(std::move(device));
    return;
  }
  // A call into the back end that never came back (a stopped server) would only hold the next.
  const auto now = mLoop.CurrentTime();
  if (mReopener.Busy() || CallsLeftHanging() || now - mLastReopenTry < kReopenPeriod) return;
  mLastReopenTry = now;
  mReopener.Try([make = mMakeDevice, driver = mDriver] { return make(driver); }, mRequest, mCallback);
}

void IPlugAPPHost::TakeReopenedDevice(std::unique_ptr<AudioDevice> device) {
  mLoop.RemoveTimer(mReopenTimer);
  mReopenTimer = 0;
  mDevice->Abort();
  mDevice->Close();
  mDevice = std::move(device);
  if (!StartAudio()) {
    mDevice->Close();
    ContinueOnNullDevice();
    return;
  }
  std::fprintf(stderr, "audio back: playing through %s at %d Hz, %d-frame buffer\n",
               PrintableText(mDevice->Name()).c_str(), mStream.sampleRate, mStream.bufferFrames);
  StartWatchingAudio();
}

void IPlugAPPHost::StartWatchingAudio() {
  mLossWatch.Start(mLoop.CurrentTime(), mBuffersDelivered.load(std::memory_order_relaxed));
  mAudioWatch = mLoop.AddTimer(kAudioWatchPeriod, [this] { WatchAudio(); });
}

void IPlugAPPHost::DeclareLatency() { mDevice->SetProcessingLatency(mPlug->GetLatency()); }

void IPlugAPPHost::WatchAudio() {
  const bool deviceSaysLost = mDevice->Failed() || !mDevice->IsRunning();
  if (!mLossWatch.IsLost(mLoop.CurrentTime(), mBuffersDelivered.load(std::memory_order_relaxed), deviceSaysLost))
    return;
  std::fprintf(stderr, "audio lost: %s; continuing on the silent null device\n",
               PrintableText(mDevice->WhyLost()).c_str());
  mLoop.RemoveTimer(mAudioWatch);
  // Its back end may never answer again (a stopped JACK server): the lost device stops calling
  // the plug-in at once, its close is waited for only briefly, and the null device takes over.
  std::shared_ptr<AudioDevice> lost = std::move(mDevice);
  lost->Abandon();
  FinishesWithin(kLostDeviceCloseWait, [lost] { lost->CloseAfterLoss(); });
  ContinueOnNullDevice();
}

void IPlugAPPHost::Stop() {
  if (mWindow) {
    mWindow->Close();
    mWindow.reset();
  }
  mReopener.Drop();
  FadeOutAudio();
  if (!CloseAudioWithin(kQuitCloseLimit)) {
    // The plug-in and MIDI stay as they are too: the process ends without taking them down.
    std::fprintf(stderr, "audio server not answering; quitting without closing it\n");
    return;
  }
  mMidi.Close();
  mPlug.reset();
}

bool IPlugAPPHost::CloseAudioWithin(std::chrono::milliseconds limit) {
  std::shared_ptr<AudioDevice> device = std::move(mDevice);
  if (FinishesWithin(limit, [device] {
        device->Abort();
        device->Close();
      }))
    return true;
  device->Abandon();
  return false;
}

void IPlugAPPHost::FadeOutAudio() {
  mPump.RequestFadeOut();
  // The callback fades its next buffer to silence. A dead stream never will, nor one whose server
  // stalled: the wait ends once no buffer has come for a while, and after a second in any case.
  auto buffers = mBuffersDelivered.load(std::memory_order_relaxed);
  auto lastBuffer = MainLoop::Clock::now();
  for (int i = 0; i < 100 && mDevice->IsRunning() && !mDevice->Failed() && !mPump.FadedOut(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const auto now = MainLoop::Clock::now();
    if (const auto seen = mBuffersDelivered.load(std::memory_order_relaxed); seen != buffers) {
      buffers = seen;
      lastBuffer = now;
    } else if (now - lastBuffer > kFadeStallLimit) {
      return;
    }
  }
}

void IPlugAPPHost::ProcessMidi(const RawMidi& message) {
  mPlug->ProcessMidiMsg(IMidiMsg{0, message.status, message.data1, message.data2});
}

void IPlugAPPHost::ProcessAudio(double** inputs, double** outputs, int frames) {
  mPlug->ProcessBlock(inputs, outputs, frames);
}

}  // namespace iplug
