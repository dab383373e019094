/*
 * Runs the app host with fake plug-ins, audio devices and windows, and checks the order of its
 * calls, its exit code and what it writes to stderr. The host receives factories for these parts;
 * the fakes append a word to the shared gTrace when they are called, and the tests compare that
 * list once Run has returned. The list outlives each host, so a test that reads it clears it
 * before making the next one. A run ends through quitAfterMs, through RequestQuit from a device,
 * or early with a non-zero code.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/app/IPlugAPPHost.h"
#include "platform/iplug/IByteChunk.h"
#include "tests/support/FileSystemKit.h"

namespace {
using iplug::IPlugAPPHost;

// No lock guards this list. ProcessBlock and DyingDevice's own thread leave it alone, and a new
// fake that works on another thread has to do the same.
std::vector<std::string> gTrace;

// The single parameter is why "param-reset" stands once in the expected traces. The two channel
// layouts let the plug-in run with one or two inputs, which the reset entry shows as in1 or in2.
iplug::Config OneParamConfig() {
  iplug::Config config;
  config.nParams = 1;
  config.channelIOStr = "1-2 2-2";
  return config;
}

// Records the host's calls in order and writes a constant so the fade is visible.
class RecordingPlug : public iplug::IPlugAPP {
 public:
  explicit RecordingPlug(const iplug::InstanceInfo& info) : IPlugAPP(info, OneParamConfig()) {
    gTrace.push_back("make");
  }
  ~RecordingPlug() override { gTrace.push_back("delete"); }
  void OnParamChange(int) override { gTrace.push_back("param-reset"); }
  void OnActivate(bool active) override { gTrace.push_back(active ? "activate" : "deactivate"); }
  void OnReset() override {
    // Rate, block size and connected inputs in one word, such as "reset@44100/64/in1". The block
    // size is 64 although QuickRun asks for 128-frame buffers, because the plug-in sees the host's
    // blocks and not the device's buffers.
    gTrace.push_back("reset@" + std::to_string(static_cast<int>(GetSampleRate())) + "/" +
                     std::to_string(GetBlockSize()) + "/in" + std::to_string(NChannelsConnected(iplug::kInput)));
  }
  void OnIdle() override {
    // A run of idle calls becomes one entry, since their number depends on timing and could not be
    // compared. Calling back() needs a non-empty list, which the "make" entry from the constructor
    // ensures.
    if (gTrace.back() != "idle") gTrace.push_back("idle");
  }
  void ProcessBlock(double**, double** outputs, int frames) override {
    for (int c = 0; c < 2; ++c)
      for (int i = 0; i < frames; ++i) outputs[c][i] = 1.0;
  }
  // Takes exactly the four bytes "good".
  int UnserializeState(const iplug::IByteChunk& chunk, int startPos) override {
    char text[4];
    // The size is tested first, so a longer chunk that merely begins with "good" is refused too.
    // The array has no terminator, hence the explicit length of 4. A negative result means
    // refused; otherwise the position after the bytes read is returned.
    if (chunk.Size() != 4 || chunk.GetBytes(text, 4, startPos) < 0 || std::string(text, 4) != "good") return -1;
    gTrace.push_back("state");
    return startPos + 4;
  }
  void BeginInformHostOfParamChangeFromUI(int) override {}
  void SendParameterValueFromUI(int, double) override {}
  void EndInformHostOfParamChangeFromUI(int) override {}
};

// Runs one buffer of its callback each time the host asks whether it runs, as an audio
// thread would between the host's polls.
class FakeDevice : public iplug::AudioDevice {
 public:
  explicit FakeDevice(bool opens, bool starts = true) : mOpens(opens), mStarts(starts) {}
  // Takes only the buffer length from the request and reports 44100 Hz with one input and two
  // outputs. These differ from the null device's 48000 Hz and two inputs, so a reset entry tells
  // which device the plug-in was prepared for.
  bool Open(const iplug::AudioRequest& request, iplug::AudioCallback callback, std::string& error) override {
    gTrace.push_back(mOpens ? "open" : "open-fails");
    if (!mOpens) return error = "no such device", false;
    mCallback = std::move(callback);
    mInfo = {44100, request.bufferFrames, 1, 2, {}, {}};
    return true;
  }
  bool Start(std::string& error) override {
    if (!mStarts) return gTrace.push_back("start-fails"), error = "device busy", false;
    return gTrace.push_back("start"), mRunning = true;
  }
  void Abort() override {
    // Recorded only while running, so a repeated Abort, or one after a failed start, leaves no
    // entry in the trace.
    if (mRunning) gTrace.push_back("abort");
    mRunning = false;
  }
  void Close() override {}
  bool IsRunning() const override {
    if (mRunning) {
      // Channels lie one after the other: one input channel of bufferFrames samples and two output
      // channels, so 128 frames give an output of 256 samples. The callback runs on the caller's
      // thread, which keeps these tests free of races.
      std::vector<double> in(mInfo.bufferFrames), out(2 * mInfo.bufferFrames);
      mCallback(in.data(), out.data(), mInfo.bufferFrames);
      lastOut = out;
    }
    return mRunning;
  }
  iplug::AudioStreamInfo Info() const override { return mInfo; }
  std::string Name() const override { return "fake"; }

  // Static, so a test can read it after the host has let go of its device, and so the const
  // IsRunning can write to it. It holds the latest buffer of whichever FakeDevice ran last.
  static inline std::vector<double> lastOut;

 private:
  bool mOpens;
  bool mStarts;
  bool mRunning = false;
  iplug::AudioCallback mCallback;
  iplug::AudioStreamInfo mInfo;
};

// Common settings for a short run without a window. Tests that need a window attempt, a longer run
// or files change the returned copy.
IPlugAPPHost::Options QuickRun() {
  IPlugAPPHost::Options options;
  options.headless = true;
  options.quitAfterMs = 60;
  options.settings.bufferFrames = 128;
  return options;
}

// The plug-in is made, given its parameter values and activated before the device opens. The reset
// follows the open, because only then are the real rate and input count known, and comes before
// the start, so that no block reaches a plug-in that is not prepared. At the end the audio stops
// before the plug-in is deleted.
TEST(AppHost, StartsAndStopsInTheOrderThePlugInReliesOn) {
  gTrace.clear();
  IPlugAPPHost host([](const iplug::InstanceInfo& info) { return new RecordingPlug(info); },
                    [](const std::string&) { return std::make_unique<FakeDevice>(true); });
  EXPECT_EQ(host.Run(QuickRun()), 0);
  EXPECT_EQ(gTrace, (std::vector<std::string>{"make", "param-reset", "activate", "open", "reset@44100/64/in1", "start",
                                              "idle", "abort", "delete"}));
  // Two channels of 128 frames make 256 samples, and index 127 is the last frame of the first
  // channel. The plug-in writes 1.0 throughout, so a zero there can only come from the fade.
  ASSERT_EQ(FakeDevice::lastOut.size(), 256u);
  EXPECT_EQ(FakeDevice::lastOut[127], 0.0) << "the last buffer before the stop is faded to silence";
}

// The two cases fail at different points. A device that does not open leaves a single reset, for
// the null device; one that opens but does not start has already caused a reset at 44100 Hz with
// one input, so a second one at 48000 Hz with two inputs must follow.
TEST(AppHost, FallsBackToTheNullDeviceWhenNoDeviceOpensOrStarts) {
  const struct {
    bool opens, starts;
    const char* failure;
    std::vector<std::string> trace;  // from the open on
  } cases[] = {
      {false, true, "audio: no such device\n", {"open-fails", "reset@48000/64/in2", "idle"}},
      {true,
       false,
       "audio: device busy\n",
       {"open", "reset@44100/64/in1", "start-fails", "reset@48000/64/in2", "idle"}},
  };
  for (const auto& c : cases) {
    gTrace.clear();
    IPlugAPPHost host([](const iplug::InstanceInfo& info) { return new RecordingPlug(info); },
                      [&](const std::string&) { return std::make_unique<FakeDevice>(c.opens, c.starts); });
    testing::internal::CaptureStderr();
    EXPECT_EQ(host.Run(QuickRun()), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, std::string(c.failure) +
                       "playing through the silent null device at 48000 Hz, 128-frame buffer; Ctrl+C quits\n");
    // The first three entries, "make", "param-reset" and "activate", are skipped here. The size
    // check has to stop the test first, because the iterators below would otherwise run past the
    // end of the list.
    ASSERT_GE(gTrace.size(), 3 + c.trace.size());
    EXPECT_EQ(std::vector<std::string>(gTrace.begin() + 3, gTrace.begin() + 3 + c.trace.size()), c.trace);
    EXPECT_EQ(gTrace.back(), "delete");
  }
}

// Delivers buffers from a thread of its own for a while, then no more, as a device does when its
// server stops or the card goes; it may also say it failed.
class DyingDevice : public iplug::AudioDevice {
 public:
  explicit DyingDevice(bool saysFailed) : mSaysFailed(saysFailed) {}
  // Joins the thread before the members it uses go away; destroying a std::thread that is still
  // joinable would also end the process.
  ~DyingDevice() override { Close(); }
  bool Open(const iplug::AudioRequest&, iplug::AudioCallback callback, std::string&) override {
    mCallback = std::move(callback);
    return true;
  }
  bool Start(std::string&) override {
    gTrace.push_back("start");
    mThread = std::thread([this] {
      std::vector<double> in(2 * kFrames), out(2 * kFrames);
      // Twenty buffers with a pause of at least 5 ms each make the device live for at least 100 ms
      // before it reports itself dead.
      for (int i = 0; i < 20; ++i) {
        mCallback(in.data(), out.data(), kFrames);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      mDead = true;
    });
    return true;
  }
  void Abort() override {}
  void Close() override {
    // Waits for the thread to play out its remaining buffers, since Abort does not cut it short.
    // After the join no callback can arrive any more, and a second Close does nothing.
    if (mThread.joinable()) mThread.join();
  }
  bool IsRunning() const override { return !mDead; }
  // IsRunning turns false in both variants; this is what separates "dying failed" from "dying
  // stopped" in the host's message.
  bool Failed() const override { return mSaysFailed && mDead; }
  void CloseAfterLoss() override {
    gTrace.push_back("close-after-loss");
    Close();
  }
  iplug::AudioStreamInfo Info() const override { return {44100, kFrames, 2, 2, {}, {}}; }
  std::string Name() const override { return "dying"; }

 private:
  static constexpr int kFrames = 64;
  bool mSaysFailed;
  // Atomic because the device's thread sets it while the host polls IsRunning and Failed from
  // another thread.
  std::atomic<bool> mDead{false};
  iplug::AudioCallback mCallback;
  std::thread mThread;
};

TEST(AppHost, ALostDeviceIsSaidOnceAndTheNullDeviceTakesOver) {
  const struct {
    bool saysFailed;
    const char* line;
  } cases[] = {
      {false, "audio lost: dying stopped; continuing on the silent null device\n"},
      {true, "audio lost: dying failed; continuing on the silent null device\n"},
  };
  for (const auto& c : cases) {
    gTrace.clear();
    IPlugAPPHost host([](const iplug::InstanceInfo& info) { return new RecordingPlug(info); },
                      [&](const std::string&) { return std::make_unique<DyingDevice>(c.saysFailed); });
    IPlugAPPHost::Options options = QuickRun();
    // Long enough for a few of the host's checks after the device dies.
    options.quitAfterMs = 1000;
    testing::internal::CaptureStderr();
    EXPECT_EQ(host.Run(options), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    // The whole text is compared, not searched, so a loss reported a second time during the
    // remaining run would fail the test.
    EXPECT_EQ(err, "playing through dying at 44100 Hz, 64-frame buffer; Ctrl+C quits\n" + std::string(c.line));
    const auto lost = std::find(gTrace.begin(), gTrace.end(), "close-after-loss");
    ASSERT_NE(lost, gTrace.end()) << err;
    // The plug-in is reset for the null device, which then plays until the quit.
    ASSERT_NE(lost + 1, gTrace.end());
    // The entry directly after the loss has to be this reset. CloseAfterLoss has joined the dying
    // device's thread by then, so the plug-in is not reset while that thread could still be
    // processing a block.
    EXPECT_EQ(lost[1], "reset@48000/64/in2");
    EXPECT_EQ(gTrace.back(), "delete");
  }
}

// The chosen device once its server is back: it opens from the host's reopening thread, and its
// start ends the run, as a listener would once the sound is back.
class ReturningDevice : public iplug::AudioDevice {
 public:
  explicit ReturningDevice(IPlugAPPHost*& host) : mHost(host) {}
  bool Open(const iplug::AudioRequest&, iplug::AudioCallback, std::string&) override { return true; }
  bool Start(std::string&) override {
    mHost->RequestQuit();
    return mRunning = true;
  }
  void Abort() override { mRunning = false; }
  void Close() override {}
  bool IsRunning() const override { return mRunning; }
  // The 32-frame buffer differs from the 128 and 64 frames of the earlier devices, so the "audio
  // back" line must have been built from this device's own Info.
  iplug::AudioStreamInfo Info() const override { return {44100, 32, 2, 2, {}, {}}; }
  std::string Name() const override { return "returned"; }

 private:
  // Refers to the test's own pointer and not to a copy of it. The pointer must be set before Start
  // uses it and must outlive the device.
  IPlugAPPHost*& mHost;
  bool mRunning = false;
};

// The factory hands out the failing device on its first call and a ReturningDevice afterwards. One
// case never opens, the other opens, plays and is lost, and both must lead to the same "audio
// back" line.
TEST(AppHost, TheChosenDeviceIsTriedAgainUntilItIsBack) {
  const struct {
    std::function<std::unique_ptr<iplug::AudioDevice>()> first;
    const char* before;  // what the run says before the device is back
  } cases[] = {
      {[] { return std::make_unique<FakeDevice>(false); },
       "audio: no such device\nplaying through the silent null device at 48000 Hz, 128-frame buffer; Ctrl+C quits\n"},
      {[] { return std::make_unique<DyingDevice>(true); },
       "playing through dying at 44100 Hz, 64-frame buffer; Ctrl+C quits\n"
       "audio lost: dying failed; continuing on the silent null device\n"},
  };
  for (const auto& c : cases) {
    IPlugAPPHost* running = nullptr;
    // Atomic because the factory may be called from the host's reopening thread as well as from
    // the one that called Run.
    std::atomic<int> made{0};
    IPlugAPPHost host([](const iplug::InstanceInfo& info) { return new RecordingPlug(info); },
                      [&](const std::string&) -> std::unique_ptr<iplug::AudioDevice> {
                        if (made++ == 0) return c.first();
                        return std::make_unique<ReturningDevice>(running);
                      });
    // Can only be set once the host exists, and must be set before Run, because the returning
    // device calls RequestQuit through it.
    running = &host;
    IPlugAPPHost::Options options = QuickRun();
    options.quitAfterMs = 30000;  // only if it never comes back
    testing::internal::CaptureStderr();
    EXPECT_EQ(host.Run(options), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, std::string(c.before) + "audio back: playing through returned at 44100 Hz, 32-frame buffer\n");
    EXPECT_EQ(made, 2) << "one attempt, which opened it";
  }
}

// A window layer that cannot open, as on a machine without a display.
class NoDisplayWindow : public iplug::HostWindow {
 public:
  bool Open(iplug::IPlugAPP&, iplug::MainLoop&, std::string& reason) override {
    gTrace.push_back("window-fails");
    // The host repeats this text after "running without a window: " or passes it to
    // goOnWithoutWindow, so the tests can look for it word for word.
    reason = "no display here";
    return false;
  }
  void Close() override { gTrace.push_back("window-close"); }
};

TEST(AppHost, SaysWhyThereIsNoWindowAndRunsOnWithoutOne) {
  gTrace.clear();
  IPlugAPPHost host([](const iplug::InstanceInfo& info) { return new RecordingPlug(info); },
                    [](const std::string&) { return std::make_unique<FakeDevice>(true); },
                    [] { return std::make_unique<NoDisplayWindow>(); });
  IPlugAPPHost::Options options = QuickRun();
  options.headless = false;
  testing::internal::CaptureStderr();
  EXPECT_EQ(host.Run(options), 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err,
            "running without a window: no display here\n"
            "playing through fake at 44100 Hz, 128-frame buffer; Ctrl+C quits\n");
  // The window is tried only after the audio has started. A failed Open is not followed by
  // "window-close", and the idle entry after it shows that the run went on.
  EXPECT_EQ(gTrace, (std::vector<std::string>{"make", "param-reset", "activate", "open", "reset@44100/64/in1", "start",
                                              "window-fails", "idle", "abort", "delete"}));
}

// A run that needs the editor (a UI script) ends before it plays when no window opens.
TEST(AppHost, ARunThatMayNotGoOnWithoutAWindowEndsWithOneBeforeItPlays) {
  // With headless set the reason comes from the host itself, not from the window. When the
  // callback refuses, the run ends with code 1 and the host prints nothing; when it agrees, the
  // usual two lines appear and the code is 0.
  const struct {
    bool headless;
    bool goOn;
    const char* reason;
    int exitCode;
    const char* says;
  } cases[] = {
      {true, false, "started with --headless", 1, ""},
      {false, false, "no display here", 1, ""},
      {false, true, "no display here", 0,
       "running without a window: no display here\nplaying through fake at 44100 Hz, 128-frame buffer; Ctrl+C quits\n"},
  };
  for (const auto& c : cases) {
    gTrace.clear();
    IPlugAPPHost host([](const iplug::InstanceInfo& info) { return new RecordingPlug(info); },
                      [](const std::string&) { return std::make_unique<FakeDevice>(true); },
                      [] { return std::make_unique<NoDisplayWindow>(); });
    IPlugAPPHost::Options options = QuickRun();
    options.headless = c.headless;
    std::string asked;
    options.goOnWithoutWindow = [&](const std::string& reason) {
      asked = reason;
      return c.goOn;
    };
    testing::internal::CaptureStderr();
    EXPECT_EQ(host.Run(options), c.exitCode);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(asked, c.reason);
    EXPECT_EQ(err, c.says);
    // Judged by "idle", which the plug-in records only when a run goes on past the missing window.
    const bool played = std::find(gTrace.begin(), gTrace.end(), "idle") != gTrace.end();
    EXPECT_EQ(played, c.goOn) << c.reason;
    EXPECT_EQ(gTrace.back(), "delete") << "everything taken down";
  }
}

// Whether the save was asked for decides the exit code, not whether the failure is reported: the
// same unwritable home gives 1 when asked and 0 when not, with the same message both times.
TEST(AppHost, ASaveTheUserAskedForThatFailsFailsTheRun) {
  const test_support::TempFolder folder;
  const std::filesystem::path& dir = folder.path();
  // A regular file used as the home folder makes the save fail for every user, root included,
  // which removed write permissions would not.
  std::ofstream(dir / "plain-file") << "x";
  std::filesystem::create_directory(dir / "ok");
  const std::string unwritable = (dir / "plain-file").string();
  const struct {
    std::optional<std::string> home;
    bool asked;
    int exitCode;
    const char* says;
  } cases[] = {
      {unwritable, true, 1, "settings: cannot save"},
      {std::nullopt, true, 1, "settings: not saved, HOME cannot be used"},
      {unwritable, false, 0, "settings: cannot save"},  // the first run's defaults: said, not fatal
      {(dir / "ok").string(), true, 0, nullptr},
  };
  for (const auto& c : cases) {
    IPlugAPPHost host([](const iplug::InstanceInfo& info) { return new RecordingPlug(info); },
                      [](const std::string&) { return std::make_unique<FakeDevice>(true); });
    IPlugAPPHost::Options options = QuickRun();
    options.home = c.home;
    options.settingsToSave = iplug::AppSettings{};
    options.settingsSaveAsked = c.asked;
    testing::internal::CaptureStderr();
    EXPECT_EQ(host.Run(options), c.exitCode) << c.home.value_or("no HOME");
    const std::string err = testing::internal::GetCapturedStderr();
    // A null text marks the case that must succeed, which is checked by the settings file being
    // there. That case has a home, so reading the optional is valid.
    if (c.says)
      EXPECT_NE(err.find(c.says), std::string::npos) << err;
    else
      EXPECT_TRUE(std::filesystem::exists(iplug::SettingsPath(*c.home))) << err;
  }
}

// Found the output the run asked for by its description; took a fallback for the input.
class DescriptionDevice : public FakeDevice {
 public:
  DescriptionDevice() : FakeDevice(true) {}
  // Only the output name is filled in on top of what FakeDevice reports, so the input name the
  // test expects in the saved file has to come from the request.
  iplug::AudioStreamInfo Info() const override {
    iplug::AudioStreamInfo info = FakeDevice::Info();
    info.outputName = "alsa_output.usb-2.analog-stereo";
    return info;
  }
};

TEST(AppHost, SavedSettingsNameTheDeviceFoundByTheServerNameAndKeepAMissingInput) {
  const test_support::TempFolder folder;
  const std::string home = folder.path().string();
  IPlugAPPHost host([](const iplug::InstanceInfo& info) { return new RecordingPlug(info); },
                    [](const std::string&) { return std::make_unique<DescriptionDevice>(); });
  IPlugAPPHost::Options options = QuickRun();
  options.settings.outputDevice = "USB Audio";
  options.settings.inputDevice = "Gone Mic";
  options.home = home;
  // The settings to save start out equal to those requested, so the different output name found in
  // the file can only have been taken from the opened device's Info.
  options.settingsToSave = options.settings;
  options.settingsSaveAsked = true;
  testing::internal::CaptureStderr();
  EXPECT_EQ(host.Run(options), 0);
  // The text is not needed, but the capture has to be ended: GoogleTest allows only one stderr
  // capture at a time.
  testing::internal::GetCapturedStderr();
  std::string warnings;
  const iplug::AppSettings saved = iplug::LoadSettings(iplug::SettingsPath(home), warnings);
  EXPECT_EQ(saved.outputDevice, "alsa_output.usb-2.analog-stereo");
  EXPECT_EQ(saved.inputDevice, "Gone Mic") << "taken when it is there again";
  EXPECT_EQ(warnings, "");
}

TEST(AppHost, AppliesAStateFileBeforeTheAudioStartsAndRefusesABadOne) {
  const test_support::TempFolder folder;
  const std::filesystem::path& dir = folder.path();
  const auto write = [&](const char* name, const std::string& bytes) {
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before its path is handed to the host.
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return (dir / name).string();
  };
  // "evil" is as long as "good", so its content and not its size gets it refused. The three
  // refused files all give code 2 with no "open" in the trace, which shows that the state is
  // settled before the audio device is touched.
  const struct {
    std::string file;
    int exitCode;
    bool audioOpened;
  } cases[] = {
      {write("good.tlpreset", "good"), 0, true},
      {write("bad.tlpreset", "evil"), 2, false},
      {write("big.tlpreset", std::string(70000, 'g')), 2, false},
      {(dir / "missing.tlpreset").string(), 2, false},
  };
  for (const auto& c : cases) {
    gTrace.clear();
    IPlugAPPHost host([](const iplug::InstanceInfo& info) { return new RecordingPlug(info); },
                      [](const std::string&) { return std::make_unique<FakeDevice>(true); });
    IPlugAPPHost::Options options = QuickRun();
    options.stateFile = c.file;
    testing::internal::CaptureStderr();
    EXPECT_EQ(host.Run(options), c.exitCode) << c.file;
    const std::string err = testing::internal::GetCapturedStderr();
    const bool opened = std::find(gTrace.begin(), gTrace.end(), "open") != gTrace.end();
    EXPECT_EQ(opened, c.audioOpened) << c.file;
    // One line either way: the start line, or what is wrong with the file (and nothing starts).
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    // Searching backwards from position 0 can match only at the very start, so this tests that the
    // text begins with the expected words.
    EXPECT_EQ(err.rfind(c.exitCode == 0 ? "playing through fake at 44100 Hz" : "state: ", 0), 0u) << err;
    EXPECT_EQ(gTrace.back(), "delete");
  }
}

// Neither a FIFO (which would wait for a writer forever) nor a huge file (which would be read
// whole) may hold up the start: each ends it at once with a message naming the file.
TEST(AppHost, RefusesAStateFileThatIsNoSmallRegularFileWithoutWaitingForIt) {
  test_support::TempFolder dir;
  ASSERT_TRUE(test_support::MakeFifo(dir / "fifo.tlpreset"));
  std::filesystem::create_directory(dir / "folder.tlpreset");
  // Created empty first, because resize_file works only on a file that exists. The size set next,
  // 200u << 20, is 209,715,200 bytes.
  test_support::WriteBytes(dir / "huge.tlpreset", {});
  std::filesystem::resize_file(dir / "huge.tlpreset", 200u << 20);  // sparse: costs nothing to make
  const struct {
    const char* name;
    const char* message;
  } cases[] = {
      {"fifo.tlpreset", "not a regular file"},
      {"folder.tlpreset", "not a regular file"},
      {"huge.tlpreset", "too large"},
  };
  for (const auto& c : cases) {
    gTrace.clear();
    IPlugAPPHost host([](const iplug::InstanceInfo& info) { return new RecordingPlug(info); },
                      [](const std::string&) { return std::make_unique<FakeDevice>(true); });
    IPlugAPPHost::Options options = QuickRun();
    options.stateFile = dir / c.name;
    int exitCode = 0;
    testing::internal::CaptureStderr();
    // The time limit turns a start that waits on the FIFO into a failed expectation. exitCode
    // begins at 0 while 2 is expected, so a run that never returned a code is noticed as well.
    const bool finished = test_support::FinishesWithin(
        std::chrono::seconds(1), [&] { exitCode = host.Run(options); }, dir / "fifo.tlpreset");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(finished) << c.name;
    EXPECT_EQ(exitCode, 2) << c.name;
    EXPECT_NE(err.find(*options.stateFile + "\": " + c.message), std::string::npos) << err;
    EXPECT_EQ(std::find(gTrace.begin(), gTrace.end(), "open"), gTrace.end()) << c.name;
  }
}

}  // namespace
