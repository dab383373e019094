#include "qhui/QHUIOptions.h"

#include <cmath>
#include <cstdlib>

namespace qhui {

EngineOptions engineOptions(const DriverConfig& config, const EnvLookup& env) {
  EngineOptions options;
  options.vocabulary.surfaces = config.surfaces;
  const std::string timeout = env("QHUI_STEP_TIMEOUT");
  // Like strtod everywhere else: the leading number counts, the rest is ignored.
  const double seconds = std::strtod(timeout.c_str(), nullptr);
  if (std::isfinite(seconds) && seconds > 0.0) options.stepTimeout = seconds;
  return options;
}

}  // namespace qhui
