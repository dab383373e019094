// The performance surface played through the editor's input router: pointer scripts on a headless
// plug-in with a fake editor clock, each checked for the parameters it leaves, the gestures it
// reports (begins always equal ends at the end of a script), the chips' states and the timings.
#include <gtest/gtest.h>

#include <cmath>

#include "plugin/perform/PerformUI.h"
#include "tests/plugin/perform/PerformSurfaceRig.h"
#include "tests/support/VantrelProbe.h"

namespace perform_test {

// Names a failing script by what it plays.
void PrintTo(const Script& script, std::ostream* out) { *out << script.name; }

namespace {

// The expanded editor (869 x 652).
const IRECT kPad{470.f, 48.f, 765.f, 462.f};
// Height sets the wah position: a press at T gives 1, and a drag to B + 10, below the strip, still
// gives 0 because the value is clamped. The handle's centre is kept 6 points inside the strip, so
// a press at y 48 draws it at 54.
const IRECT kWah{773.f, 48.f, 859.f, 462.f};
const IRECT kStrike{470.f, 554.f, 859.f, 638.f};
// The middle of the chip row, which runs from y 14 to 40. A release at y 200 therefore counts as
// dragged off the chip.
constexpr float kChipY = 27.f;
// The first two are the centres of LATCH (470 to 540) and SET (548 to 604); kWahLatchX is the
// midline of the wah strip, (773 + 859) / 2. A point on a chip's right edge, such as 540 for
// LATCH, is already outside it, so these stay well inside.
constexpr float kLatchX = 505.f, kSetX = 576.f, kWahLatchX = 816.f, kCompactX = 654.f;
constexpr float kButtonY = 509.f;
constexpr float kKillX = 532.f, kDropX = 664.f, kDryX = 796.f;
constexpr float kStrikeX = 664.f;
// The last point inside the strike pad: rectangles hold their left and top edges only.
const float kStrikeBottom = std::nextafter(kStrike.B, 0.f);
// The compact editor (460 x 652).
const IRECT kCompactPad{16.f, 92.f, 350.f, 466.705078f};
// The compact scripts start by clicking this point to enter perform mode, since the compact pad,
// chips and buttons they use belong to it. A second click leaves the mode, which releases whatever
// is held or latched there.
constexpr float kPerformX = 416.f, kPerformY = 18.f;
constexpr float kCompactChipY = 71.f;
constexpr float kCompactLatchX = 51.f, kExpandX = 200.f, kCompactWahLatchX = 401.f;
// DRY is the rightmost of the three compact buttons, which are 145 points apart. The EXPAND script
// reaches the other two by subtracting: 375 - 145 = 230 and 375 - 290 = 85.
constexpr float kCompactButtonY = 509.f, kCompactDryX = 375.f;

// Touch ids must differ from each other and from 0, the id that Down, Drag and Up use by default
// for the mouse. One script holds the pad with 11, the wah strip with 12 and KILL with 0 at the
// same time, and each release has to find its own press.
constexpr uint64_t kFinger1 = 11, kFinger2 = 12;
using plugin_test::kBlocksToEngageXY;
using test_support::VantrelProbe;

// Turns a pad position from 0 to 1 into an editor coordinate, so a script can name the value it
// expects back. On the expanded pad, 0.5 gives 470 + 295 * 0.5 = 617.5, which SET turns into a
// cutoff of 20 * 1000^0.5, about 632 Hz.
float PadX(const IRECT& pad, float nx) { return pad.L + pad.W() * nx; }
// Screen y grows downwards while the pad's value grows upwards, hence 1 - ny. On the expanded pad,
// 0.7 gives 48 + 414 * 0.3 = 172.2, and 1 gives the top edge.
float PadY(const IRECT& pad, float ny) { return pad.T + pad.H() * (1.f - ny); }

// Engaged and latched are separate states: a held press is engaged only, a click on LATCH alone is
// latched only, and a press released under the latch is both. Checking the pad together with its
// two chips catches a chip that was not told about a change.
Step ExpectXY(bool engaged, bool latched) {
  // The script table is built before any rig exists, so a step does its work only when it is
  // called. Arguments are captured by value because the builder has returned long before that.
  return [=](Rig& r) {
    EXPECT_EQ(r.Pad().IsEngaged(), engaged);
    EXPECT_EQ(r.Pad().IsLatched(), latched);
    // Without an index, Chip() returns the first LATCH, which is the pad's. The wah strip's has to
    // be asked for as Chip("LATCH", 1).
    EXPECT_EQ(r.Chip("LATCH").IsLit(), latched) << "the LATCH chip shows the latch";
    EXPECT_EQ(r.Chip("SET").IsEnabled(), engaged) << "SET works only while the pad is engaged";
  };
}
// A trail point is added only when the pointer has moved at least 6 points from the last one kept.
// After a press at (500, 200), moves to (505, 200) and (500, 195) leave the count at 1 and (506,
// 200) makes it 2. Seven more moves of 10 points would make nine, but the oldest are dropped and
// six remain.
Step ExpectTrail(int points) {
  return [=](Rig& r) { EXPECT_EQ(r.Pad().TrailCount(), points); };
}
// Takes the whole history of strike writes since the rig was opened, not just those since the last
// check, so a later check in the same script repeats the earlier values. A new strike while
// another finger is down first writes 0: two fingers give 1.0, 0.0, 0.3.
Step ExpectStrikes(std::vector<double> values) {
  return [=](Rig& r) {
    const std::vector<double> sent = r.plug.PlainSent(fe::kPerfStrike);
    // The sizes must match before the loop, which indexes values by the length of sent. A failure
    // here returns from this step only; the script's later steps still run.
    ASSERT_EQ(sent.size(), values.size());
    // The tolerance absorbs float pointer positions. A press at kStrikeBottom, for instance, lies
    // a hair above the edge and so need not give exactly 0.3.
    for (size_t i = 0; i < sent.size(); ++i) EXPECT_NEAR(sent[i], values[i], 1e-6) << "strike write " << i;
  };
}
// Lit means the effect is on, whether held or latched, so a plain press expects latched false and
// lit true. When the parameter is switched off from outside, both must fall together.
Step ExpectButton(const char* label, bool latched, bool lit) {
  return [=](Rig& r) {
    EXPECT_EQ(r.Button(label).IsLatched(), latched) << label;
    EXPECT_EQ(r.Button(label).Lit(), lit) << label;
  };
}
// Only the press carries Shift; the release is a plain one and must not undo the latch. The
// gesture log cannot tell the two kinds of press apart, since both a plain press and release and a
// Shift-latch count 1 begin, 2 sends and 1 end. Scripts therefore also check the parameter or the
// button's state.
Step ShiftLatch(float x, float y) {
  return [=](Rig& r) {
    Down(x, y, 0, true)(r);
    Up(x, y)(r);
  };
}
// Drops every touch on the performance controls without a pointer release. With two fingers on the
// strike pad this writes a single 0, and the fingers' real lifts afterwards must add nothing to
// the log.
Step CancelTouches() {
  return [](Rig& r) { CancelPerformTouches(r.plug.GetUI()); };
}

// One script per row, read left to right as a player would play it.
// clang-format off
const std::vector<Script> kScripts = {
    {"XY press at the top left corner, three moves of 6 points, release",
     true,
     {Down(kPad.L, kPad.T), ExpectPlain(fe::kPerfX, 0.0), ExpectPlain(fe::kPerfY, 1.0), ExpectPlain(fe::kPerfXY, 1.0),
      ExpectGestures(3, 3, 0), ExpectXY(true, false), ExpectTrail(1),
      Drag(kPad.L + 6.f, kPad.T), Drag(kPad.L + 12.f, kPad.T), Drag(kPad.L + 18.f, kPad.T), ExpectTrail(4),
      Up(kPad.L + 18.f, kPad.T), ExpectPlain(fe::kPerfXY, 0.0), ExpectGestures(3, 10, 3), ExpectXY(false, false),
      Check([](Rig& r) { EXPECT_TRUE(r.Pad().IsFading()) << "the marker glides back to the ghost"; }),
      Wait(249.0), Poll(), ExpectTrail(4),
      Check([](Rig& r) { EXPECT_TRUE(r.Pad().IsFading()); }),
      Wait(1.0), Poll(), ExpectTrail(0),
      Check([](Rig& r) { EXPECT_FALSE(r.Pad().IsFading()) << "the glide and trail end at 250 ms"; })}},

    {"XY trail: 5 points add nothing, 6 add one, the ring keeps six; the newest lives 400 ms",
     true,
     {Down(500.f, 200.f), ExpectTrail(1), Drag(505.f, 200.f), ExpectTrail(1), Drag(500.f, 195.f), ExpectTrail(1),
      Drag(506.f, 200.f), ExpectTrail(2), Drag(516.f, 200.f), Drag(526.f, 200.f), Drag(536.f, 200.f),
      Drag(546.f, 200.f), Drag(556.f, 200.f), Drag(566.f, 200.f), Drag(576.f, 200.f), ExpectTrail(6),
      Frame(), Wait(399.0),
      Check([](Rig& r) { EXPECT_TRUE(r.Pad().IsDirty()) << "a trail younger than 400 ms is still fading"; }),
      Wait(1.0), Check([](Rig& r) { EXPECT_FALSE(r.Pad().IsDirty()) << "nothing left to draw"; }),
      Up(576.f, 200.f)}},

    {"LATCH, XY press and release, LATCH again",
     true,
     {Click(kLatchX, kChipY), ExpectGestures(0, 0, 0), ExpectXY(false, true),
      Down(600.f, 300.f), Up(600.f, 300.f), ExpectPlain(fe::kPerfXY, 1.0), ExpectGestures(3, 3, 3),
      ExpectXY(true, true),
      Click(kLatchX, kChipY), ExpectPlain(fe::kPerfXY, 0.0), ExpectGestures(4, 4, 4), ExpectXY(false, false)}},

    {"SET on CREAM at x 0.5, y 0.7 with the pad latched and engaged",
     true,
     {Click(kLatchX, kChipY), Down(PadX(kPad, 0.5f), PadY(kPad, 0.7f)), Up(PadX(kPad, 0.5f), PadY(kPad, 0.7f)),
      ExpectGestures(3, 3, 3), Check([](Rig& r) {
        // The press has so far changed only parameters. The audio side sees them when blocks are
        // processed, and the sweep needs this many to become engaged.
        r.plug.RunSilentBlocks(kBlocksToEngageXY);
        // Guards the later check that the engine is idle after SET, which would pass without
        // proving anything if the sweep had never started.
        ASSERT_FALSE(VantrelProbe::Engine(r.plug).Performance().Idle()) << "the sweep is engaged";
      }),
      Click(kSetX, kChipY), ExpectGestures(6, 6, 6), ExpectPlain(fe::kCutoff, 20.0 * std::sqrt(1000.0), 1e-6),
      ExpectPlain(fe::kPeak, 0.7, 1e-6), ExpectPlain(fe::kPerfXY, 0.0), ExpectXY(false, false),
      Check([](Rig& r) {
        // A single block, in contrast to the kBlocksToEngageXY run earlier, because the commit has
        // to take effect at once. SET has by now sent three gestures, taking the log from 3 to 6:
        // cutoff, peak and PERF XY back to 0. In a dual mode it sends five, as there are two
        // cutoffs and two resonances.
        r.plug.RunSilentBlocks(1);
        EXPECT_TRUE(VantrelProbe::Engine(r.plug).Performance().Idle()) << "the audio side committed the sweep at once";
        // SET writes the cutoff from the pad, not from a knob, so the controls bound to that
        // parameter have to be updated separately. Both sides are compared as normalised values,
        // which is what a control holds.
        r.UI().ForAllControlsFunc([&](IControl* c) {
          if (c->GetParamIdx() == fe::kCutoff) {
            EXPECT_DOUBLE_EQ(c->GetValue(), r.plug.GetParam(fe::kCutoff)->GetNormalized()) << "the knobs follow";
          }
        });
      }),
      Click(kSetX, kChipY), Check([](Rig& r) { r.Pad().Commit(); }), ExpectGestures(6, 6, 6),
      ExpectPlain(fe::kCutoff, 20.0 * std::sqrt(1000.0), 1e-6)}},  // SET does nothing when not engaged

    {"SET on dual TWIN at x 0 moves both cutoffs by the same ratio",
     true,
     {Push(fe::kFlavor, fe::kFlavorTwin), Push(fe::kTwinDual, 1.0), Push(fe::kTwinCutoffA, 600.0),
      Push(fe::kTwinCutoffB, 1800.0), Click(kLatchX, kChipY), Down(kPad.L, PadY(kPad, 0.4f)),
      Up(kPad.L, PadY(kPad, 0.4f)), ExpectGestures(3, 3, 3), Click(kSetX, kChipY), ExpectGestures(8, 8, 8),
      ExpectPlain(fe::kTwinCutoffA, 20.0, 1e-6), ExpectPlain(fe::kTwinCutoffB, 60.0, 1e-6),
      ExpectPlain(fe::kTwinResA, 0.4, 1e-6), ExpectPlain(fe::kTwinResB, 0.4, 1e-6), ExpectPlain(fe::kCutoff, 1200.0)}},

    {"SET on dual TWIN at x 1 clamps the second cutoff to 20 kHz",
     true,
     {Push(fe::kFlavor, fe::kFlavorTwin), Push(fe::kTwinDual, 1.0), Push(fe::kTwinCutoffA, 600.0),
      Push(fe::kTwinCutoffB, 1800.0), Click(kLatchX, kChipY), Down(700.f, 300.f), Drag(kPad.R + 20.f, kPad.B + 20.f),
      Up(kPad.R + 20.f, kPad.B + 20.f),
      Click(kSetX, kChipY), ExpectPlain(fe::kTwinCutoffA, 20000.0, 1e-6), ExpectPlain(fe::kTwinCutoffB, 20000.0),
      ExpectPlain(fe::kTwinResA, 0.0)}},

    {"SET on dual SCREAM commits into its low-pass and high-pass pair",
     true,
     {Push(fe::kFlavor, fe::kFlavorScream), Push(fe::kScreamDual, 1.0), Push(fe::kScreamLpCutoff, 400.0),
      Push(fe::kScreamHpCutoff, 100.0), Click(kLatchX, kChipY), Down(kPad.L, PadY(kPad, 0.25f)),
      Up(kPad.L, PadY(kPad, 0.25f)), Click(kSetX, kChipY), ExpectGestures(8, 8, 8),
      ExpectPlain(fe::kScreamLpCutoff, 20.0, 1e-6), ExpectPlain(fe::kScreamHpCutoff, 20.0, 1e-6),
      ExpectPlain(fe::kScreamLpRes, 0.25, 1e-6), ExpectPlain(fe::kScreamHpRes, 0.25, 1e-6)}},

    {"XY latched and engaged, PERF XY 0 pushed from outside",
     true,
     {Click(kLatchX, kChipY), Click(600.f, 300.f), ExpectXY(true, true), Push(fe::kPerfXY, 0.0),
      ExpectXY(false, false), ExpectGestures(3, 3, 3)}},

    {"XY latched and engaged, PERF XY 0 from a restored state",
     true,
     {Click(kLatchX, kChipY), Click(600.f, 300.f), Restore(fe::kPerfXY, 0.0), ExpectXY(false, false),
      ExpectGestures(3, 3, 3)}},

    {"XY latched and engaged, PERF XY 0 set quietly and one frame polled",
     true,
     {Click(kLatchX, kChipY), Click(600.f, 300.f), RawSet(fe::kPerfXY, 0.0), Poll(), ExpectXY(false, false),
      ExpectGestures(3, 3, 3)}},

    {"XY only latched keeps its latch when PERF XY 0 is pushed",
     true,
     {Click(kLatchX, kChipY), Push(fe::kPerfXY, 0.0), Poll(), ExpectXY(false, true), ExpectGestures(0, 0, 0)}},

    {"Wah latched and engaged, PERF WAH 0 pushed from outside",
     true,
     {Click(kWahLatchX, kChipY), Click(kWah.MW(), 200.f), ExpectGestures(2, 2, 2), Push(fe::kPerfWah, 0.0),
      Check([](Rig& r) {
        // A 0 from outside must clear the engagement, the latch and the chip together; a latch
        // left on would keep the next press engaged after its release. The log stays at 2, 2, 2
        // after this, since the strip must not write back a value it was just given.
        EXPECT_FALSE(r.Wah().IsEngaged());
        EXPECT_FALSE(r.Wah().IsLatched());
        EXPECT_FALSE(r.Chip("LATCH", 1).IsLit());
      }),
      ExpectGestures(2, 2, 2)}},

    {"Shift-latched KILL, DROP and DRY switched off from outside",
     true,
     {ShiftLatch(kKillX, kButtonY), ShiftLatch(kDropX, kButtonY), ShiftLatch(kDryX, kButtonY),
      ExpectGestures(3, 6, 3), ExpectButton("KILL", true, true), ExpectButton("DROP", true, true),
      ExpectButton("DRY", true, true), Push(fe::kPerfKill, 0.0), Restore(fe::kPerfRise, 0.0), RawSet(fe::kPerfDry, 0.0),
      Poll(), ExpectButton("KILL", false, false), ExpectButton("DROP", false, false), ExpectButton("DRY", false, false),
      ExpectGestures(3, 6, 3)}},

    {"Wah press at the top, release",
     true,
     {Down(kWah.MW(), kWah.T), ExpectPlain(fe::kPerfWahPos, 1.0), ExpectPlain(fe::kPerfWah, 1.0),
      ExpectGestures(2, 2, 0),
      Check([](Rig& r) { EXPECT_FLOAT_EQ(r.Wah().HandleRect().MH(), kWah.T + 6.f) << "the handle stays inside"; }),
      Up(kWah.MW(), kWah.T), ExpectPlain(fe::kPerfWah, 0.0), ExpectGestures(2, 3, 2)}},

    {"Wah latched: the release sends nothing",
     true,
     {Click(kWahLatchX, kChipY), ExpectGestures(0, 0, 0), Down(kWah.MW(), 400.f), Drag(kWah.MW(), kWah.B + 10.f),
      ExpectPlain(fe::kPerfWahPos, 0.0), Up(kWah.MW(), kWah.B + 10.f), ExpectPlain(fe::kPerfWah, 1.0), ExpectGestures(2, 3, 2),
      Check([](Rig& r) { EXPECT_TRUE(r.Chip("LATCH", 1).IsLit()); }),
      Click(kWahLatchX, kChipY), ExpectPlain(fe::kPerfWah, 0.0), ExpectGestures(3, 4, 3)}},

    {"KILL press and release",
     true,
     {Down(kKillX, kButtonY), ExpectPlain(fe::kPerfKill, 1.0), ExpectButton("KILL", false, true),
      Up(kKillX, kButtonY), ExpectPlain(fe::kPerfKill, 0.0), ExpectButton("KILL", false, false),
      ExpectGestures(1, 2, 1)}},

    {"Shift-press DROP: latched, the bar fills in 2 s at 120 BPM; a plain press switches it off",
     true,
     {ShiftLatch(kDropX, kButtonY), ExpectPlain(fe::kPerfRise, 1.0), ExpectButton("DROP", true, true),
      ExpectGestures(1, 2, 1), Frame(), Wait(1000.0), Frame(),
      Check([](Rig& r) { EXPECT_NEAR(r.Button("DROP").Progress(), 0.5, 1e-9); }),
      Wait(1000.0), Frame(),
      Check([](Rig& r) {
        // The bar fills over four beats: 4 * 60 / 120 = 2 s here, and 4 s in the script that sets
        // 60 BPM. The fake clock has advanced exactly 2000 ms, so the progress is compared with 1
        // itself and not with a wide tolerance.
        EXPECT_DOUBLE_EQ(r.Button("DROP").Progress(), 1.0);
        // DROP is still latched at this point, so being on must not be enough to keep the button
        // dirty; otherwise the editor would redraw for as long as the latch lasts.
        EXPECT_FALSE(r.Button("DROP").IsDirty()) << "a full bar asks for no more frames";
      }),
      Down(kDropX, kButtonY), ExpectPlain(fe::kPerfRise, 0.0), ExpectGestures(2, 3, 1), Up(kDropX, kButtonY),
      ExpectGestures(2, 3, 2), ExpectButton("DROP", false, false)}},

    {"DROP held at a host tempo of 60 BPM fills in 4 s",
     true,
     {Check([](Rig& r) { r.plug.SetTempo(60.0); }), Down(kDropX, kButtonY), Wait(2000.0), Frame(),
      Check([](Rig& r) { EXPECT_NEAR(r.Button("DROP").Progress(), 0.5, 1e-9); }), Wait(2000.0), Frame(),
      Check([](Rig& r) { EXPECT_DOUBLE_EQ(r.Button("DROP").Progress(), 1.0); }), Up(kDropX, kButtonY)}},

    {"Strike with two fingers: each new finger strikes, only the last lift rests",
     true,
     {Down(kStrikeX, kStrike.T, kFinger1), ExpectStrikes({1.0}), ExpectGestures(1, 1, 1),
      Down(kStrikeX, kStrikeBottom, kFinger2), ExpectStrikes({1.0, 0.0, 0.3}), ExpectGestures(3, 3, 3),
      Down(kStrikeX, kStrike.MH(), kFinger2), Up(kStrikeX, kStrike.T, kFinger1), ExpectGestures(3, 3, 3),
      Up(kStrikeX, kStrikeBottom, kFinger2), ExpectStrikes({1.0, 0.0, 0.3, 0.0}), ExpectGestures(4, 4, 4),
      Check([](Rig& r) {
        // This is the first block the script runs, after all four writes 1.0, 0.0, 0.3, 0.0 have
        // been made. The parameter already rests at 0, so the check passes only if the full strike
        // reached the engine in its own right and was not lost to the later, weaker values.
        r.plug.RunSilentBlocks(1);
        // a full strike lifts the cutoff three octaves, barely decayed after one block
        EXPECT_GT(VantrelProbe::Engine(r.plug).Performance().StrikeOctaves(), 2.9) << "the audio side got the strike";
      })}},

    {"Strike double click with the mouse strikes twice",
     true,
     {Down(kStrikeX, kStrike.MH()), Up(kStrikeX, kStrike.MH()), DoubleClickDown(kStrikeX, kStrike.MH()),
      Up(kStrikeX, kStrike.MH()), ExpectStrikes({0.65, 0.0, 0.65, 0.0})}},

    {"Strike cancelled with two fingers down rests once; the fingers' lifts are discarded",
     true,
     {Down(kStrikeX, kStrike.T, kFinger1), Down(kStrikeX, kStrike.T, kFinger2), CancelTouches(),
      ExpectStrikes({1.0, 0.0, 1.0, 0.0}), Up(kStrikeX, kStrike.T, kFinger1), Up(kStrikeX, kStrike.T, kFinger2),
      ExpectGestures(4, 4, 4), Down(kStrikeX, kStrikeBottom, kFinger1), ExpectStrikes({1.0, 0.0, 1.0, 0.0, 0.3}),
      Up(kStrikeX, kStrikeBottom, kFinger1)}},

    {"Strike flash lasts 160 ms",
     true,
     {Down(kStrikeX, kStrike.T), Up(kStrikeX, kStrike.T), Wait(159.0), Poll(),
      Check([](Rig& r) { EXPECT_TRUE(r.Strike().IsFlashing()); }), Wait(1.0), Poll(),
      Check([](Rig& r) { EXPECT_FALSE(r.Strike().IsFlashing()); })}},

    {"XY held by one finger, a second finger presses it",
     true,
     {Down(600.f, 300.f, kFinger1), ExpectGestures(3, 3, 0), Down(700.f, 100.f, kFinger2), Drag(710.f, 110.f, kFinger2),
      ExpectGestures(3, 3, 0),
      Check([](Rig& r) {
        // The second finger has pressed at x 700 and moved to 710 by now. The pad must still
        // belong to the first finger.
        EXPECT_EQ(r.Pad().TouchId(), kFinger1);
        // The first finger's x of 600 gives (600 - 470) / 295, about 0.441. Had the second finger
        // taken over, its 710 would give about 0.814.
        EXPECT_NEAR(r.Plain(fe::kPerfX), (600.f - kPad.L) / kPad.W(), 1e-6);
      }),
      Up(700.f, 100.f, kFinger2), ExpectPlain(fe::kPerfXY, 1.0), Up(600.f, 300.f, kFinger1),
      ExpectPlain(fe::kPerfXY, 0.0)}},

    {"XY double click engages twice",
     true,
     {Down(600.f, 300.f), Up(600.f, 300.f), DoubleClickDown(600.f, 300.f), ExpectPlain(fe::kPerfXY, 1.0),
      Up(600.f, 300.f), ExpectGestures(6, 8, 6)}},

    {"Right-button presses on the surface do nothing",
     true,
     {RightDown(600.f, 300.f), Up(600.f, 300.f), RightDown(kWah.MW(), 200.f), Up(kWah.MW(), 200.f),
      RightDown(kKillX, kButtonY), Up(kKillX, kButtonY), RightDown(kStrikeX, kStrike.MH()),
      Up(kStrikeX, kStrike.MH()), RightDown(kLatchX, kChipY), Up(kLatchX, kChipY), ExpectGestures(0, 0, 0),
      ExpectXY(false, false)}},

    {"SET while a finger holds the pad: the finger stops driving it until it lifts",
     true,
     {Down(600.f, 300.f, kFinger1), Click(kSetX, kChipY), ExpectGestures(5, 6, 2), ExpectPlain(fe::kPerfXY, 0.0),
      Check([](Rig& r) { EXPECT_TRUE(r.Pad().IsSuppressed()); }), Drag(650.f, 100.f, kFinger1),
      ExpectGestures(5, 6, 2), ExpectXY(false, false), Up(650.f, 100.f, kFinger1), ExpectGestures(5, 6, 5),
      Down(650.f, 100.f, kFinger1), ExpectXY(true, false), Up(650.f, 100.f, kFinger1)}},

    {"Chip: press, drag off, release; a click; a release exactly on the right edge",
     true,
     {Down(kLatchX, kChipY), Drag(kLatchX, 200.f), Up(kLatchX, 200.f), ExpectXY(false, false), Click(kLatchX, kChipY),
      ExpectXY(false, true), Down(kLatchX, kChipY), Up(540.f, kChipY), ExpectXY(false, true)}},

    {"Leaving perform mode with the pad latched and engaged and DRY latched",
     false,
     {Click(kPerformX, kPerformY), Click(kCompactLatchX, kCompactChipY), Click(PadX(kCompactPad, 0.5f), 300.f),
      ShiftLatch(kCompactDryX, kCompactButtonY), ExpectGestures(4, 5, 4), Click(kPerformX, kPerformY),
      ExpectGestures(6, 7, 6), ExpectPlain(fe::kPerfXY, 0.0), ExpectPlain(fe::kPerfDry, 0.0), ExpectXY(false, false),
      ExpectButton("DRY", false, false)}},

    {"Leaving perform mode while a finger holds the pad: the pad takes another finger at once",
     false,
     {Click(kPerformX, kPerformY), Down(PadX(kCompactPad, 0.5f), 300.f, kFinger1), Click(kPerformX, kPerformY),
      ExpectGestures(3, 4, 3), ExpectPlain(fe::kPerfXY, 0.0), Click(kPerformX, kPerformY),
      Down(PadX(kCompactPad, 0.25f), 200.f, kFinger2), ExpectXY(true, false), ExpectGestures(6, 7, 3),
      Up(PadX(kCompactPad, 0.5f), 300.f, kFinger1), ExpectGestures(6, 7, 3), ExpectXY(true, false),
      Up(PadX(kCompactPad, 0.25f), 200.f, kFinger2), ExpectGestures(6, 8, 6)}},

    {"Leaving perform mode with nothing engaged writes nothing",
     false,
     {Click(kPerformX, kPerformY), Click(kPerformX, kPerformY), ExpectGestures(0, 0, 0)}},

    {"Rebuilding the layout while the pad is held, then the late moves and release",
     true,
     {Down(600.f, 300.f), Rebuild(), ExpectGestures(3, 4, 3), ExpectPlain(fe::kPerfXY, 0.0), Drag(650.f, 200.f),
      Up(650.f, 200.f), ExpectGestures(3, 4, 3), ExpectXY(false, false)}},

    {"Rebuilding while fingers hold the pad, the wah strip and KILL; the same fingers press again",
     true,
     {Down(600.f, 300.f, kFinger1), Down(kWah.MW(), 200.f, kFinger2), Down(kKillX, kButtonY), Rebuild(),
      ExpectGestures(6, 9, 6), ExpectPlain(fe::kPerfXY, 0.0), ExpectPlain(fe::kPerfWah, 0.0),
      ExpectPlain(fe::kPerfKill, 0.0), Up(600.f, 300.f, kFinger1), Up(kWah.MW(), 200.f, kFinger2),
      Up(kKillX, kButtonY), ExpectGestures(6, 9, 6), Down(600.f, 300.f, kFinger1), ExpectXY(true, false),
      Up(600.f, 300.f, kFinger1)}},

    {"Closing the editor while the pad is held",
     true,
     {Down(600.f, 300.f), CloseEditor(), ExpectGestures(3, 4, 3), ExpectPlain(fe::kPerfXY, 0.0)}},

    {"COMPACT with KILL, DROP and DRY latched and a finger on the pad leaves them all at 0",
     true,
     {ShiftLatch(kKillX, kButtonY), ShiftLatch(kDropX, kButtonY), ShiftLatch(kDryX, kButtonY),
      Down(600.f, 300.f, kFinger1), Click(kCompactX, kChipY), Idle(),
      Check([](Rig& r) { EXPECT_EQ(r.UI().Width(), Vantrel::kCompactWidth); }), ExpectPlain(fe::kPerfKill, 0.0),
      ExpectPlain(fe::kPerfRise, 0.0), ExpectPlain(fe::kPerfDry, 0.0), ExpectPlain(fe::kPerfXY, 0.0),
      Up(600.f, 300.f, kFinger1)}},

    {"EXPAND from perform mode with KILL, DROP, DRY and the wah latched leaves them all at 0",
     false,
     {Click(kPerformX, kPerformY), ShiftLatch(kCompactDryX, kCompactButtonY),
      ShiftLatch(kCompactDryX - 145.f, kCompactButtonY), ShiftLatch(kCompactDryX - 290.f, kCompactButtonY),
      Click(kCompactWahLatchX, kCompactChipY), Click(kCompactWahLatchX, 300.f), ExpectPlain(fe::kPerfKill, 1.0),
      ExpectPlain(fe::kPerfRise, 1.0), ExpectPlain(fe::kPerfDry, 1.0), ExpectPlain(fe::kPerfWah, 1.0),
      Click(kExpandX, kCompactChipY), Idle(),
      Check([](Rig& r) {
        // Read after the Idle step that follows the click on EXPAND, when the editor must already
        // have its new size.
        EXPECT_EQ(r.UI().Width(), Vantrel::kExpandedWidth);
        // Perform mode belongs to the compact editor, so expanding has to leave it as well as
        // release the effects. The parameter checks that follow cover KILL, DROP, DRY and the wah,
        // all of which were at 1 before the click.
        EXPECT_FALSE(r.plug.PerformMode());
      }),
      ExpectPlain(fe::kPerfKill, 0.0), ExpectPlain(fe::kPerfRise, 0.0), ExpectPlain(fe::kPerfDry, 0.0),
      ExpectPlain(fe::kPerfWah, 0.0)}},
};
// clang-format on

class PointerScript : public ::testing::TestWithParam<Script> {};

// Plays one row of kScripts from start to end. Each row gets its own plug-in and editor, so no
// latch, gesture count or clock time carries over and rows can run alone or in any order.
TEST_P(PointerScript, LeavesParametersGesturesAndChipsAsExpected) {
  const Script& script = GetParam();
  SCOPED_TRACE(script.name);
  // The layout has to match the coordinates the script uses: the compact constants are meaningful
  // only when expanded is false.
  Rig rig(script.expanded);
  // Must come before the first step, because Rig::UI() dereferences the editor and the rig creates
  // its clock only if there is one.
  ASSERT_TRUE(rig.Open());
  for (size_t i = 0; i < script.steps.size(); ++i) {
    // Steps are counted from 0 in the order they stand in the row. Most expectations sit in shared
    // helper lambdas whose source position is the same for every script, so this number is what
    // locates a failure.
    SCOPED_TRACE("step " + std::to_string(i));
    // Steps act on the one rig and build on the state left by those before, so inserting or
    // reordering steps shifts the running gesture totals that later ExpectGestures steps compare
    // against. The script that closes the editor checks only plug-in state afterwards.
    script.steps[i](rig);
  }
  // Checked while the editor is still open. Closing it ends held gestures, so a check made after
  // the rig's destructor would hide a press the script never finished. Sends need not match: a pad
  // press gives 3 begins and 3 sends, three moves add two sends each and the release adds one, for
  // 3, 10, 3.
  EXPECT_EQ(rig.Log().begins, rig.Log().ends) << "every gesture begun was ended";
}

// GoogleTest allows only letters, digits and underscores in a parameter's name, and the script
// names contain spaces and punctuation. The index starts at 0, so the first script is row1;
// inserting a script renumbers the rows after it.
std::string ScriptName(const ::testing::TestParamInfo<Script>& info) { return "row" + std::to_string(info.index + 1); }

INSTANTIATE_TEST_SUITE_P(PerformSurface, PointerScript, ::testing::ValuesIn(kScripts), ScriptName);

}  // namespace
}  // namespace perform_test
