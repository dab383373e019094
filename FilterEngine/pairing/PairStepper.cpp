/*
 * Wraps a flavour's pair voice in a class that is chosen by id at run time. Zip stores the two
 * instances and loads their state, Retarget and Step then work on the pair, and Unzip writes the
 * state back, so Zip has to come first.
 */
#include "FilterEngine/pairing/PairStepper.h"

#include "FilterEngine/DriveStage.h"
#include "FilterEngine/flavors/FlavorDispatch.h"
#include "FilterEngine/pairing/PairedVoice.h"

namespace fe {
namespace {

template <HasPairVoice F>
class PairStepperOf final : public PairStepper {
 public:
  void Zip(Flavor& leftChannel, Flavor& rightChannel) override {
    // The casts are unchecked: both channels must be instances of the class the id selected.
    left = static_cast<F*>(&leftChannel);
    right = static_cast<F*>(&rightChannel);
    ZipChannels(pair, *left, *right);
  }

  void Retarget() override {
    if constexpr (requires { left->F::AdvanceControls(); }) {
      // Both channels advance before PairCoeffs reads them. The qualified names bypass virtual
      // dispatch.
      left->F::AdvanceControls();
      right->F::AdvanceControls();
      pair.Retarget(F::PairCoeffs(*left, *right), left->coeffInterval);
    } else {
      pair.Retarget(left->F::Coeffs(), left->coeffInterval);
    }
  }

  LanePair Step(LanePair x, double gain, LanePair dither) override {
    const LanePair in = drive::ShaperOutput(PairDriveShape(*left, *right, x), gain) + dither;
    // Both instances hold the same TYPE here (the caller checks), set at the last update.
    if constexpr (requires { pair.Step(in, left->type); }) {
      return pair.Step(in, left->type);
    } else {
      return pair.Step(in);
    }
  }

  void Unzip() override { UnzipChannels(pair, *left, *right); }

 private:
  typename F::PairVoice pair;
  F* left = nullptr;
  F* right = nullptr;
};

}  // namespace

std::unique_ptr<PairStepper> MakePairStepper(int id) {
  return WithFlavorClass(
      id, []<class F>() -> std::unique_ptr<PairStepper> { return std::make_unique<PairStepperOf<F>>(); });
}

}  // namespace fe
