#pragma once
// The UI-script driver inside the running app on Linux: a 16 ms timer on the main loop ticks the
// step engine, which plays the script through LinuxInput against the open editor.
//
// Main thread only. The timer also runs inside nested loops (the file prompt's), so a tick can
// start while another is suspended inside an input call; the driver may be destroyed inside
// either. Its shared state is then freed only when the outermost tick returns.

#include <functional>
#include <memory>
#include <string>

#include "platform/app/MainLoop.h"
#include "platform/igraphics/core/IGraphics.h"
#include "qhui/QHUIDriver.h"
#include "qhui/QHUIPort.h"
#include "qhui/QHUIRequest.h"
#include "qhui/QHUITime.h"
#include "qhui/linux/LinuxInput.h"

namespace qhui {

using Clock = std::function<TimePoint()>;

class LinuxDriver : public Driver {
 public:
  static constexpr auto kTickPeriod = std::chrono::milliseconds(16);

  // Starts ticking at once; the first tick comes one period later and starts the run (the
  // results file with its info line; the script after the start delay). clock must be the loop's.
  LinuxDriver(
      iplug::igraphics::IGraphics& graphics, iplug::MainLoop& loop, std::unique_ptr<Port> port, Request request,
      EngineOptions options, std::function<WindowFacts()> windowFacts,
      Clock clock = [] { return std::chrono::steady_clock::now(); });
  ~LinuxDriver() override;
  LinuxDriver(const LinuxDriver&) = delete;
  LinuxDriver& operator=(const LinuxDriver&) = delete;

 private:
  struct State;
  static void tick(State& state);

  iplug::MainLoop& loop;
  iplug::MainLoop::TimerId timer;
  State* state;  // owned; outlives the driver while a tick runs
};

// False once a driver has started in this process; else whether a run is requested for slug.
bool requested(const std::string& slug);

// The driver for a requested run, claimed now; null when a driver already started in this
// process, no run is requested, the claim fails, or there is no editor, loop or port (the port
// is then destroyed with the call).
std::unique_ptr<Driver> startIfRequested(const DriverConfig& config, iplug::igraphics::IGraphics* graphics,
                                         iplug::MainLoop* loop, std::unique_ptr<Port> port);

}  // namespace qhui
