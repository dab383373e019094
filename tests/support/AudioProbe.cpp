#include "tests/support/AudioProbe.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>

namespace test_support {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Autocorrelation that counts as the signal still alike to itself (a sine: within 7 % of its period).
constexpr double kLobeLevel = 0.9;

std::vector<double> WithoutMean(std::span<const double> signal) {
  double mean = 0.0;
  for (double v : signal) mean += v;
  mean /= static_cast<double>(std::max<std::size_t>(1, signal.size()));
  std::vector<double> centred(signal.begin(), signal.end());
  for (double& v : centred) v -= mean;
  return centred;
}

// Normalised autocorrelation at one lag over the overlapping part of the signal.
double Correlation(const std::vector<double>& x, std::size_t lag) {
  double cross = 0.0, head = 0.0, tail = 0.0;
  for (std::size_t i = 0; i + lag < x.size(); ++i) {
    cross += x[i] * x[i + lag];
    head += x[i] * x[i];
    tail += x[i + lag] * x[i + lag];
  }
  const double norm = std::sqrt(head * tail);
  return norm > 0.0 ? cross / norm : 0.0;
}

// Lags from 0 over which the signal stays closely alike to itself, at least 1 and at most limit.
// The peak at a period is about as wide as this lobe, so a grid of lags this fine cannot step
// over it.
std::size_t LobeWidth(const std::vector<double>& x, std::size_t limit) {
  std::size_t lag = 1;
  while (lag < limit && Correlation(x, lag) >= kLobeLevel) ++lag;
  return lag;
}

// The lag of the autocorrelation maximum reached one lag at a time from start, within [lo, hi].
std::size_t ClimbToPeak(const std::vector<double>& x, std::size_t start, std::size_t lo, std::size_t hi) {
  std::size_t lag = start;
  double here = Correlation(x, lag);
  for (const bool upward : {true, false}) {
    while (upward ? lag < hi : lag > lo) {
      const std::size_t next = upward ? lag + 1 : lag - 1;
      const double there = Correlation(x, next);
      if (there <= here) break;
      lag = next;
      here = there;
    }
  }
  return lag;
}

// Sub-sample position of the maximum of a parabola through three equally spaced values.
double ParabolicOffset(double left, double centre, double right) {
  const double curvature = left - 2.0 * centre + right;
  return curvature < 0.0 ? 0.5 * (left - right) / curvature : 0.0;
}

// Refined lag of the autocorrelation maximum within +-radius of guess.
double PeakLagNear(const std::vector<double>& x, double guess, std::size_t radius) {
  const auto centre = static_cast<std::size_t>(std::lround(guess));
  const std::size_t lo = centre > radius + 1 ? centre - radius - 1 : 1;
  const std::size_t hi = centre + radius + 1;
  std::vector<double> r(hi - lo + 1);
  for (std::size_t lag = lo; lag <= hi; ++lag) r[lag - lo] = Correlation(x, lag);
  std::size_t best = 1;
  for (std::size_t i = 1; i + 1 < r.size(); ++i)
    if (r[i] > r[best]) best = i;
  return static_cast<double>(lo + best) + ParabolicOffset(r[best - 1], r[best], r[best + 1]);
}

}  // namespace

std::vector<double> Sine(double freq, double fs, std::size_t count, double amplitude) {
  std::vector<double> out(count);
  for (std::size_t i = 0; i < count; ++i) out[i] = amplitude * std::sin(kTwoPi * freq * static_cast<double>(i) / fs);
  return out;
}

std::vector<double> SpikedSine(double freq, double fs, std::size_t count, double level) {
  std::vector<double> out = Sine(freq, fs, count, level);
  for (std::size_t i = 0; i < out.size(); i += 7) out[i] = (i / 7) % 2 ? level : -level;
  return out;
}

std::vector<double> Render(const SampleProcessor& process, std::span<const double> input) {
  std::vector<double> out;
  out.reserve(input.size());
  for (double x : input) out.push_back(process(x));
  return out;
}

std::vector<double> RenderSilence(const SampleProcessor& process, std::size_t count) {
  return Render(process, std::vector<double>(count, 0.0));
}

double PeakLevel(std::span<const double> signal) {
  double peak = 0.0;
  for (double v : signal) peak = std::max(peak, std::fabs(v));
  return peak;
}

double Rms(std::span<const double> signal) {
  if (signal.empty()) return 0.0;
  double sum = 0.0;
  for (double v : signal) sum += v * v;
  return std::sqrt(sum / static_cast<double>(signal.size()));
}

bool AllFinite(std::span<const double> signal) {
  return std::all_of(signal.begin(), signal.end(), [](double v) { return std::isfinite(v); });
}

double ToDb(double gain) { return 20.0 * std::log10(std::fabs(gain)); }

double CentsBetween(double freq, double reference) { return 1200.0 * std::log2(freq / reference); }

double AmplitudeAt(std::span<const double> signal, double freq, double fs) {
  if (signal.empty()) return 0.0;
  if (freq == 0.0) {
    double sum = 0.0;
    for (double v : signal) sum += v;
    return std::fabs(sum) / static_cast<double>(signal.size());
  }
  const double n = static_cast<double>(signal.size());
  const double w = kTwoPi * freq / fs;
  std::complex<double> bin = 0.0;
  double windowSum = 0.0;
  for (std::size_t i = 0; i < signal.size(); ++i) {
    const double t = static_cast<double>(i);
    const double hann = 0.5 - 0.5 * std::cos(kTwoPi * (t + 0.5) / n);
    bin += hann * signal[i] * std::polar(1.0, -w * t);
    windowSum += hann;
  }
  return 2.0 * std::abs(bin) / windowSum;
}

double DecayTime(std::span<const double> signal, double fs, double dropDb) {
  const double peak = PeakLevel(signal);
  if (peak == 0.0) return 0.0;
  const double threshold = peak * std::pow(10.0, -dropDb / 20.0);
  std::size_t end = 0;  // one past the last sample above the threshold
  for (std::size_t i = 0; i < signal.size(); ++i)
    if (std::fabs(signal[i]) > threshold) end = i + 1;
  const auto tail = static_cast<std::size_t>(0.01 * fs);
  if (end + tail > signal.size()) return std::numeric_limits<double>::infinity();
  return static_cast<double>(end) / fs;
}

double OscillationPitch(std::span<const double> signal, double fs, double minHz, double maxHz) {
  const std::vector<double> x = WithoutMean(signal);
  const auto minLag = static_cast<std::size_t>(std::max(1.0, std::floor(fs / maxHz)));
  const auto maxLag = static_cast<std::size_t>(std::ceil(fs / minHz));
  if (maxLag + 2 >= x.size() / 2 || minLag >= maxLag) return 0.0;

  // Coarse first: the autocorrelation on a grid as fine as its lobe around lag 0 is wide.
  const std::size_t step = LobeWidth(x, minLag);
  std::vector<std::size_t> lags;
  for (std::size_t lag = minLag; lag < maxLag; lag += step) lags.push_back(lag);
  lags.push_back(maxLag);
  std::vector<double> r(lags.size());
  for (std::size_t k = 0; k < lags.size(); ++k) r[k] = Correlation(x, lags[k]);
  // Leave the lobe around lag 0, then take the first strong peak: later ones are its multiples.
  std::size_t k = 0;
  while (k + 1 < r.size() && r[k + 1] <= r[k]) ++k;
  const double best = *std::max_element(r.begin() + static_cast<std::ptrdiff_t>(k), r.end());
  if (best < 0.5) return 0.0;
  while (r[k] < 0.9 * best) ++k;
  while (k + 1 < r.size() && r[k + 1] > r[k]) ++k;

  // Then lag by lag to the top of that peak.
  const std::size_t lag = ClimbToPeak(x, lags[k], minLag, maxLag);
  double period =
      static_cast<double>(lag) + ParabolicOffset(Correlation(x, lag - 1), Correlation(x, lag), Correlation(x, lag + 1));

  // The peak near m periods pins the period m times more finely; doubling m keeps the guess
  // within a few samples of the true peak.
  for (double periods = 2.0; periods * period + 4.0 < static_cast<double>(x.size()) / 2.0; periods *= 2.0)
    period = PeakLagNear(x, periods * period, 3) / periods;
  return fs / period;
}

double GainAt(const SampleProcessor& process, double freq, double fs, const GainProbe& probe) {
  const auto settle = static_cast<std::size_t>(probe.settleSeconds * fs);
  double measureSamples = probe.measureSeconds * fs;
  if (freq > 0.0) measureSamples = std::max(measureSamples, 20.0 * fs / freq);
  const auto measure = static_cast<std::size_t>(measureSamples);
  const std::vector<double> input = freq > 0.0 ? Sine(freq, fs, settle + measure, probe.amplitude)
                                               : std::vector<double>(settle + measure, probe.amplitude);
  const std::vector<double> output = Render(process, input);
  const std::span<const double> measured(output.data() + settle, measure);
  if (freq > 0.0) return AmplitudeAt(measured, freq, fs) / probe.amplitude;
  double sum = 0.0;
  for (double v : measured) sum += v;
  return sum / static_cast<double>(measure) / probe.amplitude;
}

double GainDbAt(const SampleProcessor& process, double freq, double fs, const GainProbe& probe) {
  return ToDb(GainAt(process, freq, fs, probe));
}

double ImpulseDecayTime(const SampleProcessor& process, double fs, double dropDb, double maxSeconds, double amplitude) {
  std::vector<double> input(static_cast<std::size_t>(maxSeconds * fs), 0.0);
  if (!input.empty()) input[0] = amplitude;
  return DecayTime(Render(process, input), fs, dropDb);
}

}  // namespace test_support
