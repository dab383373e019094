#pragma once
#include "FilterEngine/FilterEngine.h"
#include "plugin/Vantrel.h"

namespace test_support {

// The one way tests and fuzzers look inside the plug-in: the engine the audio thread runs and the
// requests handed over to it, read on the caller's one thread while no stream runs.
class VantrelProbe {
 public:
  static const fe::FilterEngine& Engine(const Vantrel& plug) { return plug.mAudio.engine; }
  // The plain value the audio thread takes at its next block.
  static double MirroredValue(const Vantrel& plug, int paramIdx) {
    return plug.mHandOver.paramMirror[static_cast<size_t>(paramIdx)].load();
  }
  static bool PingRequested(const Vantrel& plug) { return plug.mHandOver.pingRequest.load(); }
  static double PendingStrike(const Vantrel& plug) { return plug.mHandOver.pendingStrike.load(); }
};

}  // namespace test_support
