#pragma once

namespace TawnyLarkMac {

// Where an application menu takes the editing shortcuts before the editor, routes them to the
// editor's own text entry while inGraphicsEntry(context) answers true. view is the editor's
// window view.
void InstallEditKeys(void* view, bool (*inGraphicsEntry)(void*), void* context);

}  // namespace TawnyLarkMac
