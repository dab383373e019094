#include "plugin/editor/VantrelEditKeys.h"

namespace TawnyLarkMac {

// Nothing to install: on this platform no application menu takes the editing chords from the
// window, and the editor's drawn text entry handles them itself.
void InstallEditKeys(void*, bool (*)(void*), void*) {}

}  // namespace TawnyLarkMac
