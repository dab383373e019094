#pragma once
#include <cstddef>
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "FilterEngine/FilterEngine.h"

// What a plug-in validator does to a processor, aimed at the engine: seeded hostile input,
// seeded random automation between sub-blocks, and a tally of every output sample.
namespace validate {

// Counts over a whole run; every count but frames must end at 0.
struct OutputTally {
  std::uint64_t frames = 0;
  std::uint64_t nans = 0;
  std::uint64_t infs = 0;
  std::uint64_t subnormals = 0;
  std::size_t allocations = 0;
  double peak = 0.0;

  void Scan(std::span<const float> samples);
  void Add(const OutputTally& other);
  std::string Summary() const;
};

// Seeded input in segments: a saw plus noise at -6 dBFS, silence, loud noise at +6 dBFS,
// sparse full-scale impulses and a DC step. Both channels differ.
class InputSource {
 public:
  InputSource(double rate, std::uint32_t seed);
  void Fill(float* left, float* right, int frames);

 private:
  double rate;
  std::mt19937 rng;
  std::int64_t n = 0;
  double phase = 0.0;
};

// Random automation as a host sends it: each call sets up to ten parameters (extremes
// often, out-of-range and non-finite values now and then), and sometimes plays a note,
// pings, strikes or commits the XY pad.
class Automation {
 public:
  // With `switching` false FLAVOR and PROCESSING are left alone.
  Automation(std::uint32_t seed, bool switching);
  void Step(fe::FilterEngine& engine);
  // Called once per host block, before its first sub-block.
  void BlockStart(fe::FilterEngine& engine);
  std::mt19937& Rng() { return rng; }

 private:
  double RandomValue(int param);
  std::mt19937 rng;
  std::vector<int> params;
  int heldNote = -1;
};

// Host block sizes: a fixed size, or seeded random sizes from 0 up to the maximum.
struct BlockSchedule {
  int maxBlock = 64;
  bool random = false;
  int Next(std::mt19937& rng) const;
};

struct RunSpec {
  double rate = 48000.0;
  BlockSchedule schedule;
  int frames = 4096;
  bool stereo = true;
  // Random blocks may also switch between mono and stereo.
  bool mixChannels = false;
  std::uint32_t seed = 1;
};

// Plays a run on an engine that the caller has prepared (Init, parameters pushed): every
// host block gets its tempo, then pieces split at random positions with automation
// before each piece, exactly as the plug-in cuts its blocks at MIDI events.
OutputTally Run(fe::FilterEngine& engine, Automation& automation, const RunSpec& spec,
                std::vector<float>* record = nullptr);

// Every parameter but the two one-shots, as the plug-in sends them after Init.
void PushDefaults(fe::FilterEngine& engine, int flavor, bool highQuality);

}  // namespace validate
