#include "qhui/linux/LinuxDriver.h"

#include "qhui/QHUIEngine.h"
#include "qhui/QHUIOptions.h"
#include "qhui/linux/WindowFacts.h"

namespace qhui {
namespace {

// One run per process, even after the editor closes and opens again.
bool gStarted = false;

}  // namespace

struct LinuxDriver::State {
  State(iplug::igraphics::IGraphics& graphics, iplug::MainLoop& loop, std::unique_ptr<Port> plugin,
        std::function<WindowFacts()> windowFacts, Clock time, Request run, EngineOptions settings)
      : port(std::move(plugin)),
        input(graphics, loop, dead, std::move(windowFacts)),
        clock(std::move(time)),
        request(std::move(run)),
        options(std::move(settings)) {}

  std::unique_ptr<Port> port;
  LinuxInput input;
  std::unique_ptr<Engine> engine;  // made at the first tick
  Clock clock;
  Request request;
  EngineOptions options;
  int depth = 0;  // ticks in progress: 2 or more while a nested loop ticks inside an outer tick
  bool dead = false;
};

LinuxDriver::LinuxDriver(iplug::igraphics::IGraphics& graphics, iplug::MainLoop& mainLoop, std::unique_ptr<Port> port,
                         Request request, EngineOptions options, std::function<WindowFacts()> windowFacts, Clock clock)
    : loop(mainLoop),
      state(new State(graphics, mainLoop, std::move(port), std::move(windowFacts), std::move(clock), std::move(request),
                      std::move(options))) {
  State* shared = state;
  timer = loop.AddTimer(
      kTickPeriod, [shared] { tick(*shared); }, /*runsWhenNested=*/true);
}

LinuxDriver::~LinuxDriver() {
  loop.RemoveTimer(timer);
  state->dead = true;
  if (state->depth == 0) delete state;
}

void LinuxDriver::tick(State& state) {
  if (state.dead) return;
  // The driver starts while the editor opens, before its window is shown; the engine's info
  // line reports the window, so the engine is made once the loop runs, with the window shown.
  if (!state.engine) {
    state.engine = std::make_unique<Engine>(*state.port, state.input, std::move(state.request),
                                            std::move(state.options), state.clock());
    return;
  }
  // Any tick that starts while another is running comes from a loop that tick entered.
  const bool nested = state.depth > 0;
  ++state.depth;
  state.engine->tick(state.clock(), nested);
  --state.depth;
  // Destroyed during this tick: the engine stopped at its next closed() check, and the last
  // tick out frees what the driver left behind (engine, then port, then the state).
  if (state.depth == 0 && state.dead) {
    state.engine.reset();
    state.port.reset();
    delete &state;
  }
}

bool requested(const std::string& slug) { return !gStarted && requested(slug, processEnv()); }

std::unique_ptr<Driver> startIfRequested(const DriverConfig& config, iplug::igraphics::IGraphics* graphics,
                                         iplug::MainLoop* loop, std::unique_ptr<Port> port) {
  if (gStarted) return nullptr;
  const EnvLookup env = processEnv();
  if (!requested(config.product, env) || !graphics || !loop || !port) return nullptr;
  Request request;
  // A failed claim leaves the process free to try again at the next editor open.
  if (!take(config.product, env, request)) return nullptr;
  gStarted = true;
  return std::make_unique<LinuxDriver>(*graphics, *loop, std::move(port), std::move(request),
                                       engineOptions(config, env), windowFactsOf(*graphics));
}

}  // namespace qhui
