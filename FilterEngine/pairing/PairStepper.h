#pragma once
#include <memory>

#include "FilterEngine/dsp/LanePair.h"
#include "FilterEngine/flavors/Flavor.h"

namespace fe {

// Steps one flavour's left and right instances as one pair voice behind a virtual interface,
// for a signal path that is not compiled for that flavour's class (the outgoing flavour of a
// crossfade). Each call does what the paired path does for its own flavour: Zip at the block
// start, Retarget at each coefficient update once the instances' controls are set, Step per
// sub-sample, Unzip at the end; each lane equals its instance stepped on its own.
//
// Made on the main thread at Init; used on the audio thread.
class PairStepper {
 public:
  virtual ~PairStepper() = default;
  virtual void Zip(Flavor& leftChannel, Flavor& rightChannel) = 0;
  virtual void Retarget() = 0;
  // The drive shaper, `gain` and the dither, then one step of the pair.
  virtual LanePair Step(LanePair x, double gain, LanePair dither) = 0;
  virtual void Unzip() = 0;
};

// The stepper for flavour `id`.
std::unique_ptr<PairStepper> MakePairStepper(int id);

}  // namespace fe
