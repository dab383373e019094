#pragma once
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <span>

namespace fe {

// Index of every parameter: plug-in parameter index, table row, state-chunk slot and
// preset value slot all at once. 33..41 are the performance parameters, never stored.
enum PParam : int {
  kFlavor = 0,
  kCutoff,
  kPeak,
  kType,
  kDrive,
  kSource,
  kMove,
  kSpeed,
  kMix,
  kPing,
  kProcessing,
  kKeyTrack,
  kPingSense,
  kTwinDual,
  kTwinCutoffA,
  kTwinCutoffB,
  kTwinResA,
  kTwinResB,
  kTwinTypeA,
  kTwinTypeB,
  kTwinBalance,
  kTwinLink,
  kScreamDual,
  kScreamHpCutoff,
  kScreamLpCutoff,
  kScreamHpRes,
  kScreamLpRes,
  kGateTail,
  kGateStrike,
  kOutput,
  kStereoSpread,
  kGateShape,
  kChaosBite,
  kPerfXY,
  kPerfX,
  kPerfY,
  kPerfWah,
  kPerfWahPos,
  kPerfKill,
  kPerfRise,
  kPerfDry,
  kPerfStrike,
};

constexpr int kNumParams = 42;
static_assert(kNumParams == kPerfStrike + 1, "one count for every parameter");
constexpr int kFirstPerfParam = kPerfXY;

// The value of the FLAVOR parameter and the index of every per-flavour table.
enum FlavorId : int {
  kFlavorCream = 0,
  kFlavorAcid,
  kFlavorSand,
  kFlavorScream,
  kFlavorLiquid,
  kFlavorChaos,
  kFlavorGate,
  kFlavorTwin,
  kFlavorComb,
  kFlavorWah,
  kFlavorChip,
};

constexpr int kNumFlavors = 11;
static_assert(kNumFlavors == kFlavorChip + 1, "one count for every flavour");
constexpr int kNumSources = 3;

// Entries of the enumerated parameters, by value.
constexpr const char* kFlavorTexts[] = {"CREAM", "ACID", "SAND", "SCREAM", "LIQUID", "CHAOS",
                                        "GATE",  "TWIN", "COMB", "WAH",    "CHIP"};
constexpr const char* kSourceTexts[] = {"FOLLOW", "WAVE", "PLAY"};
static_assert(std::size(kFlavorTexts) == kNumFlavors, "one text per flavour");
static_assert(std::size(kSourceTexts) == kNumSources, "one text per source");
constexpr const char* kProcessingTexts[] = {"Med", "High"};

// How the host sees a parameter: a value, one of a list of entries, or a switch.
enum class PKind : uint8_t { kValue, kEntries, kSwitch };
// How knob travel maps onto a value: evenly, or per ratio (needs a minimum above 0).
enum class PShape : uint8_t { kLinear, kExp };
// Where the engine glides a parameter on its way to the sound; the cutoffs glide in log2 Hz.
enum class PSmoothing : uint8_t {
  kNone,       // applies as it comes
  kExtra,      // once per base-rate sample in the control rows, reaching the flavours as an extra
  kFrame,      // once per base-rate sample on a path of its own (knob cutoff, drive, mix, output)
  kSubSample,  // once per oversampled sample, where the flavours read it (the TYPEs)
};
// The families the engine and the editor treat alike: the performance layer pulls every
// resonance, and every cutoff glides in log2 Hz and reads out in Hz.
enum class PRole : uint8_t { kOther, kCutoff, kResonance };
// What the knob's readout shows: the host's text, Hz, a percentage, the flavour's TYPE words,
// or SPEED as a time or rate that depends on SOURCE.
enum class PDisplay : uint8_t { kHostText, kHz, kPercent, kTypeWords, kSpeed };

// Everything about one parameter, in its own unit (Hz, dB, entry index, 0..1): the engine's
// clamps and glides, the plug-in's registration and the knob's readout all read this row.
struct PSpec {
  PParam param;
  const char* name;
  double min;
  double max;
  double def;
  PKind kind;
  const char* unit;
  double step;  // of a value
  PShape shape;
  PSmoothing smoothing;
  double glideSeconds;  // time constant of the glide; 0 without one
  PRole role;
  PDisplay display;
  std::span<const char* const> entries;  // of PKind::kEntries

  constexpr PSpec Glides(PSmoothing how, double seconds) const {
    PSpec row = *this;
    row.smoothing = how;
    row.glideSeconds = seconds;
    return row;
  }
  constexpr PSpec Plays(PRole family) const {
    PSpec row = *this;
    row.role = family;
    return row;
  }
  // Host kinds that step by whole values.
  constexpr PSpec Whole(PKind wholeKind, std::span<const char* const> entryTexts = {}) const {
    PSpec row = *this;
    row.kind = wholeKind;
    row.step = 1.0;
    row.entries = entryTexts;
    return row;
  }
  constexpr PSpec Measured(const char* unitText, double stepSize, PShape travel = PShape::kLinear) const {
    PSpec row = *this;
    row.unit = unitText;
    row.step = stepSize;
    row.shape = travel;
    return row;
  }
};

namespace prow {

constexpr double kFineStep = 0.001;
constexpr double kHzStep = 0.01;
constexpr double kMinHz = 20.0;
constexpr double kMaxHz = 20000.0;
// The knob cutoff follows a turn twice as fast as the other glides.
constexpr double kCutoffGlideSeconds = 0.005;
constexpr double kGlideSeconds = 0.01;

constexpr PSpec Value(PParam p, const char* name, double min, double max, double def,
                      PDisplay display = PDisplay::kHostText) {
  return {.param = p,
          .name = name,
          .min = min,
          .max = max,
          .def = def,
          .kind = PKind::kValue,
          .unit = "",
          .step = kFineStep,
          .shape = PShape::kLinear,
          .smoothing = PSmoothing::kNone,
          .glideSeconds = 0.0,
          .role = PRole::kOther,
          .display = display,
          .entries = {}};
}
// 20 Hz..20 kHz, turned per ratio, gliding in the control rows.
constexpr PSpec Cutoff(PParam p, const char* name, double def) {
  return Value(p, name, kMinHz, kMaxHz, def, PDisplay::kHz)
      .Measured("Hz", kHzStep, PShape::kExp)
      .Glides(PSmoothing::kExtra, kGlideSeconds)
      .Plays(PRole::kCutoff);
}
constexpr PSpec Resonance(PParam p, const char* name, double def) {
  return Value(p, name, 0, 1, def, PDisplay::kPercent)
      .Glides(PSmoothing::kExtra, kGlideSeconds)
      .Plays(PRole::kResonance);
}
// Whole values 0..n-1, one per entry.
constexpr PSpec Entries(PParam p, const char* name, std::span<const char* const> entries, double def) {
  return Value(p, name, 0, static_cast<double>(entries.size()) - 1.0, def).Whole(PKind::kEntries, entries);
}
constexpr PSpec Switch(PParam p, const char* name, double def) {
  return Value(p, name, 0, 1, def).Whole(PKind::kSwitch);
}

}  // namespace prow

// Internal linkage on purpose: each unit holds its own identical, never-written copy.
constexpr PSpec kPSpecs[] = {
    prow::Entries(kFlavor, "FLAVOR", kFlavorTexts, 0),
    prow::Cutoff(kCutoff, "CUTOFF", 1200).Glides(PSmoothing::kFrame, prow::kCutoffGlideSeconds),
    prow::Resonance(kPeak, "PEAK", 0.35),
    prow::Value(kType, "TYPE", 0, 1, 0, PDisplay::kTypeWords).Glides(PSmoothing::kSubSample, prow::kGlideSeconds),
    prow::Value(kDrive, "DRIVE", 0, 1, 0.1, PDisplay::kPercent).Glides(PSmoothing::kFrame, prow::kGlideSeconds),
    prow::Entries(kSource, "SOURCE", kSourceTexts, 0),
    prow::Value(kMove, "MOVE", -1, 1, 0, PDisplay::kPercent),
    prow::Value(kSpeed, "SPEED", 0, 1, 0.4, PDisplay::kSpeed),
    prow::Value(kMix, "MIX", 0, 1, 1, PDisplay::kPercent).Glides(PSmoothing::kFrame, prow::kGlideSeconds),
    prow::Switch(kPing, "PING", 0),
    prow::Entries(kProcessing, "PROCESSING", kProcessingTexts, 1),
    prow::Value(kKeyTrack, "KEY TRACK", 0, 1, 1),
    prow::Value(kPingSense, "PING SENSE", 0, 1, 0.5),
    prow::Switch(kTwinDual, "TWIN DUAL", 1),
    prow::Cutoff(kTwinCutoffA, "TWIN CUTOFF A", 600),
    prow::Cutoff(kTwinCutoffB, "TWIN CUTOFF B", 1800),
    prow::Resonance(kTwinResA, "TWIN RES A", 0.35),
    prow::Resonance(kTwinResB, "TWIN RES B", 0.35),
    prow::Value(kTwinTypeA, "TWIN TYPE A", 0, 1, 0, PDisplay::kTypeWords)
        .Glides(PSmoothing::kSubSample, prow::kGlideSeconds),
    prow::Value(kTwinTypeB, "TWIN TYPE B", 0, 1, 0, PDisplay::kTypeWords)
        .Glides(PSmoothing::kSubSample, prow::kGlideSeconds),
    prow::Value(kTwinBalance, "TWIN BALANCE", 0, 1, 0.5).Glides(PSmoothing::kExtra, prow::kGlideSeconds),
    prow::Switch(kTwinLink, "TWIN LINK", 0),
    prow::Switch(kScreamDual, "SCREAM DUAL", 0),
    prow::Cutoff(kScreamHpCutoff, "SCREAM HP CUTOFF", 200),
    prow::Cutoff(kScreamLpCutoff, "SCREAM LP CUTOFF", 2000),
    prow::Resonance(kScreamHpRes, "SCREAM HP RES", 0.35),
    prow::Resonance(kScreamLpRes, "SCREAM LP RES", 0.35),
    prow::Value(kGateTail, "GATE TAIL", 0.25, 4, 1)
        .Measured("x", prow::kHzStep, PShape::kExp)
        .Glides(PSmoothing::kExtra, prow::kGlideSeconds),
    prow::Value(kGateStrike, "GATE STRIKE", 0, 1, 1),
    prow::Value(kOutput, "OUTPUT", -24, 12, 0).Measured("dB", 0.1).Glides(PSmoothing::kFrame, prow::kGlideSeconds),
    prow::Value(kStereoSpread, "STEREO SPREAD", 0, 1, 1).Glides(PSmoothing::kExtra, prow::kGlideSeconds),
    prow::Value(kGateShape, "GATE SHAPE", 0, 1, 0).Glides(PSmoothing::kExtra, prow::kGlideSeconds),
    prow::Value(kChaosBite, "CHAOS BITE", 0, 1, 0),
    prow::Switch(kPerfXY, "PERF XY", 0),
    prow::Value(kPerfX, "PERF X", 0, 1, 0.5),
    prow::Value(kPerfY, "PERF Y", 0, 1, 0.35),
    prow::Switch(kPerfWah, "PERF WAH", 0),
    prow::Value(kPerfWahPos, "PERF WAH POS", 0, 1, 0.5),
    prow::Switch(kPerfKill, "PERF KILL", 0),
    prow::Switch(kPerfRise, "PERF RISE", 0),
    prow::Switch(kPerfDry, "PERF DRY", 0),
    prow::Value(kPerfStrike, "PERF STRIKE", 0, 1, 0),
};
static_assert(std::size(kPSpecs) == kNumParams, "one row per parameter");

constexpr bool InParamOrder(std::span<const PSpec> rows) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].param != static_cast<PParam>(i)) return false;
  }
  return true;
}
static_assert(InParamOrder(kPSpecs), "row i describes parameter i");

// A value clamped to a parameter's range.
constexpr double ClampToRange(PParam param, double value) {
  return std::clamp(value, kPSpecs[param].min, kPSpecs[param].max);
}

// Display name of a flavour; "?" for an id outside 0..10.
const char* FlavorName(FlavorId flavor);

}  // namespace fe
