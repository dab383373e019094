#pragma once

namespace TawnyLarkMac {

// Routes the editing shortcuts to the editor's own text entry while inGraphicsEntry(context)
// answers true. view is the editor's window view.
void InstallEditKeys(void* view, bool (*inGraphicsEntry)(void*), void* context);

}  // namespace TawnyLarkMac
