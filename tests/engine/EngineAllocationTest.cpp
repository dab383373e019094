/*
 * Drives one engine through 600 blocks of parameter moves, gestures, notes and audio on staggered
 * periods, so that calls meet in many combinations, then checks the allocation count once at the
 * end.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "FilterEngine/FilterEngine.h"
#include "tests/engine/EngineTestKit.h"
#include "tests/support/AllocationTrap.h"

namespace {

// After Init the engine runs on the audio thread: no call may allocate, whatever it is
// asked to do, including switching flavour, quality and channel count.
TEST(EngineAllocation, NothingAllocatesAfterInit) {
  auto engine = engine_test::MakeEngine();
  std::mt19937 rng(99);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<float> left(64), right(64), offsets(64, 0.5f);

  // Declared after the engine and the buffers, whose own allocations must stay out of the count.
  test_support::AllocationTrap trap;
  for (int block = 0; block < 600; ++block) {
    const int param = block % fe::kNumParams;
    const fe::PSpec& spec = fe::kPSpecs[param];
    engine->SetParam(static_cast<fe::PParam>(param), spec.min + (spec.max - spec.min) * unit(rng));
    if (block % 7 == 0) engine->SetParam(fe::kFlavor, block % fe::kNumFlavors);
    if (block % 50 == 0) engine->SetParam(fe::kProcessing, (block / 50) % 2);
    if (block % 13 == 0) engine->CommitXY();
    if (block % 17 == 0) engine->Ping(1.0);
    if (block % 19 == 0) engine->Strike(unit(rng));
    engine->SetTempo(90.0 + block % 60);
    if (block % 11 == 0) engine->NoteOn(48 + block % 24, unit(rng));
    // Releases the note begun five blocks earlier: block 11 starts note 59, block 16 ends it.
    if (block % 11 == 5) engine->NoteOff(48 + (block - 5) % 24);

    for (int i = 0; i < 64; ++i) left[i] = right[i] = static_cast<float>(unit(rng) - 0.5);
    // Mono for 40 blocks, then stereo for 80: blocks 0 to 39 are mono, 40 to 119 stereo, 120 to
    // 159 mono again.
    const bool mono = (block / 40) % 3 == 0;
    engine->Process(left.data(), mono ? nullptr : right.data(), 64, block % 2 ? offsets.data() : nullptr);
    // An empty block must not allocate either.
    if (block % 23 == 0) engine->Process(left.data(), right.data(), 0, nullptr);
  }
  EXPECT_EQ(trap.Count(), 0u);
}

}  // namespace
