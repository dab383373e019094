// fe_icount --flavor N --processing Q [--seconds S]: runs the engine on a fixed, seeded
// stereo input at 48 kHz in 64-frame blocks, prepared as the plug-in prepares it. Under
// callgrind (--collect-atstart=no) only the Process calls are counted, whether or not the
// compiler inlined them; the count divided by the frame count printed on stdout is a stable
// cost figure for one configuration. --flags prints the compiler and flags of the build.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FilterEngine/FilterEngine.h"
#include "FilterEngine/dsp/Noise.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif

namespace {

constexpr double kRate = 48000.0;
constexpr int kBlock = 64;

struct Options {
  int flavor = 0;
  double processing = 1.0;
  double seconds = 1.0;
};

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    if (std::strcmp(argv[i], "--flags") == 0) {
      std::printf("g++ %s, %s\n", __VERSION__, VANTREL_BENCH_FLAGS);
      std::exit(0);
    }
    if (!value) return false;
    if (std::strcmp(argv[i], "--flavor") == 0) {
      options.flavor = std::atoi(value);
    } else if (std::strcmp(argv[i], "--processing") == 0) {
      options.processing = std::atof(value);
    } else if (std::strcmp(argv[i], "--seconds") == 0) {
      options.seconds = std::atof(value);
    } else {
      return false;
    }
    ++i;
  }
  return options.flavor >= 0 && options.flavor < fe::kNumFlavors && options.seconds > 0.0;
}

// A 110 Hz saw plus noise at -6 dBFS from a fixed generator: identical on every machine.
void FillInput(float* left, float* right, int frames, std::int64_t& n, std::uint32_t& seed) {
  for (int i = 0; i < frames; ++i, ++n) {
    const double phase = static_cast<double>(n % 436) / 436.0;  // 110.09 Hz
    const double noise = fe::NextUniform(seed);
    left[i] = static_cast<float>(0.35 * (2.0 * phase - 1.0) + 0.15 * noise);
    right[i] = static_cast<float>(0.35 * (1.0 - 2.0 * phase) - 0.15 * noise);
  }
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(stderr, "usage: fe_icount --flavor 0..10 --processing 0|1 [--seconds S] | --flags\n");
    return 2;
  }
  fe::FilterEngine engine;
  engine.Init(kRate, kBlock);
  for (int i = 0; i < fe::kNumParams; ++i) {
    if (i == fe::kPing || i == fe::kPerfStrike) continue;
    engine.SetParam(static_cast<fe::PParam>(i), fe::kPSpecs[i].def);
  }
  engine.SetParam(fe::kFlavor, options.flavor);
  engine.SetParam(fe::kProcessing, options.processing);

  const int blocks = static_cast<int>(options.seconds * kRate) / kBlock;
  std::vector<float> left(kBlock), right(kBlock);
  std::int64_t n = 0;
  std::uint32_t seed = 99;
  double checksum = 0.0;
  for (int b = 0; b < blocks; ++b) {
    FillInput(left.data(), right.data(), kBlock, n, seed);
    engine.SetTempo(120.0);
    CALLGRIND_TOGGLE_COLLECT;
    engine.Process(left.data(), right.data(), kBlock, nullptr);
    CALLGRIND_TOGGLE_COLLECT;
    checksum += left[0] + right[kBlock - 1];
  }
  std::printf("frames %d checksum %.9g\n", blocks * kBlock, checksum);
  return 0;
}
