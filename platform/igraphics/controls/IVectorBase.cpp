/*
 * Stores a new style and marks the control for redraw without sending its value.
 */
#include "platform/igraphics/controls/IVectorBase.h"

#include "platform/igraphics/core/IControl.h"

namespace iplug::igraphics {

void IVectorBase::SetStyle(const IVStyle& style) {
  mStyle = style;
  mControl.SetDirty(false);
}

}  // namespace iplug::igraphics
