#pragma once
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

// One row of the parameter table, in the parameter's own unit (Hz, dB, entry index, 0..1).
struct PSpec {
  const char* name;
  double min;
  double max;
  double def;
};

// Internal linkage on purpose: each unit holds its own identical, never-written copy.
constexpr PSpec kPSpecs[] = {
    {"FLAVOR", 0, 10, 0},
    {"CUTOFF", 20, 20000, 1200},
    {"PEAK", 0, 1, 0.35},
    {"TYPE", 0, 1, 0},
    {"DRIVE", 0, 1, 0.1},
    {"SOURCE", 0, 2, 0},
    {"MOVE", -1, 1, 0},
    {"SPEED", 0, 1, 0.4},
    {"MIX", 0, 1, 1},
    {"PING", 0, 1, 0},
    {"PROCESSING", 0, 1, 1},
    {"KEY TRACK", 0, 1, 1},
    {"PING SENSE", 0, 1, 0.5},
    {"TWIN DUAL", 0, 1, 1},
    {"TWIN CUTOFF A", 20, 20000, 600},
    {"TWIN CUTOFF B", 20, 20000, 1800},
    {"TWIN RES A", 0, 1, 0.35},
    {"TWIN RES B", 0, 1, 0.35},
    {"TWIN TYPE A", 0, 1, 0},
    {"TWIN TYPE B", 0, 1, 0},
    {"TWIN BALANCE", 0, 1, 0.5},
    {"TWIN LINK", 0, 1, 0},
    {"SCREAM DUAL", 0, 1, 0},
    {"SCREAM HP CUTOFF", 20, 20000, 200},
    {"SCREAM LP CUTOFF", 20, 20000, 2000},
    {"SCREAM HP RES", 0, 1, 0.35},
    {"SCREAM LP RES", 0, 1, 0.35},
    {"GATE TAIL", 0.25, 4, 1},
    {"GATE STRIKE", 0, 1, 1},
    {"OUTPUT", -24, 12, 0},
    {"STEREO SPREAD", 0, 1, 1},
    {"GATE SHAPE", 0, 1, 0},
    {"CHAOS BITE", 0, 1, 0},
    {"PERF XY", 0, 1, 0},
    {"PERF X", 0, 1, 0.5},
    {"PERF Y", 0, 1, 0.35},
    {"PERF WAH", 0, 1, 0},
    {"PERF WAH POS", 0, 1, 0.5},
    {"PERF KILL", 0, 1, 0},
    {"PERF RISE", 0, 1, 0},
    {"PERF DRY", 0, 1, 0},
    {"PERF STRIKE", 0, 1, 0},
};
static_assert(std::size(kPSpecs) == kNumParams, "one row per parameter");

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
// How the engine's per-sample control rows glide a parameter on its way to the flavours (TYPE,
// DRIVE, MIX, OUTPUT and the TWIN TYPEs glide on their own; the rest apply as they come).
enum class PSmoothing : uint8_t { kNone, kLinear, kLog2 };
// The families the engine and the editor treat alike: the performance layer pulls every
// resonance, and every cutoff glides in log2 Hz and reads out in Hz.
enum class PRole : uint8_t { kOther, kCutoff, kResonance };
// What the knob's readout shows: the host's text, Hz, a percentage, the flavour's TYPE words,
// or SPEED as a time or rate that depends on SOURCE.
enum class PDisplay : uint8_t { kHostText, kHz, kPercent, kTypeWords, kSpeed };

// What a parameter is beyond its range: one row per parameter, in parameter order.
struct PInfo {
  PParam param;
  PKind kind;
  const char* unit;
  double step;  // of a value
  PShape shape;
  PSmoothing smoothing;
  PRole role;
  PDisplay display;
  std::span<const char* const> entries;  // of PKind::kEntries
};

namespace pinfo {

constexpr double kFineStep = 0.001;
constexpr double kHzStep = 0.01;

constexpr PInfo Value(PParam p, PDisplay display = PDisplay::kHostText) {
  return {p, PKind::kValue, "", kFineStep, PShape::kLinear, PSmoothing::kNone, PRole::kOther, display, {}};
}
constexpr PInfo Smoothed(PParam p) {
  return {p, PKind::kValue, "", kFineStep, PShape::kLinear, PSmoothing::kLinear, PRole::kOther, PDisplay::kHostText,
          {}};
}
constexpr PInfo Cutoff(PParam p) {
  return {p, PKind::kValue, "Hz", kHzStep, PShape::kExp, PSmoothing::kLog2, PRole::kCutoff, PDisplay::kHz, {}};
}
constexpr PInfo Resonance(PParam p) {
  return {p, PKind::kValue, "", kFineStep, PShape::kLinear, PSmoothing::kLinear, PRole::kResonance, PDisplay::kPercent,
          {}};
}
constexpr PInfo Entries(PParam p, std::span<const char* const> entries) {
  return {p, PKind::kEntries, "", 1.0, PShape::kLinear, PSmoothing::kNone, PRole::kOther, PDisplay::kHostText, entries};
}
constexpr PInfo Switch(PParam p) {
  return {p, PKind::kSwitch, "", 1.0, PShape::kLinear, PSmoothing::kNone, PRole::kOther, PDisplay::kHostText, {}};
}

}  // namespace pinfo

constexpr PInfo kPInfo[] = {
    pinfo::Entries(kFlavor, kFlavorTexts),
    pinfo::Cutoff(kCutoff),
    pinfo::Resonance(kPeak),
    pinfo::Value(kType, PDisplay::kTypeWords),
    pinfo::Value(kDrive, PDisplay::kPercent),
    pinfo::Entries(kSource, kSourceTexts),
    pinfo::Value(kMove, PDisplay::kPercent),
    pinfo::Value(kSpeed, PDisplay::kSpeed),
    pinfo::Value(kMix, PDisplay::kPercent),
    pinfo::Switch(kPing),
    pinfo::Entries(kProcessing, kProcessingTexts),
    pinfo::Value(kKeyTrack),
    pinfo::Value(kPingSense),
    pinfo::Switch(kTwinDual),
    pinfo::Cutoff(kTwinCutoffA),
    pinfo::Cutoff(kTwinCutoffB),
    pinfo::Resonance(kTwinResA),
    pinfo::Resonance(kTwinResB),
    pinfo::Value(kTwinTypeA, PDisplay::kTypeWords),
    pinfo::Value(kTwinTypeB, PDisplay::kTypeWords),
    pinfo::Smoothed(kTwinBalance),
    pinfo::Switch(kTwinLink),
    pinfo::Switch(kScreamDual),
    pinfo::Cutoff(kScreamHpCutoff),
    pinfo::Cutoff(kScreamLpCutoff),
    pinfo::Resonance(kScreamHpRes),
    pinfo::Resonance(kScreamLpRes),
    {kGateTail,
     PKind::kValue,
     "x",
     pinfo::kHzStep,
     PShape::kExp,
     PSmoothing::kLinear,
     PRole::kOther,
     PDisplay::kHostText,
     {}},
    pinfo::Value(kGateStrike),
    {kOutput, PKind::kValue, "dB", 0.1, PShape::kLinear, PSmoothing::kNone, PRole::kOther, PDisplay::kHostText, {}},
    pinfo::Smoothed(kStereoSpread),
    pinfo::Smoothed(kGateShape),
    pinfo::Value(kChaosBite),
    pinfo::Switch(kPerfXY),
    pinfo::Value(kPerfX),
    pinfo::Value(kPerfY),
    pinfo::Switch(kPerfWah),
    pinfo::Value(kPerfWahPos),
    pinfo::Switch(kPerfKill),
    pinfo::Switch(kPerfRise),
    pinfo::Switch(kPerfDry),
    pinfo::Value(kPerfStrike),
};
static_assert(std::size(kPInfo) == kNumParams, "one row per parameter");

constexpr bool InParamOrder(std::span<const PInfo> rows) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].param != static_cast<PParam>(i)) return false;
  }
  return true;
}
static_assert(InParamOrder(kPInfo), "row i describes parameter i");

constexpr bool EntriesSpanTheRange(std::span<const PInfo> rows) {
  for (const PInfo& row : rows) {
    const PSpec& spec = kPSpecs[row.param];
    if (row.kind == PKind::kEntries && (spec.min != 0 || static_cast<double>(row.entries.size()) != spec.max + 1)) {
      return false;
    }
  }
  return true;
}
static_assert(EntriesSpanTheRange(kPInfo), "an entry for every whole value of the range");

// Display name of a flavour; "?" for an id outside 0..10.
const char* FlavorName(FlavorId flavor);

}  // namespace fe
