// The state chunk: the tag "TL01" and the 42 plain parameter values as little-endian doubles.
// Older saves (and the factory presets) hold the values without the tag, and saves from
// versions with fewer parameters hold fewer values.
#include <array>
#include <cmath>
#include <cstdint>

#include "plugin/Vantrel.h"

namespace {

constexpr int kTagBytes = 4;
constexpr int kValueBytes = 8;
// Saves made before STEREO SPREAD and TWIN DUAL existed sounded as these switched off.
constexpr int kValuesBeforeStereoSpread = fe::kStereoSpread;
constexpr int kValuesBeforeTwinDual = fe::kTwinDual;

double StoredDefault(int paramIdx) { return fe::kPSpecs[paramIdx].def; }

}  // namespace

bool Vantrel::SerializeState(iplug::IByteChunk& chunk) const {
  bool written = chunk.Put(&kStateTag) >= 0;
  for (int i = 0; i < fe::kNumParams; ++i) {
    const double value = i >= fe::kFirstPerfParam ? StoredDefault(i) : GetParam(i)->Value();
    written = chunk.Put(&value) >= 0 && written;
  }
  return written;
}

int Vantrel::UnserializeState(const iplug::IByteChunk& chunk, int startPos) {
  if (startPos < 0) return -1;
  const int64_t size = chunk.Size();
  int64_t rem = size - startPos;
  if (rem < 0) return -1;

  uint32_t tag = 0;
  const bool tagged = rem >= kTagBytes && chunk.Get(&tag, startPos) >= 0 && tag == kStateTag;
  if (tagged) rem = kTagBytes + kValueBytes * ((rem - kTagBytes) / kValueBytes);
  if (size == 0 || rem <= 0) return -1;

  int64_t valuesPos = startPos;
  int64_t valueBytes = rem;
  if (rem % kValueBytes == kTagBytes) {
    if (!tagged) return -1;
    valuesPos += kTagBytes;
    valueBytes -= kTagBytes;
  }
  if (valueBytes == 0 || valueBytes % kValueBytes != 0) return -1;
  const int64_t nStored = valueBytes / kValueBytes;

  std::array<double, fe::kNumParams> values;
  for (int i = 0; i < fe::kNumParams; ++i) {
    values[i] = StoredDefault(i);
    if (i < nStored && chunk.Get(&values[i], static_cast<int>(valuesPos + int64_t{kValueBytes} * i)) < 0) return -1;
    if (!std::isfinite(values[i])) return -1;
  }

  if (nStored <= kValuesBeforeStereoSpread) values[fe::kStereoSpread] = 0.0;
  if (nStored <= kValuesBeforeTwinDual) values[fe::kTwinDual] = 0.0;
  values[fe::kPing] = 0.0;
  for (int i = fe::kFirstPerfParam; i < fe::kNumParams; ++i) values[i] = StoredDefault(i);

  for (int i = 0; i < fe::kNumParams; ++i) GetParam(i)->Set(values[i]);
  mHandOver.pingRequest.store(false);
  mHandOver.stateGeneration.fetch_add(1);
  for (int i = 0; i < fe::kNumParams; ++i) {
    OnParamChange(i, iplug::kPresetRecall, -1);
    OnParamChangeUI(i, iplug::kPresetRecall);
  }
  return static_cast<int>(startPos + rem);
}
