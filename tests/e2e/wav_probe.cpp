// Writes the test signals that a PulseAudio run plays into the app, and judges the recordings of
// what the app heard and what it played: the filter's effect must be heard, second by second, and
// an impulse must come out within the delay a player can live with.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kRate = 48000;
constexpr int kWindow = kRate;  // judged one second at a time; both tones fit it in whole cycles
constexpr double kLowHz = 100, kHighHz = 10000;
constexpr double kToneLevel = 0.2;  // each tone's amplitude; together they stay below full scale

// The app's default lowpass passes the low tone (a few dB down: its drive and mix) and takes the
// high one far down.
constexpr double kLowGainTolerance_dB = 12;
constexpr double kHighBelowLow_dB = 20;
constexpr double kHeardFraction = 0.1;  // a window quieter than this part of the input is silence
constexpr int kSecondsNeeded = 5;
// Not judged: the second the sound starts in, part-way, and the next, which the back end's
// start-up pause may still cut (a PulseAudio duplex stream runs steadily only after about 1.5 s).
constexpr size_t kSettlingSeconds = 2;
// A glitch (an xrun on a busy machine, which the app counts and says) jumps the tones' phase and
// so takes a second's tone far down, though the filter is right: one such second is let pass.
// A silent second never is.
constexpr int kGlitchedSecondsAllowed = 1;

double Db(double ratio) { return 20 * std::log10(ratio + 1e-12); }

void Put16(std::ofstream& out, std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); }
void Put32(std::ofstream& out, std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); }

// A stereo 16-bit file at 48 kHz of `seconds`, both channels `signal(n)`.
template <class Signal>
int WriteWav(const char* path, int seconds, Signal signal) {
  const std::uint32_t frames = static_cast<std::uint32_t>(seconds) * kRate, bytes = frames * 4;
  std::ofstream out(path, std::ios::binary);
  out.write("RIFF", 4);
  Put32(out, 36 + bytes);
  out.write("WAVEfmt ", 8);
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, 2);
  Put32(out, kRate);
  Put32(out, kRate * 4);
  Put16(out, 4);
  Put16(out, 16);
  out.write("data", 4);
  Put32(out, bytes);
  for (std::uint32_t n = 0; n < frames; ++n) {
    const auto sample = static_cast<std::int16_t>(std::lround(signal(n) * 32767));
    Put16(out, static_cast<std::uint16_t>(sample));
    Put16(out, static_cast<std::uint16_t>(sample));
  }
  return out ? 0 : 1;
}

int WriteTones(const char* path, int seconds) {
  return WriteWav(path, seconds, [](std::uint32_t n) {
    return kToneLevel * (std::sin(2 * kPi * kLowHz * n / kRate) + std::sin(2 * kPi * kHighHz * n / kRate));
  });
}

// A raised-cosine pulse (its energy below the default lowpass's cutoff, so that it comes through
// the filter as a pulse) every kImpulsePeriod.
constexpr int kImpulsePeriod = kRate / 4;
constexpr int kImpulseWidth = kRate / 1000;
constexpr double kImpulseLevel = 0.8;

int WriteImpulses(const char* path, int seconds) {
  return WriteWav(path, seconds, [](std::uint32_t n) {
    const int at = static_cast<int>(n % kImpulsePeriod);
    return at < kImpulseWidth ? kImpulseLevel * 0.5 * (1 - std::cos(2 * kPi * at / kImpulseWidth)) : 0.0;
  });
}

// One channel of a 16-bit PCM file at 48 kHz. A recorder stopped by a signal leaves the data
// size unwritten, so the data runs to the end of the file.
bool ReadChannel(const char* path, std::uint16_t channel, std::vector<double>& samples) {
  std::ifstream in(path, std::ios::binary);
  char id[4];
  std::uint32_t size = 0;
  std::uint16_t channels = 0, bits = 0;
  std::uint32_t rate = 0;
  in.seekg(12);
  while (in.read(id, 4) && in.read(reinterpret_cast<char*>(&size), 4)) {
    if (std::memcmp(id, "fmt ", 4) == 0) {
      char fmt[16];
      in.read(fmt, 16);
      std::memcpy(&channels, fmt + 2, 2);
      std::memcpy(&rate, fmt + 4, 4);
      std::memcpy(&bits, fmt + 14, 2);
      in.seekg(size - 16, std::ios::cur);
    } else if (std::memcmp(id, "data", 4) == 0) {
      if (channel >= channels || bits != 16 || rate != kRate) return false;
      std::vector<std::int16_t> frame(channels);
      while (in.read(reinterpret_cast<char*>(frame.data()), channels * 2)) samples.push_back(frame[channel] / 32768.0);
      return true;
    } else {
      in.seekg(size, std::ios::cur);
    }
  }
  return false;
}

struct Levels {
  double rms = 0, low = 0, high = 0;  // the whole signal, and each tone's amplitude
};

// Goertzel's single-bin transform: the amplitude of one frequency over the window.
double ToneAmplitude(const double* x, double hz) {
  const double coefficient = 2 * std::cos(2 * kPi * hz / kRate);
  double s1 = 0, s2 = 0;
  for (int n = 0; n < kWindow; ++n) {
    const double s0 = x[n] + coefficient * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return 2 * std::sqrt(s1 * s1 + s2 * s2 - coefficient * s1 * s2) / kWindow;
}

std::vector<Levels> WindowLevels(const std::vector<double>& x) {
  std::vector<Levels> levels;
  for (size_t start = 0; start + kWindow <= x.size(); start += kWindow) {
    const double* w = x.data() + start;
    double sum = 0;
    for (int n = 0; n < kWindow; ++n) sum += w[n] * w[n];
    levels.push_back({std::sqrt(sum / kWindow), ToneAmplitude(w, kLowHz), ToneAmplitude(w, kHighHz)});
  }
  return levels;
}

// The input's level: the loudest second, which the signal fills whole.
Levels InputLevels(const std::vector<Levels>& windows) {
  Levels loudest;
  for (const Levels& w : windows)
    if (w.rms > loudest.rms) loudest = w;
  return loudest;
}

int Check(const char* inPath, const char* outPath) {
  std::vector<double> in, out;
  if (!ReadChannel(inPath, 0, in) || !ReadChannel(outPath, 0, out))
    return std::fprintf(stderr, "probe: cannot read the recordings\n"), 1;
  const Levels ref = InputLevels(WindowLevels(in));
  std::printf("in:  RMS %.1f dBFS; 100 Hz at %.1f dBFS, 10 kHz at %.1f dBFS\n", Db(ref.rms), Db(ref.low), Db(ref.high));
  if (ref.rms < kToneLevel / 4) return std::fprintf(stderr, "probe: no signal reached the app's input\n"), 1;

  const std::vector<Levels> windows = WindowLevels(out);
  size_t first = 0;
  while (first < windows.size() && windows[first].rms < kHeardFraction * ref.rms) ++first;
  int judged = 0, silent = 0, glitched = 0;
  for (size_t i = first + kSettlingSeconds; i < windows.size(); ++i, ++judged) {
    const Levels& w = windows[i];
    const double lowGain = Db(w.low / ref.low), highGain = Db(w.high / ref.high);
    const bool heard = w.rms >= kHeardFraction * ref.rms;
    const bool filtered = std::fabs(lowGain) <= kLowGainTolerance_dB && highGain <= lowGain - kHighBelowLow_dB;
    std::printf("out %2zu s: RMS %.1f dBFS; 100 Hz gain %+.1f dB, 10 kHz gain %+.1f dB%s\n", i, Db(w.rms), lowGain,
                highGain,
                heard && filtered ? ""
                : heard           ? "  <- not filtered"
                                  : "  <- silent");
    if (!heard) ++silent;
    if (heard && !filtered) ++glitched;
  }
  if (judged < kSecondsNeeded || silent > 0 || glitched > kGlitchedSecondsAllowed) {
    std::printf(
        "FAIL: %d whole seconds judged (at least %d needed), %d silent, %d without the filter's effect"
        " (at most %d let pass)\n",
        judged, kSecondsNeeded, silent, glitched, kGlitchedSecondsAllowed);
    return 1;
  }
  return 0;
}

// One recording: the impulses played into the app on the left, the app's output on the right,
// both through the same server clock. Each impulse's delay is from its peak on the left to the
// loudest sample on the right before the next impulse; the median must be at most `mostMs`.
int CheckDelay(const char* path, double mostMs) {
  constexpr double kFound = 0.5 * kImpulseLevel;  // an impulse on the left
  constexpr double kHeard = 0.02;                 // its response on the right
  constexpr int kSearch = kImpulsePeriod * 4 / 5;
  constexpr std::size_t kImpulsesNeeded = 8;
  std::vector<double> in, out;
  if (!ReadChannel(path, 0, in) || !ReadChannel(path, 1, out) || in.size() != out.size())
    return std::fprintf(stderr, "probe: cannot read the recording\n"), 1;
  std::vector<double> delaysMs;
  std::size_t impulses = 0;
  for (std::size_t n = 0; n + kSearch < in.size(); ++n) {
    if (in[n] < kFound) continue;
    const auto peak =
        static_cast<std::size_t>(std::max_element(in.begin() + n, in.begin() + n + kImpulseWidth) - in.begin());
    ++impulses;
    std::size_t loudest = peak;
    for (std::size_t k = peak; k < peak + kSearch; ++k)
      if (std::fabs(out[k]) > std::fabs(out[loudest])) loudest = k;
    if (std::fabs(out[loudest]) >= kHeard) delaysMs.push_back(1000.0 * static_cast<double>(loudest - peak) / kRate);
    n = peak + kSearch;
  }
  if (delaysMs.size() < kImpulsesNeeded) {
    std::printf("FAIL: %zu of %zu impulses came out (at least %zu needed)\n", delaysMs.size(), impulses,
                kImpulsesNeeded);
    return 1;
  }
  std::sort(delaysMs.begin(), delaysMs.end());
  const double median = delaysMs[delaysMs.size() / 2];
  std::printf("delay in to out: median %.1f ms, %.1f to %.1f ms over %zu impulses (at most %.0f ms)\n", median,
              delaysMs.front(), delaysMs.back(), delaysMs.size(), mostMs);
  return median <= mostMs ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "tones" && argc == 4) return WriteTones(argv[2], std::atoi(argv[3]));
  if (mode == "check" && argc == 4) return Check(argv[2], argv[3]);
  if (mode == "impulses" && argc == 4) return WriteImpulses(argv[2], std::atoi(argv[3]));
  if (mode == "delay" && argc == 4) return CheckDelay(argv[2], std::atof(argv[3]));
  std::fprintf(stderr,
               "usage: wav_probe tones FILE SECONDS | check IN.wav OUT.wav | impulses FILE SECONDS |"
               " delay IN-LEFT-OUT-RIGHT.wav MOST-MS\n");
  return 2;
}
