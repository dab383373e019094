/*
 * Checks the measuring helpers against signals and processors whose answers are known in closed
 * form. Sine supplies most inputs, and small lambdas stand in for processors where gain or impulse
 * decay is measured. Tolerances are set per case, looser where the waveform or sampling limits
 * precision.
 */
#include "tests/support/AudioProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>

#include "FilterEngine/dsp/Noise.h"

namespace {

using namespace test_support;

constexpr double kFs = 48000.0;

TEST(AudioProbe, AmplitudeAtFindsOneComponentAmongOthers) {
  std::vector<double> mix = Sine(1000.0, kFs, 48000, 0.25);
  const std::vector<double> other = Sine(3100.0, kFs, 48000, 0.8);
  for (std::size_t i = 0; i < mix.size(); ++i) mix[i] += other[i] + 0.1;
  EXPECT_NEAR(AmplitudeAt(mix, 1000.0, kFs), 0.25, 1e-4);
  EXPECT_NEAR(AmplitudeAt(mix, 3100.0, kFs), 0.8, 1e-4);
  EXPECT_NEAR(AmplitudeAt(mix, 0.0, kFs), 0.1, 1e-3);
  EXPECT_LT(AmplitudeAt(mix, 2000.0, kFs), 1e-4);
}

TEST(AudioProbe, GainAtMeasuresKnownProcessors) {
  EXPECT_NEAR(GainAt([](double x) { return 0.5 * x; }, 440.0, kFs), 0.5, 1e-6);
  EXPECT_NEAR(GainAt([](double x) { return -2.0 * x; }, 0.0, kFs), -2.0, 1e-9) << "DC keeps the sign";
  // Two-sample average: |cos(pi f / fs)|, so -3.01 dB at fs/4.
  SampleProcessor average = [last = 0.0](double x) mutable {
    const double y = 0.5 * (x + last);
    last = x;
    return y;
  };
  EXPECT_NEAR(GainDbAt(average, kFs / 4.0, kFs), -3.0103, 1e-3);
}

TEST(AudioProbe, OscillationPitchOfSinesAndRichWaves) {
  constexpr double kPulseWidth = 1.5;  // samples
  for (double f : {31.0, 261.63, 1000.0, 4321.0, 10000.0}) {
    SCOPED_TRACE(f);
    // The range admits f/2, whose two-period lag correlates as well as one period, yet f must be
    // returned; 2f stays outside.
    EXPECT_NEAR(CentsBetween(OscillationPitch(Sine(f, kFs, 24000), kFs, f / 3.0, f * 1.9), f), 0.0, 0.5);
    std::vector<double> saw(24000);
    for (std::size_t i = 0; i < saw.size(); ++i) saw[i] = std::fmod(f * static_cast<double>(i) / kFs, 1.0);
    EXPECT_NEAR(CentsBetween(OscillationPitch(saw, kFs, f / 3.0, f * 1.9), f), 0.0, 2.0);
    // Narrow pulses give narrow autocorrelation peaks, which a coarse search could step over.
    std::vector<double> pulses(24000);
    for (std::size_t i = 0; i < pulses.size(); ++i) {
      // Signed distance to the nearest pulse centre, so periods need not be whole samples: at 10
      // kHz the period is 4.8, putting sample 5 just 0.2 samples past a centre.
      const double fromPulse = std::remainder(static_cast<double>(i), kFs / f) / kPulseWidth;
      pulses[i] = std::exp(-0.5 * fromPulse * fromPulse);
    }
    EXPECT_NEAR(CentsBetween(OscillationPitch(pulses, kFs, f / 3.0, f * 1.9), f), 0.0, 2.0);
  }
  EXPECT_NEAR(OscillationPitch(Sine(500.0, kFs, 24000), kFs, 20.0, 20000.0), 500.0, 0.5);
  std::vector<double> noise(24000);
  std::uint32_t seed = 1;
  for (double& v : noise) v = 0.5 * fe::NextUniform(seed);
  // Exact comparison works because 0 is the "nothing periodic" result, not an estimate.
  EXPECT_EQ(OscillationPitch(noise, kFs, 100.0, 2000.0), 0.0);
}

TEST(AudioProbe, DecayTimeOfAnExponential) {
  std::vector<double> decay(48000);
  for (std::size_t i = 0; i < decay.size(); ++i)
    decay[i] = std::exp(-static_cast<double>(i) / (0.05 * kFs)) * std::cos(0.3 * static_cast<double>(i));
  // 60 dB is a factor of 1000, and exp(-t / 0.05) = 1/1000 gives t = 0.345 s. The cosine can make
  // the last crossing slightly earlier than the envelope's.
  const double sixtyDb = 0.05 * std::log(1000.0);  // time constant 50 ms
  EXPECT_NEAR(DecayTime(decay, kFs, 60.0), sixtyDb, 2e-3);
  EXPECT_TRUE(std::isinf(DecayTime(Sine(100.0, kFs, 4800), kFs, 60.0)));
  // The identity passes only the impulse at sample 0, so the response has already decayed one
  // sample later.
  EXPECT_NEAR(ImpulseDecayTime([](double x) { return x; }, kFs), 1.0 / kFs, 1e-12);
}

TEST(AudioProbe, LevelsAndFiniteness) {
  // 4800 samples hold exactly 100 periods of 48, so no partial period biases the RMS of 2 /
  // sqrt(2).
  const std::vector<double> sine = Sine(1000.0, kFs, 4800, 2.0);
  EXPECT_NEAR(PeakLevel(sine), 2.0, 1e-6);
  EXPECT_NEAR(Rms(sine), std::numbers::sqrt2, 1e-6);
  EXPECT_TRUE(AllFinite(sine));
  EXPECT_FALSE(AllFinite(std::vector<double>{0.0, std::nan("")}));
  EXPECT_NEAR(ToDb(0.5), -6.0206, 1e-4);
}

}  // namespace
