/*
 * Plays seeded test signals through a filter engine and counts bad output samples. Run is the
 * entry point: for each host block it draws a size, fills the buffers from an InputSource, then
 * alternates Automation steps with Process calls that overwrite those buffers, and scans the
 * result into an OutputTally. Block sizes, channel switches, cuts and parameter values all come
 * from the Automation's generator, while the input has a generator of its own, so equal seeds and
 * settings repeat the same sequence.
 */
#include "tests/validate/ValidateKit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>

#include "tests/support/AllocationTrap.h"

namespace validate {

void OutputTally::Scan(std::span<const float> samples) {
  for (float y : samples) {
    switch (std::fpclassify(y)) {
      case FP_NAN:
        ++nans;
        break;
      case FP_INFINITE:
        ++infs;
        break;
      case FP_SUBNORMAL:
        ++subnormals;
        break;
      default:
        // Zeros and normal values land here. Non-finite samples are only counted, so one Inf
        // cannot swamp the peak.
        peak = std::max(peak, static_cast<double>(std::fabs(y)));
    }
  }
}

void OutputTally::Add(const OutputTally& other) {
  frames += other.frames;
  nans += other.nans;
  infs += other.infs;
  subnormals += other.subnormals;
  allocations += other.allocations;
  // The counts of two runs sum, but the peak is the larger of the two.
  peak = std::max(peak, other.peak);
}

std::string OutputTally::Summary() const {
  char line[200];
  std::snprintf(line, sizeof line, "frames %llu, NaN %llu, Inf %llu, subnormal %llu, allocations %zu, peak %.3f",
                static_cast<unsigned long long>(frames), static_cast<unsigned long long>(nans),
                static_cast<unsigned long long>(infs), static_cast<unsigned long long>(subnormals), allocations, peak);
  return line;
}

InputSource::InputSource(double rate, std::uint32_t seed) : rate(rate), rng(seed) {}

void InputSource::Fill(float* left, float* right, int frames) {
  constexpr int kSegment = 1500;
  std::uniform_real_distribution<double> noise(-1.0, 1.0);
  // n and phase outlive the call, so the signal runs on across blocks of any size and a
  // zero-length call changes nothing.
  for (int i = 0; i < frames; ++i, ++n) {
    phase += 110.0 / rate;
    if (phase >= 1.0) phase -= 1.0;
    double l = 0.0;
    double r = 0.0;
    // Frames 0 to 1499 are the saw, 1500 to 2999 silence, and so on. A run needs more than 6000
    // frames to reach the DC step, and the cycle repeats after 7500.
    switch ((n / kSegment) % 5) {
      case 0:  // a saw and noise at -6 dBFS
        l = 0.35 * (2.0 * phase - 1.0) + 0.15 * noise(rng);
        r = 0.35 * (1.0 - 2.0 * phase) + 0.15 * noise(rng);
        break;
      case 1:
        break;  // silence, where tails decay toward subnormals
      case 2:   // loud noise, beyond full scale
        l = 2.0 * noise(rng);
        r = 2.0 * noise(rng);
        break;
      case 3:  // sparse full-scale impulses
        // n counts from the start of the run, not of the segment: the first impulse segment,
        // frames 4500 to 5999, has left impulses at 4907 and 5608 and right ones at 4908, 5317 and
        // 5726.
        l = n % 701 == 0 ? 1.0 : 0.0;
        r = n % 409 == 0 ? -1.0 : 0.0;
        break;
      default:  // a DC step
        l = 0.5;
        r = -0.5;
        break;
    }
    left[i] = static_cast<float>(l);
    // The right noise is drawn even when right is null, so the left signal is the same either way.
    if (right) right[i] = static_cast<float>(r);
  }
}

Automation::Automation(std::uint32_t seed, bool switching) : rng(seed) {
  for (int p = 0; p < fe::kNumParams; ++p) {
    if (!switching && (p == fe::kFlavor || p == fe::kProcessing)) continue;
    params.push_back(p);
  }
}

double Automation::RandomValue(int param) {
  const fe::PSpec& spec = fe::kPSpecs[param];
  const double u = std::uniform_real_distribution<double>(0.0, 1.0)(rng);
  const double span = spec.max - spec.min;
  // The thresholds are cumulative: 20% maximum, 15% minimum, 3% above, 2% below, 1% NaN, 1%
  // infinity, and the other 58% spread evenly. For a range of 20 to 20000, u = 0.36 gives 39980.
  if (u < 0.2) return spec.max;
  if (u < 0.35) return spec.min;
  if (u < 0.38) return spec.max + span;  // beyond the range: the engine clamps
  if (u < 0.40) return spec.min - span;
  if (u < 0.41) return std::numeric_limits<double>::quiet_NaN();
  if (u < 0.42) return std::numeric_limits<double>::infinity();
  // A fresh draw, since u is at least 0.42 here and would miss the lower part of the range.
  return spec.min + span * std::uniform_real_distribution<double>(0.0, 1.0)(rng);
}

void Automation::BlockStart(fe::FilterEngine& engine) {
  engine.SetTempo(std::uniform_real_distribution<double>(20.0, 300.0)(rng));
}

void Automation::Step(fe::FilterEngine& engine) {
  const int changes = std::uniform_int_distribution<int>(0, 10)(rng);
  for (int i = 0; i < changes; ++i) {
    // One step can draw the same parameter more than once.
    const int param = params[std::uniform_int_distribution<std::size_t>(0, params.size() - 1)(rng)];
    engine.SetParam(static_cast<fe::PParam>(param), RandomValue(param));
  }
  // One draw picks at most one event: 8% note on, 6% note off, 2% ping, 2% strike, 1% XY commit,
  // and nothing for the rest.
  const double u = std::uniform_real_distribution<double>(0.0, 1.0)(rng);
  const double velocity = std::uniform_real_distribution<double>(0.0, 1.0)(rng);
  if (u < 0.08) {
    heldNote = std::uniform_int_distribution<int>(0, 127)(rng);
    // The floor of 1/127, the lowest non-zero MIDI velocity, keeps a note-on from arriving with
    // velocity 0.
    engine.NoteOn(heldNote, std::max(1.0 / 127.0, velocity));
  } else if (u < 0.14) {
    engine.NoteOff(heldNote);
  } else if (u < 0.16) {
    engine.Ping(velocity);
  } else if (u < 0.18) {
    engine.Strike(velocity);
  } else if (u < 0.19) {
    engine.CommitXY();
  }
}

int BlockSchedule::Next(std::mt19937& rng) const {
  // A fixed schedule takes nothing from the generator.
  if (!random) return maxBlock;
  // Zero-length blocks happen with some hosts; short ones stress the sub-block edges.
  const double u = std::uniform_real_distribution<double>(0.0, 1.0)(rng);
  if (u < 0.05) return 0;
  // Capping at maxBlock keeps short blocks within the caller's buffers. maxBlock must be at least
  // 1, or the range is empty.
  if (u < 0.3) return std::uniform_int_distribution<int>(1, std::min(8, maxBlock))(rng);
  return std::uniform_int_distribution<int>(1, maxBlock)(rng);
}

OutputTally Run(fe::FilterEngine& engine, Automation& automation, const RunSpec& spec, std::vector<float>* record) {
  OutputTally tally;
  InputSource source(spec.rate, spec.seed);
  // The buffers are allocated before the trap below exists, which keeps their allocation out of
  // the run's count.
  std::vector<float> left(std::max(1, spec.schedule.maxBlock));
  std::vector<float> right(left.size());
  std::mt19937& rng = automation.Rng();
  bool stereo = spec.stereo;

  test_support::AllocationTrap trap;
  for (int done = 0; done < spec.frames;) {
    // The last block is cut to the frames left. A zero-length block leaves done as it was, so a
    // fixed maxBlock of 0 would never end the loop.
    const int block = std::min(spec.schedule.Next(rng), spec.frames - done);
    if (spec.mixChannels && std::uniform_int_distribution<int>(0, 7)(rng) == 0) stereo = !stereo;
    source.Fill(left.data(), right.data(), block);
    automation.BlockStart(engine);
    // Cut the host block into up to four pieces at random offsets, automating between them.
    int pieceStart = 0;
    while (true) {
      automation.Step(engine);
      const int remaining = block - pieceStart;
      // The test for one frame or fewer must come first: it keeps the draw below from getting an
      // empty range, and lets a zero-length block still make one Step and one Process call.
      const bool last = remaining <= 1 || std::uniform_int_distribution<int>(0, 2)(rng) == 0;
      const int piece = last ? remaining : std::uniform_int_distribution<int>(1, remaining - 1)(rng);
      engine.Process(left.data() + pieceStart, stereo ? right.data() + pieceStart : nullptr, piece, nullptr);
      pieceStart += piece;
      if (pieceStart >= block) break;
    }
    tally.Scan({left.data(), static_cast<std::size_t>(block)});
    if (stereo) tally.Scan({right.data(), static_cast<std::size_t>(block)});
    if (record) {
      // Channels are appended block by block, not interleaved: a stereo block of 64 adds 64 left
      // values, then 64 right ones.
      record->insert(record->end(), left.begin(), left.begin() + block);
      if (stereo) record->insert(record->end(), right.begin(), right.begin() + block);
    }
    tally.frames += static_cast<std::uint64_t>(block);
    done += block;
  }
  tally.allocations = trap.Count();
  return tally;
}

void PushDefaults(fe::FilterEngine& engine, int flavor, bool highQuality) {
  for (int i = 0; i < fe::kNumParams; ++i) {
    if (i == fe::kPing || i == fe::kPerfStrike) continue;
    engine.SetParam(static_cast<fe::PParam>(i), fe::kPSpecs[i].def);
  }
  // These two follow the loop because it has already sent both parameters their defaults.
  engine.SetParam(fe::kFlavor, flavor);
  engine.SetParam(fe::kProcessing, highQuality ? 1.0 : 0.0);
}

}  // namespace validate
