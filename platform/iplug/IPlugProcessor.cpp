/*
 * Takes the channel maximums and latency from the configuration and keeps the connected counts
 * within them.
 */
#include "platform/iplug/IPlugProcessor.h"

#include <algorithm>

namespace iplug {

IPlugProcessor::IPlugProcessor(const Config& config) : mLatency(config.latency) {
  ParseChannelIO(config.channelIOStr, mMaxInputs, mMaxOutputs);
  // Every channel counts as connected until SetChannelConnections says otherwise.
  mInputsConnected = mMaxInputs;
  mOutputsConnected = mMaxOutputs;
}

void IPlugProcessor::SetChannelConnections(ERoute route, int nConnected) {
  const int n = std::clamp(nConnected, 0, MaxNChannels(route));
  (route == kInput ? mInputsConnected : mOutputsConnected) = n;
}

}  // namespace iplug
