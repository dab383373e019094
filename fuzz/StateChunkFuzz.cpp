// Feeds untrusted bytes to the state reader at any start position, as a user preset file
// would. Every result must be either a refusal that changed nothing or an end position that
// takes whole values up to the end of the chunk.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "plugin/Vantrel.h"
#include "tests/support/VantrelProbe.h"

namespace {

using test_support::VantrelProbe;

struct Observed {
  std::array<double, fe::kNumParams> values;
  std::array<double, fe::kNumParams> mirror;
  uint64_t generation;
  bool pingRequest;

  explicit Observed(const Vantrel& plug)
      : generation(plug.StateGeneration()), pingRequest(VantrelProbe::PingRequested(plug)) {
    for (int i = 0; i < fe::kNumParams; ++i) {
      values[i] = plug.GetParam(i)->Value();
      mirror[i] = VantrelProbe::MirroredValue(plug, i);
    }
  }
  // Compared bytewise so that a stored NaN would count as a change too.
  bool Same(const Observed& other) const {
    return std::memcmp(values.data(), other.values.data(), sizeof(values)) == 0 &&
           std::memcmp(mirror.data(), other.mirror.data(), sizeof(mirror)) == 0 && generation == other.generation &&
           pingRequest == other.pingRequest;
  }
};

// PING switched off and on again: a ping waits for the audio thread, and a load must cancel it.
void RequestPing(Vantrel& plug) {
  for (double value : {0.0, 1.0}) {
    plug.GetParam(fe::kPing)->Set(value);
    plug.OnParamChange(fe::kPing);
  }
}

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

// Input: two bytes choosing the start position (-2 .. size + 2), then the chunk.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  static Vantrel plug{iplug::InstanceInfo{}};
  iplug::IByteChunk chunk;
  chunk.PutBytes(data + 2, static_cast<int>(size - 2));
  const int n = chunk.Size();
  const int start = static_cast<int>((data[0] | (data[1] << 8)) % (n + 5)) - 2;

  if (data[0] & 1) RequestPing(plug);
  const Observed before(plug);
  const int end = plug.UnserializeState(chunk, start);
  if (end < 0) {
    Require(end == -1 && Observed(plug).Same(before));
    return 0;
  }
  uint32_t head = 0;
  const bool tagged = chunk.Get(&head, start) > 0 && head == Vantrel::kStateTag;
  const int taken = end - start;
  Require(taken > (tagged ? 4 : 0) && end <= n);
  Require(taken % 8 == (tagged ? 4 : 0) && n - end < (tagged ? 8 : 1));
  Require(plug.StateGeneration() == before.generation + 1 && !VantrelProbe::PingRequested(plug));
  for (int i = 0; i < fe::kNumParams; ++i) {
    const iplug::IParam& param = *plug.GetParam(i);
    Require(param.Value() >= param.GetMin() && param.Value() <= param.GetMax());
  }
  return 0;
}
