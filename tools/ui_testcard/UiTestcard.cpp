// Renders the plug-in's editor without a window, as a user left it: the left half with the
// CUTOFF value being typed after a double click on its knob, the right half with the flavour
// list opened by a click on the FLAVOR field. Usage: ui_testcard out.png
#include <cairo.h>

#include <cstdio>

#include "FilterEngine/Params.h"
#include "platform/igraphics/core/IGraphics.h"
#include "plugin/Vantrel.h"

namespace {

using namespace iplug::igraphics;

IControl* ControlBoundTo(IGraphics& g, int paramIdx) {
  for (int i = 0; i < g.NControls(); ++i)
    if (g.GetControl(i)->GetParamIdx() == paramIdx) return g.GetControl(i);
  return nullptr;
}

// A double click on the knob's value, then the caret to the end with its last two digits selected.
void TypeIntoCutoff(IGraphics& g, const IControl& knob) {
  const IRECT value = knob.GetRECT().GetFromBottom(10.f);
  g.OnMouseDblClick(value.MW(), value.MH(), IMouseMod(true));
  g.OnMouseUp(value.MW(), value.MH(), IMouseMod());
  g.OnKeyDown(0, 0, IKeyPress(kVK_END));
  g.OnKeyDown(0, 0, IKeyPress(kVK_LEFT, "", true));
  g.OnKeyDown(0, 0, IKeyPress(kVK_LEFT, "", true));
}

// Escape leaves the entry unchanged; a click on the field opens the list, the pointer on SAND.
void OpenFlavorList(IGraphics& g, const IControl& field) {
  g.OnKeyDown(0, 0, IKeyPress(kVK_ESCAPE));
  const IRECT& r = field.GetRECT();
  g.OnMouseDown(r.MW(), r.MH(), IMouseMod(true));
  g.OnMouseUp(r.MW(), r.MH(), IMouseMod());
  const IRECT sand = g.GetPopupMenu().GetItemRect(0, fe::kFlavorSand);
  g.OnMouseOver(sand.MW(), sand.MH(), IMouseMod());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: ui_testcard out.png\n");
    return 2;
  }
  Vantrel plug(iplug::InstanceInfo{});
  plug.OpenWindow(nullptr);
  IGraphics* g = plug.GetUI();
  IControl* knob = g ? ControlBoundTo(*g, fe::kCutoff) : nullptr;
  IControl* field = g ? ControlBoundTo(*g, fe::kFlavor) : nullptr;
  if (!knob || !field) {
    std::fprintf(stderr, "ui_testcard: the editor has no CUTOFF knob or FLAVOR field\n");
    return 1;
  }

  const int width = g->Width(), height = g->Height();
  cairo_surface_t* card = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(card);
  // Whole pixels at the seam, so neither half leaves a blended column there.
  const auto paintHalf = [&](int left, int right) {
    g->Draw();
    cairo_save(cr);
    cairo_rectangle(cr, left, 0, right - left, height);
    cairo_clip(cr);
    cairo_set_source_surface(cr, g->GetSurface(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
  };
  TypeIntoCutoff(*g, *knob);
  paintHalf(0, width / 2);
  OpenFlavorList(*g, *field);
  paintHalf(width / 2, width);
  cairo_destroy(cr);
  plug.CloseWindow();

  const bool written = cairo_surface_write_to_png(card, argv[1]) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(card);
  if (!written) {
    std::fprintf(stderr, "ui_testcard: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
