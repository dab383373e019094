#pragma once

namespace iplug {

// First thing in main, before anything opens a descriptor. Standard input, output and error
// that the caller left closed are opened on /dev/null, so that the next file, socket or pipe
// the app opens cannot take their numbers and receive what is meant for a terminal. A reader
// of standard output that goes away no longer kills the app: SIGPIPE is ignored, and a write
// into the broken pipe fails with EPIPE instead.
void PrepareStandardStreams();

}  // namespace iplug
