/*
 * Builds the standalone plug-in by giving both base classes the same configuration.
 */
#include "platform/iplug/IPlugAPP.h"

namespace iplug {

IPlugAPP::IPlugAPP(const InstanceInfo& info, const Config& config)
    : IPlugAPIBase(config, kAPIAPP), IPlugProcessor(config), mAppHost(info.pAppHost) {}

}  // namespace iplug
