// Runs CREAM at four times oversampling over a logarithmic sine sweep and prints what it
// measures: the output peak, the -3 dB point and the gain at the cutoff.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "FilterEngine/flavors/CreamFilter.h"
#include "FilterEngine/oversampling/Oversampler.h"

namespace {

constexpr double kRate = 48000.0;
constexpr int kFactor = 4;
constexpr int kLatency = 46;
constexpr int kBlock = 64;
constexpr double kCutoff = 1000.0;
constexpr double kAmplitude = 0.1;
constexpr double kLowHz = 20.0;
constexpr double kHighHz = 20000.0;
constexpr double kSweepSeconds = 5.0;
constexpr int kWindow = 2048;

struct Sweep {
  std::vector<double> signal;
  std::vector<double> freq;  // instantaneous frequency of every sample
};

Sweep MakeSweep() {
  const auto count = static_cast<std::size_t>(kSweepSeconds * kRate);
  const double octaves = std::log2(kHighHz / kLowHz);
  Sweep sweep{std::vector<double>(count), std::vector<double>(count)};
  double phase = 0.0;
  for (std::size_t i = 0; i < count; ++i) {
    const double f = kLowHz * std::exp2(octaves * static_cast<double>(i) / static_cast<double>(count));
    sweep.signal[i] = kAmplitude * std::sin(phase);
    sweep.freq[i] = f;
    phase += 2.0 * std::numbers::pi * f / kRate;
  }
  return sweep;
}

// The engine's path without drive and mix: up, the flavour sample by sample with a
// coefficient update every interval, down.
std::vector<double> RunCream(const std::vector<double>& in) {
  fe::Oversampler os;
  os.Init(kBlock);
  os.factor = kFactor;
  os.stageA.oddPhase = 1;
  fe::CreamFilter cream;
  cream.cutoff = kCutoff;
  cream.fs = kRate * kFactor;
  cream.Reset();

  std::vector<double> out(in.size());
  std::vector<double> wet(kBlock * kFactor);
  int counter = 0;
  for (std::size_t start = 0; start < in.size(); start += kBlock) {
    const int n = static_cast<int>(std::min<std::size_t>(kBlock, in.size() - start));
    const double* up = os.Up(in.data() + start, n);
    for (int i = 0; i < n * kFactor; ++i) {
      if (counter == 0) cream.UpdateCoeffs();
      counter = (counter + 1) % cream.coeffInterval;
      wet[i] = cream.Process(up[i]);
    }
    os.Down(wet.data(), n, out.data() + start);
  }
  return out;
}

double RmsOf(const double* x, int n) {
  double sum = 0.0;
  for (int i = 0; i < n; ++i) sum += x[i] * x[i];
  return std::sqrt(sum / n);
}

struct GainPoint {
  double freq;
  double db;
};

// Output level over input level in short windows along the sweep, the output read back by
// the chain's latency.
std::vector<GainPoint> GainCurve(const Sweep& sweep, const std::vector<double>& out) {
  std::vector<GainPoint> curve;
  for (std::size_t start = 0; start + kWindow + kLatency <= out.size(); start += kWindow / 2) {
    const double gain = RmsOf(out.data() + start + kLatency, kWindow) / RmsOf(sweep.signal.data() + start, kWindow);
    curve.push_back({sweep.freq[start + kWindow / 2], 20.0 * std::log10(gain)});
  }
  return curve;
}

// First frequency, interpolated on a log scale, where the gain falls 3 dB below its level
// at the start of the sweep; 0 when it never does.
double MinusThreeDbPoint(const std::vector<GainPoint>& curve) {
  const double level = curve.front().db - 3.0;
  for (std::size_t i = 1; i < curve.size(); ++i) {
    if (curve[i].db < level) {
      const double t = (curve[i - 1].db - level) / (curve[i - 1].db - curve[i].db);
      return curve[i - 1].freq * std::pow(curve[i].freq / curve[i - 1].freq, t);
    }
  }
  return 0.0;
}

double GainNear(const std::vector<GainPoint>& curve, double freq) {
  const auto nearest = std::min_element(curve.begin(), curve.end(), [freq](const GainPoint& a, const GainPoint& b) {
    return std::fabs(std::log(a.freq / freq)) < std::fabs(std::log(b.freq / freq));
  });
  return nearest->db;
}

}  // namespace

int main() {
  const Sweep sweep = MakeSweep();
  const std::vector<double> out = RunCream(sweep.signal);
  const std::vector<GainPoint> curve = GainCurve(sweep, out);

  double peak = 0.0;
  bool finite = true;
  for (double v : out) {
    peak = std::max(peak, std::fabs(v));
    finite = finite && std::isfinite(v);
  }

  std::printf("fe_smoke: CREAM at x%d (%.0f Hz inside %.0f Hz), cutoff %.0f Hz, PEAK 0, TYPE 0\n", kFactor,
              kRate * kFactor, kRate, kCutoff);
  std::printf("sweep: %.0f Hz to %.0f Hz in %.0f s at amplitude %.2f\n", kLowHz, kHighHz, kSweepSeconds, kAmplitude);
  std::printf("output finite: %s\n", finite ? "yes" : "NO");
  std::printf("peak level: %.4f (%.2f dBFS)\n", peak, 20.0 * std::log10(peak));
  std::printf("-3 dB point: %.0f Hz\n", MinusThreeDbPoint(curve));
  std::printf("gain at cutoff: %.1f dB\n", GainNear(curve, kCutoff));
  std::printf("gain one octave above cutoff: %.1f dB\n", GainNear(curve, 2.0 * kCutoff));
  return finite ? 0 : 1;
}
