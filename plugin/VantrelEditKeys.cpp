#include "plugin/VantrelEditKeys.h"

namespace TawnyLarkMac {

// Stand-in until the editor window exists: no shortcuts to route.
void InstallEditKeys(void*, bool (*)(void*), void*) {}

}  // namespace TawnyLarkMac
