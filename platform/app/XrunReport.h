#pragma once

namespace iplug {

// The one line that says how many buffers a closed stream lost; nothing when none. Main thread:
// the audio thread only counts.
void ReportXruns(int xruns);

}  // namespace iplug
