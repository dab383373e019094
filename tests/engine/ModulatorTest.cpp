/*
 * Feeds a Modulator one sample at a time and checks the two things a step yields: the returned
 * offset and the trigger strength written through the last argument. MakeModulator builds a
 * configured source, the Drive helpers record its steps, and FirstWhere turns a threshold crossing
 * into a sample count. The source keeps its state between calls, so each stretch of a test carries
 * on where the last one stopped, and twin comparisons start from a copy.
 */
#include "FilterEngine/dsp/Noise.h"
#include "FilterEngine/modulation/Modulator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace {

using fe::Modulator;

constexpr int kFollow = 0;
constexpr int kWave = 1;
constexpr int kPlay = 2;
constexpr double kRates[] = {48000.0, 96000.0};
// A one-pole curve has this fraction, about 0.368, of its distance left after one time constant,
// so a crossing measured against it reads directly as that time constant.
const double kOneOverE = std::exp(-1.0);

struct Settings {
  double speed = 0.4;
  double move = 1.0;
  double pingSense = 0.5;
  double keyTrack = 0.0;
};

Modulator MakeModulator(double fs, int mode, Settings s = {}) {
  Modulator m;
  m.SetMode(mode);
  m.SetMove(s.move);
  m.SetKeyTrack(s.keyTrack);
  m.SetRate(fs);
  m.SetSpeed(s.speed);
  m.SetPingSense(s.pingSense);
  return m;
}

// SPEED that gives the LFO the wanted rate.
double SpeedForLfo(double hz) { return std::log(hz / 0.05) / std::log(40000.0); }

struct Trace {
  std::vector<double> out;
  std::vector<double> triggers;
};

// Takes the source by reference, so its state moves on by input.size() samples. The trigger is
// zeroed before each call, which keeps one firing from being counted again on the next sample.
Trace Drive(Modulator& m, const std::vector<float>& input) {
  Trace r;
  for (float x : input) {
    double trigger = 0.0;
    r.out.push_back(m.Next(x, x, trigger));
    r.triggers.push_back(trigger);
  }
  return r;
}

Trace DriveSilence(Modulator& m, double seconds) {
  return Drive(m, std::vector<float>(static_cast<size_t>(seconds * m.Rate()), 0.0f));
}

void Advance(Modulator& m, double seconds) {
  double trigger = 0.0;
  for (long n = static_cast<long>(seconds * m.Rate()); n > 0; --n) m.Next(0.0, 0.0, trigger);
}

// Samples until the output first meets the condition, or -1.
template <typename Condition>
long FirstWhere(Modulator& m, double inL, double inR, long limit, Condition condition) {
  // Counts from 1, so n / fs is the time elapsed when the condition is met. The matching sample
  // has been consumed, and later calls go on after it.
  for (long n = 1; n <= limit; ++n) {
    double trigger = 0.0;
    if (condition(m.Next(inL, inR, trigger))) return n;
  }
  return -1;
}

// A drum-like loop: a hit every 250 ms cycling kick (pitch-swept sine), snare (noise and tone)
// and a quieter ghost note, each decaying before the next.
constexpr double kHitSpacing = 0.25;

// The fixed seed makes calls with the same arguments return the same samples. A hit is 12000
// samples at 48 kHz and 24000 at 96 kHz.
std::vector<float> DrumLoop(double fs, int hits) {
  const size_t hitLen = static_cast<size_t>(kHitSpacing * fs);
  std::vector<float> x(hitLen * hits, 0.0f);
  uint32_t seed = 1;
  for (int h = 0; h < hits; ++h) {
    const int kind = h % 3;
    const double amp = kind == 0 ? 0.9 : kind == 1 ? 0.7 : 0.45;
    for (size_t n = 0; n < hitLen; ++n) {
      const double t = n / fs;
      double v;
      if (kind == 0) {
        // The sweep multiplies t inside the sine, so the pitch starts at 55 + 60 = 115 Hz and ends
        // near 55 Hz. After 250 ms the envelope is still e^-2.08, about 0.125.
        v = std::sin(2 * std::numbers::pi * (55 + 60 * std::exp(-t / 0.02)) * t) * std::exp(-t / 0.12);
      } else {
        const double noise = fe::NextUniform(seed);
        v = (0.6 * noise + 0.4 * std::sin(2 * std::numbers::pi * 190 * t)) * std::exp(-t / (kind == 1 ? 0.09 : 0.04));
      }
      x[h * hitLen + n] = static_cast<float>(amp * v);
    }
  }
  return x;
}

int Count(const std::vector<double>& triggers) {
  int n = 0;
  for (double t : triggers) n += t > 0.0;
  return n;
}

// ---- FOLLOW ----

TEST(ModulatorFollow, AttackAndReleaseTimesScaleWithRateAndSpeed) {
  struct Case {
    double speed;
    double releaseSeconds;
  };
  // Expected release is 0.02 * 100^speed: at 0.5 that is 0.02 * 10 = 0.2 s.
  const Case cases[] = {{0.0, 0.02}, {0.5, 0.2}, {1.0, 2.0}};
  for (double fs : kRates) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "fs " << fs << " speed " << c.speed);
      Modulator m = MakeModulator(fs, kFollow, {.speed = c.speed});
      // A step of 0.25 on the right channel only, inverted: the follower takes the louder side.
      const double settled = 2 * 0.25 * 6.0;
      // settled is 3.0, so this waits for 3 * 0.632 = 1.896. The expected 2 ms is 96 samples at 48
      // kHz, whatever the speed, with two samples of slack.
      const long attack =
          FirstWhere(m, 0.0, -0.25, static_cast<long>(fs), [&](double o) { return o >= settled * (1 - kOneOverE); });
      EXPECT_NEAR(attack / fs, 0.002, 2.0 / fs);
      double trigger = 0.0;
      // Another 0.1 s is 50 attack time constants, enough to close the remaining gap to within
      // 1e-9, so the release below starts from the full value.
      for (int n = 0; n < 0.1 * fs; ++n) m.Next(0.0, -0.25, trigger);
      EXPECT_NEAR(m.Next(0.0, -0.25, trigger), settled, 1e-9);
      const long release =
          FirstWhere(m, 0.0, 0.0, static_cast<long>(10 * fs), [&](double o) { return o <= settled * kOneOverE; });
      EXPECT_NEAR(release / fs, c.releaseSeconds, 2.0 / fs + c.releaseSeconds * 0.001);
    }
  }
}

TEST(ModulatorFollow, OneTriggerPerDrumHitNoBursts) {
  struct Case {
    double pingSense;
    std::vector<int> triggersPerHit;  // over one cycle of kick, snare, ghost
  };
  // The default sensitivity catches the loud kicks only; a high one catches every hit.
  const Case cases[] = {{0.5, {1, 0, 0}}, {0.9, {1, 1, 1}}};
  for (double fs : kRates) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "fs " << fs << " ping sense " << c.pingSense);
      Modulator m = MakeModulator(fs, kFollow, {.pingSense = c.pingSense});
      const int hits = 24;
      const Trace r = Drive(m, DrumLoop(fs, hits));
      const size_t hitLen = static_cast<size_t>(kHitSpacing * fs);
      for (int h = 0; h < hits; ++h) {
        int count = 0;
        for (size_t n = 0; n < hitLen; ++n) {
          if (r.triggers[h * hitLen + n] > 0.0) {
            ++count;
            EXPECT_LT(n / fs, 0.01) << "hit " << h << " triggered late";
            EXPECT_GE(r.triggers[h * hitLen + n], 0.3);
            EXPECT_LE(r.triggers[h * hitLen + n], 1.0);
          }
        }
        EXPECT_EQ(count, c.triggersPerHit[h % 3]) << "hit " << h;
      }
    }
  }
}

TEST(ModulatorFollow, PingSenseZeroNeverFiresButNotesStillTrigger) {
  for (double fs : kRates) {
    Modulator m = MakeModulator(fs, kFollow, {.pingSense = 0.0});
    std::vector<float> loud = DrumLoop(fs, 12);
    for (float& x : loud) x *= 1.1f;
    EXPECT_EQ(Count(Drive(m, loud).triggers), 0);

    // A note's trigger is held until the following Next call, which passes on the velocity
    // unchanged and only once.
    m.NoteOn(60, 0.75);
    const Trace afterNote = DriveSilence(m, 0.1);
    EXPECT_EQ(afterNote.triggers[0], 0.75);
    EXPECT_EQ(Count(afterNote.triggers), 1);
  }
}

TEST(ModulatorFollow, MoveZeroGivesNoOffsetButStillTriggers) {
  Modulator m = MakeModulator(48000.0, kFollow, {.move = 0.0});
  const Trace r = Drive(m, DrumLoop(48000.0, 6));
  for (double o : r.out) ASSERT_EQ(o, 0.0);
  // Six hits are two kick, snare, ghost cycles, and the default sensitivity fires on the kicks
  // only.
  EXPECT_EQ(Count(r.triggers), 2);
}

TEST(ModulatorFollow, OnsetOverridesNoteTriggerOfTheSameSample) {
  Modulator m = MakeModulator(48000.0, kFollow, {.pingSense = 1.0});
  // Find the sample at which a loud step fires an onset, then raise a note just before it.
  Modulator probe = m;
  // Runs on a copy, so m is still at its first sample. The index counts from 0, so stepping m
  // onsetAt times leaves the onset for its next call.
  const long onsetAt = [&] {
    for (long n = 0; n < 48000; ++n) {
      double trigger = 0.0;
      probe.Next(1.0, 1.0, trigger);
      if (trigger > 0.0) return n;
    }
    return -1L;
  }();
  ASSERT_GE(onsetAt, 0);
  double trigger = 0.0;
  for (long n = 0; n < onsetAt; ++n) m.Next(1.0, 1.0, trigger);
  Modulator withoutNote = m;
  double onsetTrigger = 0.0;
  withoutNote.Next(1.0, 1.0, onsetTrigger);
  m.NoteOn(64, 0.9);
  m.Next(1.0, 1.0, trigger);
  EXPECT_EQ(trigger, onsetTrigger);
  // Rules out an onset that happens to equal the note's velocity, in which case the check above
  // would prove nothing.
  EXPECT_NE(trigger, 0.9);
}

// ---- WAVE ----

TEST(ModulatorWave, TriggersOncePerCycleOnlyBelowThirtyHertz) {
  struct Case {
    double hz;
    double seconds;
    bool triggers;
  };
  // 0.05 Hz takes 20 s a cycle, so 41 s holds two whole ones; 29 and 31 Hz sit on either side of
  // the trigger limit.
  const Case cases[] = {{0.05, 41.0, true}, {2.0, 3.0, true},    {29.0, 1.0, true},
                        {31.0, 1.0, false}, {250.0, 1.0, false}, {2000.0, 1.0, false}};
  for (double fs : kRates) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "fs " << fs << " LFO " << c.hz << " Hz");
      Modulator m = MakeModulator(fs, kWave, {.speed = SpeedForLfo(c.hz), .move = 0.5});
      const Trace r = DriveSilence(m, c.seconds);

      // The rate, measured from upward zero crossings of the offset, holds at any sample rate.
      int crossings = 0;
      double peak = 0.0;
      for (size_t n = 1; n < r.out.size(); ++n) {
        crossings += r.out[n - 1] < 0.0 && r.out[n] >= 0.0;
        peak = std::max(peak, std::abs(r.out[n]));
      }
      EXPECT_NEAR(crossings, c.hz * c.seconds, 1.0);
      EXPECT_NEAR(peak, 4.0 * 0.5, 0.01);

      std::vector<double> at;
      for (size_t n = 0; n < r.triggers.size(); ++n) {
        if (r.triggers[n] > 0.0) {
          EXPECT_EQ(r.triggers[n], 1.0);
          at.push_back(n / fs);
        }
      }
      if (!c.triggers) {
        EXPECT_TRUE(at.empty());
        continue;
      }
      EXPECT_NEAR(static_cast<double>(at.size()), c.hz * c.seconds, 1.0);
      // Triggers fall on whole samples: at 29 Hz and 48 kHz a cycle is 1655.17 samples, so single
      // gaps vary and need the slack.
      for (size_t i = 1; i < at.size(); ++i) EXPECT_NEAR(at[i] - at[i - 1], 1.0 / c.hz, 2.0 / fs);
    }
  }
}

// ---- PLAY ----

TEST(ModulatorPlay, EnvelopeRisesSettlesAtHalfVelocityAndFallsOnlyForTheHeldNote) {
  struct Case {
    double velocity;
    double speed;
    double releaseSeconds;
  };
  // Expected release is 0.02 * 200^speed, so the range is 0.02 s to 4 s and speed 0.4 gives about
  // 0.167 s.
  const Case cases[] = {{1.0, 0.4, 0.02 * std::pow(200.0, 0.4)}, {0.5, 0.0, 0.02}, {1.0, 1.0, 4.0}};
  for (double fs : kRates) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "fs " << fs << " velocity " << c.velocity << " speed " << c.speed);
      Modulator m = MakeModulator(fs, kPlay, {.speed = c.speed});
      m.NoteOn(60, c.velocity);
      const Trace attack = DriveSilence(m, 0.02);
      EXPECT_EQ(attack.triggers[0], c.velocity);
      EXPECT_EQ(Count(attack.triggers), 1);
      double top = 0.0;
      for (double o : attack.out) top = std::max(top, o);
      EXPECT_EQ(top, 6.0 * c.velocity);  // the attack lands on the velocity exactly, within 14 ms

      const double held = 6.0 * 0.5 * c.velocity;
      // At velocity 1, falling from 6 to 3 at the release time constant leaves 3 * e^-16, about
      // 3.4e-7, after this wait, which is inside the 1e-6 tolerance below.
      Advance(m, 16 * c.releaseSeconds);
      m.NoteOff(61);  // not the held note: ignored
      const Trace sustain = DriveSilence(m, 0.5);
      EXPECT_NEAR(sustain.out.back(), held, 1e-6);
      EXPECT_NEAR(sustain.out.front(), held, 1e-6);

      m.NoteOff(60);
      const long release =
          FirstWhere(m, 0.0, 0.0, static_cast<long>(20 * fs), [&](double o) { return o <= held * kOneOverE; });
      EXPECT_NEAR(release / fs, c.releaseSeconds, 2.0 / fs + c.releaseSeconds * 0.001);
      Advance(m, 14 * c.releaseSeconds);
      // Exactly zero, though a pure exponential would still hold about 3 * e^-15, or 9e-7, here:
      // the envelope has to finish, not just become small.
      EXPECT_EQ(DriveSilence(m, 0.01).out.back(), 0.0);
    }
  }
}

TEST(ModulatorPlay, KeyTrackActsInPlayOnlyAndOutlastsTheNote) {
  struct Case {
    int mode;
    double keyTrack;
    double expected;  // octaves, with MOVE 0 and note 72
  };
  const Case cases[] = {
      {kFollow, 1.0, 0.0}, {kWave, 1.0, 0.0}, {kPlay, 1.0, 1.0}, {kPlay, 0.5, 0.5}, {kPlay, 0.0, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " key track " << c.keyTrack);
    // MOVE 0 removes each mode's own movement, so only key tracking is left: note 72 is 12
    // semitones above 60, giving 1 octave at full tracking and 0.5 at half.
    Modulator m = MakeModulator(48000.0, c.mode, {.move = 0.0, .keyTrack = c.keyTrack});
    m.NoteOn(72, 1.0);
    EXPECT_EQ(DriveSilence(m, 0.1).out.back(), c.expected);
    m.NoteOff(72);
    EXPECT_EQ(DriveSilence(m, 3.0).out.back(), c.expected);
  }
}

TEST(ModulatorLifecycle, ResetRestartsLikeAFreshSourceButKeepsTheLastNote) {
  for (int mode : {kFollow, kWave, kPlay}) {
    SCOPED_TRACE(testing::Message() << "mode " << mode);
    const std::vector<float> loop = DrumLoop(48000.0, 3);
    Modulator fresh = MakeModulator(48000.0, mode, {.speed = SpeedForLfo(5.0), .keyTrack = 1.0});
    Modulator used = fresh;
    used.NoteOn(67, 0.8);
    Drive(used, loop);
    used.NoteOn(72, 0.6);  // leaves a pending trigger and a held, attacking note
    used.Reset();

    const Trace expected = Drive(fresh, loop);
    const Trace got = Drive(used, loop);
    if (mode == kPlay) {
      // The attack phase survives: the envelope rises to the kept velocity and falls, unheld.
      EXPECT_EQ(used.Note(), 72);
      EXPECT_EQ(used.Velocity(), 0.6);
      double top = 0.0;
      for (double o : got.out) top = std::max(top, o);
      EXPECT_NEAR(top, 6.0 * 0.6, 1e-12);
      EXPECT_EQ(DriveSilence(used, 5.0).out.back(), 0.0);
    } else {
      EXPECT_EQ(got.out, expected.out);
    }
    // fresh was given no note, so equality also shows that Reset dropped the trigger pending from
    // the second NoteOn.
    EXPECT_EQ(got.triggers, expected.triggers);
  }
}

}  // namespace
