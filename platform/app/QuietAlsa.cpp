/*
 * Installs an ALSA error handler with an empty body, so the library's messages vanish
 * process-wide.
 */
#include "platform/app/QuietAlsa.h"

#include <alsa/asoundlib.h>

namespace iplug {
namespace {
void Discard(const char*, int, const char*, int, const char*, ...) {}
}  // namespace

void SilenceAlsaLibraryMessages() { snd_lib_error_set_handler(&Discard); }

}  // namespace iplug
