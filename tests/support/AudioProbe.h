#pragma once
#include <cstddef>
#include <functional>
#include <span>
#include <vector>

// Measurements made from rendered audio: tests assert on what a processor does to a signal,
// not on the formulas inside it.
namespace test_support {

// One sample in, one sample out, with whatever state the processor keeps between calls.
using SampleProcessor = std::function<double(double)>;

std::vector<double> Sine(double freq, double fs, std::size_t count, double amplitude = 1.0);
// A sine at `level` with every seventh sample forced to +-level in turn: loud, full of edges,
// the input that drives saturating feedback loops hardest.
std::vector<double> SpikedSine(double freq, double fs, std::size_t count, double level);
// Feeds every input sample through the processor and returns the outputs.
std::vector<double> Render(const SampleProcessor& process, std::span<const double> input);
// Feeds count samples of silence.
std::vector<double> RenderSilence(const SampleProcessor& process, std::size_t count);

double PeakLevel(std::span<const double> signal);
double Rms(std::span<const double> signal);
bool AllFinite(std::span<const double> signal);
double ToDb(double gain);
double CentsBetween(double freq, double reference);

// Amplitude of the component at freq (Hann-windowed single-bin DFT); freq 0 gives the mean.
double AmplitudeAt(std::span<const double> signal, double freq, double fs);

// Seconds from the start until the signal falls for good below its peak minus dropDb;
// infinity when it is still above that level in its last 10 ms.
double DecayTime(std::span<const double> signal, double fs, double dropDb);

// Fundamental of a periodic signal between minHz and maxHz by normalised autocorrelation,
// refined over as many periods as the signal holds; 0 when nothing periodic is found.
double OscillationPitch(std::span<const double> signal, double fs, double minHz, double maxHz);

struct GainProbe {
  double amplitude = 0.01;      // small, so saturating models stay in their linear range
  double settleSeconds = 0.2;   // let the transient die before measuring
  double measureSeconds = 0.2;  // lengthened to at least 20 periods of the probe frequency
};

// Settle-then-measure gain at freq (linear): a sine of the probe amplitude in, the output's
// component at freq divided by that amplitude. freq 0 measures the DC gain with a constant.
double GainAt(const SampleProcessor& process, double freq, double fs, const GainProbe& probe = {});
double GainDbAt(const SampleProcessor& process, double freq, double fs, const GainProbe& probe = {});

// Decay time of the response to one impulse of the given amplitude, rendered for at most
// maxSeconds.
double ImpulseDecayTime(const SampleProcessor& process, double fs, double dropDb = 60.0, double maxSeconds = 2.0,
                        double amplitude = 1.0);

}  // namespace test_support
