/*
 * Keeps one process-wide flag, seeded from the environment during static initialisation and
 * replaced by SetVerbose.
 */
#include "platform/iplug/Verbosity.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace iplug {
namespace {

bool AskedForByEnvironment() {
  const char* value = std::getenv(kVerboseEnv);
  return value && *value && std::strcmp(value, "0") != 0;
}

std::atomic<bool> gVerbose{AskedForByEnvironment()};

}  // namespace

// Relaxed order is enough, as the flag publishes no other data.
bool Verbose() { return gVerbose.load(std::memory_order_relaxed); }

void SetVerbose(bool on) { gVerbose.store(on, std::memory_order_relaxed); }

}  // namespace iplug
