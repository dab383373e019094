#pragma once

#include "platform/iplug/IPlugAPIBase.h"
#include "platform/iplug/IPlugProcessor.h"

namespace iplug {

class IPlugAPPHost;

// What the host hands to the plug-in factory.
struct InstanceInfo {
  IPlugAPPHost* pAppHost = nullptr;
};

// A plug-in running inside the standalone application.
class IPlugAPP : public IPlugAPIBase, public IPlugProcessor {
 public:
  IPlugAPP(const InstanceInfo& info, const Config& config);

  IPlugAPPHost* GetAppHost() const { return mAppHost; }

 private:
  IPlugAPPHost* mAppHost;
};

// Defined by the plug-in: creates its one instance; the caller owns and deletes it.
IPlugAPP* MakePlug(const InstanceInfo& info);

}  // namespace iplug
