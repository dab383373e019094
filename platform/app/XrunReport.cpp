/*
 * Formats a positive xrun count for stderr, choosing singular or plural wording.
 */
#include "platform/app/XrunReport.h"

#include <cstdio>

namespace iplug {

void ReportXruns(int xruns) {
  if (xruns > 0)
    std::fprintf(stderr, "audio: %d %s (buffer over- or underflows)\n", xruns, xruns == 1 ? "xrun" : "xruns");
}

}  // namespace iplug
