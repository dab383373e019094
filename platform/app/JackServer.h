#pragma once

namespace iplug {

// Whether a JACK server answers (the one JACK_DEFAULT_SERVER names, else the default). Never
// starts one.
bool JackServerRunning();

}  // namespace iplug
