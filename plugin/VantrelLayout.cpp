#include "plugin/VantrelLayout.h"

#include "platform/igraphics/IGraphics.h"
#include "platform/igraphics/ITextControl.h"
#include "plugin/Vantrel.h"

// Stand-in until the editor exists: a plain panel with the product's name, so an open window is
// visibly the editor. There are no pads, so there are none to release on close.
void MakeVantrelLayout(iplug::igraphics::IGraphics* graphics, Vantrel* plug) {
  using namespace iplug::igraphics;
  plug->mEditorCloseHook = nullptr;
  if (!graphics) return;
  graphics->LoadFont("Jost-Medium", "Jost-Medium.ttf");
  graphics->AttachControl(new ITextControl(IRECT(0, 0, static_cast<float>(graphics->Width()),
                                                 static_cast<float>(graphics->Height())),
                                           "Tawny Lark", IText(40.f, IColor(255, 46, 38, 30), "Jost-Medium"),
                                           IColor(255, 238, 230, 214)));
}
