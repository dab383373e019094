#pragma once
#include <tuple>

#include "FilterEngine/dsp/LanePair.h"
#include "FilterEngine/flavors/Flavor.h"
#include "FilterEngine/smoothing/Ramp.h"

namespace fe {

// TWIN's coefficients at one control point, shared by both channels.
struct TwinCoeffs {
  double gA, gB, dampA, dampB, typeA, typeB, balance, spread;
};

// TWIN's state and ramped coefficients for one channel (T = double) or both side by side
// (T = LanePair).
template <class T>
struct TwinVoice {
  T s1A = 0.0, s2A = 0.0, s1B = 0.0, s2B = 0.0;
  T bpA = 0.0, bpB = 0.0;  // band-pass outputs of the previous sample
  Ramp<T> gA, gB, dampA, dampB;
  Ramp<T> curTypeA, curTypeB, curBalance, spread;
  T spreadSign = 1.0;  // +1 on the left channel, -1 on the right: the spread tilts them apart

  // Every ramp beside the coefficient it follows.
  auto Ramps(const TwinCoeffs& c) {
    return std::tuple{RampTarget<T>{gA, c.gA},
                      RampTarget<T>{gB, c.gB},
                      RampTarget<T>{dampA, c.dampA},
                      RampTarget<T>{dampB, c.dampB},
                      RampTarget<T>{curTypeA, c.typeA},
                      RampTarget<T>{curTypeB, c.typeB},
                      RampTarget<T>{curBalance, c.balance},
                      RampTarget<T>{spread, c.spread}};
  }
  void Retarget(const TwinCoeffs& c, int interval) { RampAll(Ramps(c), interval); }
  T Step(T x);
  auto Fields() { return std::tuple_cat(std::tie(s1A, s2A, s1B, s2B, bpA, bpB, spreadSign), RampFields(Ramps({}))); }
};

// TWIN: two state-variable filters, A and B, in parallel, mixed by a balance that
// the stereo spread tilts in opposite directions on the two channels.
class TwinFilter final : public Flavor, public TwinVoice<double> {
 public:
  using PairVoice = TwinVoice<LanePair>;

  void Reset() override;
  double Process(double x) override { return Step(x); }
  void UpdateCoeffs() override { Retarget(Coeffs(), coeffInterval); }
  void SetChannel(int channel) override;
  void SetExtra(PParam p, double v) override;
  const char* Name() const override { return "TWIN"; }
  bool CanSelfOscillate() const override { return true; }

  TwinCoeffs Coeffs() const;

  double spreadParam = 0;
  bool dual = false;
  double knobCutoff = 1200;  // smoothed, unmodulated CUTOFF: dual mode follows its modulation
  double cutoffA = 600, cutoffB = 1800;
  double resA = 0.35, resB = 0.35;
  double typeA = 0, typeB = 0;
  double balance = 0.5;
};

}  // namespace fe
