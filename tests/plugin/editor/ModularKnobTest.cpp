// The themed knob on the real headless editor: its gestures counted through the editor's own
// input routing, drag gearing, the linked TWIN cutoffs, the readout's texts and its timing on a
// clock the test turns.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "platform/igraphics/controls/ITextEntryControl.h"
#include "plugin/editor/FlavorTheme.h"
#include "plugin/editor/ModularKnob.h"
#include "plugin/editor/VantrelUI.h"
#include "tests/plugin/editor/EditorFixture.h"

namespace {

using namespace iplug::igraphics;
using plugin_test::GesturePlug;

// How many gesture calls of each kind the plug-in logged. Comparing all three at once catches a
// gesture left open as well as a missing or extra send.
struct Counts {
  int begins = 0, sends = 0, ends = 0;
  bool operator==(const Counts&) const = default;
};

// Lets a failed comparison print the counts in words instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Counts& c) {
  return os << c.begins << " begins, " << c.sends << " sends, " << c.ends << " ends";
}

class KnobTest : public testing::Test {
 protected:
  KnobTest() : g(plugin_test::OpenRealEditor(plug, Vantrel::kExpandedWidth, Vantrel::kEditorHeight)) {}

  // Sets a parameter as the editor would hear it from outside, then re-themes.
  void Set(int param, double plain) {
    plug.GetParam(param)->Set(plain);
    plug.SendParameterValueFromDelegate(param, plain, false);
  }
  // The visible knob bound to param.
  ModularKnob& Knob(int param) {
    // Hidden knobs are passed over, so the result depends on the flavour and its switches. Call it
    // again after changing those instead of keeping the old reference.
    for (ModularKnob* knob : plugin_test::ControlsOf<ModularKnob>(g))
      if (knob->GetParamIdx() == param && !knob->IsHidden()) return *knob;
    throw std::runtime_error("no visible knob for parameter " + std::to_string(param));
  }
  // Counts the calls logged since from, a log size noted earlier. The log must not be cleared in
  // between, or from would point past the new entries.
  Counts CountsSince(size_t from) const {
    Counts c;
    for (size_t i = from; i < plug.log.size(); ++i) {
      const std::string& call = plug.log[i].first;
      c.begins += call == "begin";
      c.sends += call == "send";
      c.ends += call == "end";
    }
    return c;
  }
  // Presses at the knob's centre, moves stepY points per event and releases where the last move
  // ended. A negative stepY goes up, which raises the value: five events at the default step end
  // 50 points above the centre.
  void Drag(ModularKnob& knob, int events, float stepY = -10.f, IMouseMod mod = IMouseMod(true)) {
    const IRECT& r = knob.GetTargetRECT();
    float y = r.MH();
    g.OnMouseDown(r.MW(), y, mod);
    for (int i = 0; i < events; ++i) g.OnMouseDrag(r.MW(), y += stepY, mod);
    g.OnMouseUp(r.MW(), y, IMouseMod());
  }

  // Declared before g because the constructor opens the editor on it, and members are initialised
  // in this order.
  GesturePlug plug;
  IGraphics& g;
};

TEST_F(KnobTest, GesturesThroughTheRouterOpenAndCloseInPairs) {
  constexpr int kDrags = 5;
  size_t from = plug.log.size();
  Drag(Knob(fe::kCutoff), kDrags);
  EXPECT_EQ(CountsSince(from), (Counts{1, kDrags, 1})) << "press, drags, release";

  Set(fe::kFlavor, fe::kFlavorTwin);
  Set(fe::kTwinDual, 1);
  Set(fe::kTwinLink, 1);
  from = plug.log.size();
  Drag(Knob(fe::kTwinCutoffA), kDrags);
  // Knob A gives one begin, five sends and one end, as any knob does. Each drag also moves B
  // inside a gesture of its own, adding five of each: 6 begins, 10 sends and 6 ends.
  EXPECT_EQ(CountsSince(from), (Counts{1 + kDrags, 2 * kDrags, 1 + kDrags})) << "linked TWIN cutoff";

  Set(fe::kFlavor, fe::kFlavorCream);
  ModularKnob& cutoff = Knob(fe::kCutoff);
  const IRECT r = cutoff.GetTargetRECT();
  for (int click = 0; click < 2; ++click) {  // the second starts at the default
    g.OnMouseDown(r.MW(), r.MH(), IMouseMod(true));
    g.OnMouseUp(r.MW(), r.MH(), IMouseMod());
    // Marked after the first click has finished, so its own begin and end are left out. In the
    // second round the value is already 1200, and the reset must still send once.
    from = plug.log.size();
    g.OnMouseDblClick(r.MW(), r.MH(), IMouseMod(true));
    g.OnMouseUp(r.MW(), r.MH(), IMouseMod());
    EXPECT_EQ(CountsSince(from), (Counts{1, 1, 1})) << "the double click's reset";
    EXPECT_DOUBLE_EQ(plug.GetParam(fe::kCutoff)->Value(), 1200.0);
  }

  from = plug.log.size();
  g.OnMouseWheel(r.MW(), r.MH(), IMouseMod(), 1.f);
  // The wheel sends its value without opening a gesture, unlike a drag.
  EXPECT_EQ(CountsSince(from), (Counts{0, 1, 0})) << "wheel";

  // The expected position is worked out from the parameter's own mapping, as the knob holds
  // normalized values.
  const double typed = plug.GetParam(fe::kCutoff)->ToNormalized(3000.0);
  from = plug.log.size();
  cutoff.OnTextEntryCompletion("3000", 0);
  EXPECT_EQ(CountsSince(from), (Counts{0, 1, 0})) << "typed new value";
  EXPECT_DOUBLE_EQ(cutoff.GetValue(), typed);
  from = plug.log.size();
  // The value is now 3000 already, so typing it again has nothing to send. Text that is not a
  // number must leave the value alone too.
  cutoff.OnTextEntryCompletion("3000", 0);
  cutoff.OnTextEntryCompletion("not a number", 0);
  EXPECT_EQ(CountsSince(from), (Counts{0, 0, 0})) << "typed same value, typed nonsense";
  EXPECT_TRUE(cutoff.IsReadoutShown());
}

TEST_F(KnobTest, FullSweepIs600PointsAndShiftIsTenTimesFiner) {
  // At 600 points for the full range, 150 points up add 0.25, from 0.5 to 0.75. With shift the
  // same movement adds 0.025 and ends at 0.525. The value is put back to 0.5 before each drag.
  for (const bool fine : {false, true}) {
    Set(fe::kMix, 0.5);
    ModularKnob& mix = Knob(fe::kMix);
    IMouseMod mod(true);
    mod.S = fine;
    Drag(mix, 1, -150.f, mod);
    EXPECT_NEAR(mix.GetValue(), fine ? 0.525 : 0.75, 1e-6);
    EXPECT_NEAR(plug.GetParam(fe::kMix)->Value(), fine ? 0.525 : 0.75, 1e-6);
  }
}

TEST_F(KnobTest, LinkedCutoffsKeepTheirRatioWithinTheRange) {
  Set(fe::kFlavor, fe::kFlavorTwin);
  Set(fe::kTwinDual, 1);
  Set(fe::kTwinCutoffA, 600);
  Set(fe::kTwinCutoffB, 1800);
  ModularKnob& a = Knob(fe::kTwinCutoffA);
  const iplug::IParam& cutoffA = *plug.GetParam(fe::kTwinCutoffA);

  // With LINK off only A moves, so B stays at 1800 and the ratio becomes 1800 / 1200 = 1.5. That
  // is the ratio LINK has to keep from here on, not the earlier 3.
  a.SetValueFromUserInput(cutoffA.ToNormalized(1200));  // LINK off
  EXPECT_NEAR(plug.GetParam(fe::kTwinCutoffB)->Value(), 1800, 1e-6);

  Set(fe::kTwinLink, 1);
  // A doubles from 1200 to 2400, so B follows to 2400 * 1.5 = 3600.
  a.SetValueFromUserInput(cutoffA.ToNormalized(2400));
  EXPECT_NEAR(plug.GetParam(fe::kTwinCutoffB)->Value(), 3600, 1e-6);
  // B's knob must move along with its parameter, or the editor would show a stale position.
  EXPECT_NEAR(Knob(fe::kTwinCutoffB).GetValue(), plug.GetParam(fe::kTwinCutoffB)->GetNormalized(), 1e-12);
  // The ratio would put B at 27000, so it stops at the top of its range, 20000.
  a.SetValueFromUserInput(cutoffA.ToNormalized(18000));
  EXPECT_NEAR(plug.GetParam(fe::kTwinCutoffB)->Value(), 20000, 1e-6);
}

TEST_F(KnobTest, ReadoutTextsFollowTheParameterFlavourAndSource) {
  // One knob position and the text it must give; normalized is the knob's value from 0 to 1, not
  // the plain value.
  struct Case {
    int flavour, param, source;
    double normalized;
    const char* text;
  };
  // SPEED reads as a time or as a rate depending on the source, and source 2 doubles the longest
  // time to 4000 ms. TYPE depends on the flavour: at 0.25 flavour 0 is halfway from LP to BP,
  // while flavour 1 is a quarter of the way. Flavour 5 stays on LP at 0.4 and reaches BP at 0.6,
  // so 0.5 is the middle of that blend.
  const Case cases[] = {
      {0, fe::kSpeed, 0, 0.0, "20 ms"},       {0, fe::kSpeed, 0, 1.0, "2000 ms"},
      {0, fe::kSpeed, 2, 1.0, "4000 ms"},     {0, fe::kSpeed, 1, 0.0, "0.05 Hz"},
      {0, fe::kSpeed, 1, 1.0, "2000.00 Hz"},  {0, fe::kType, 0, 0.0, "LP"},
      {0, fe::kType, 0, 0.25, "LP > BP 50%"}, {0, fe::kType, 0, 0.5, "BP"},
      {0, fe::kType, 0, 0.75, "BP > HP 50%"}, {0, fe::kType, 0, 1.0, "HP"},
      {1, fe::kType, 0, 0.25, "LP > BP 25%"}, {5, fe::kType, 0, 0.4, "LP"},
      {5, fe::kType, 0, 0.5, "LP > BP 50%"},  {5, fe::kType, 0, 0.6, "BP"},
      {0, fe::kMove, 0, 0.0, "-100%"},        {0, fe::kPeak, 0, 0.5, "50%"},
  };
  for (const Case& c : cases) {
    // Flavour and source come before the lookup, since they decide which knob is visible and how
    // its text is written.
    Set(fe::kFlavor, c.flavour);
    Set(fe::kSource, c.source);
    ModularKnob& knob = Knob(c.param);
    knob.SetValue(c.normalized);
    EXPECT_EQ(knob.ReadoutText(), c.text)
        << "flavour " << c.flavour << ", parameter " << c.param << " at " << c.normalized;
  }
  // The cutoff is shown in whole hertz, so 1234.4 loses its fraction.
  Set(fe::kCutoff, 1234.4);
  EXPECT_EQ(Knob(fe::kCutoff).ReadoutText(), "1234 Hz");
}

TEST_F(KnobTest, ReadoutShowsForItsTimeAndNeverWhileHeld) {
  using namespace std::chrono_literals;
  ModularKnob::Clock::time_point now{};
  Set(fe::kFlavor, fe::kFlavorTwin);
  Set(fe::kTwinDual, 1);
  ModularKnob& a = Knob(fe::kTwinCutoffA);
  ModularKnob& b = Knob(fe::kTwinCutoffB);
  // The lambda holds now by reference, so adding to now moves the editor's clock without any
  // waiting.
  g.SetClock([&now] { return now; });
  EXPECT_FALSE(a.IsReadoutShown()) << "the editor's first push";

  // A value that changes through a state restore must not bring up the readout, or loading a state
  // would flash texts across the panel.
  plug.GetParam(fe::kTwinCutoffB)->Set(900);
  plug.OnRestoreState();
  EXPECT_FALSE(b.IsReadoutShown()) << "a state restore";

  Set(fe::kTwinLink, 1);
  a.SetValueFromUserInput(plug.GetParam(fe::kTwinCutoffA)->ToNormalized(2000));
  EXPECT_TRUE(b.IsReadoutShown()) << "the linked cutoff moved";
  // The readout lasts 1200 ms: it is still there at 1199 and gone one millisecond later. IsDirty
  // is where the knob compares the clock with that limit, so it has to be called after each step
  // in time.
  now += 1199ms;
  b.IsDirty();
  EXPECT_TRUE(b.IsReadoutShown());
  now += 1ms;
  // The pass that ends the readout must report the knob as dirty, so that it is redrawn without
  // the text.
  EXPECT_TRUE(b.IsDirty());
  EXPECT_FALSE(b.IsReadoutShown());

  const IRECT r = a.GetTargetRECT();
  g.OnMouseDown(r.MW(), r.MH(), IMouseMod(true));
  // Five seconds is far beyond the normal limit, so only the held button can be keeping the
  // readout up.
  now += 5s;
  a.IsDirty();
  EXPECT_TRUE(a.IsReadoutShown()) << "held";
  g.OnMouseUp(r.MW(), r.MH(), IMouseMod());
  // The time runs from the release, not from the press: it still shows after 1100 ms, and the
  // further 100 ms complete the 1200.
  now += 1100ms;
  a.IsDirty();
  EXPECT_TRUE(a.IsReadoutShown()) << "1.2 s after the release";
  now += 100ms;
  a.IsDirty();
  EXPECT_FALSE(a.IsReadoutShown());
}

TEST_F(KnobTest, ContextMenuTypesOverTheReadoutOrResets) {
  ModularKnob& cutoff = Knob(fe::kCutoff);
  IPopupMenu menu;
  cutoff.CreateContextMenu(menu);
  ASSERT_EQ(menu.NItems(), 2);
  EXPECT_EQ(menu.GetItem(0)->GetText(), "Enter value...");
  EXPECT_EQ(menu.GetItem(1)->GetText(), "Reset to default");

  cutoff.OnContextSelection(0);
  ASSERT_TRUE(g.IsInTextEntry());
  // The entry must cover the readout's box exactly, so that the typed text takes the place of the
  // shown one.
  const IRECT entry = g.GetTextEntryControl()->GetRECT();
  const IRECT box = cutoff.ReadoutBox(cutoff.GetTargetRECT());
  EXPECT_EQ(entry.L, box.L);
  EXPECT_EQ(entry.T, box.T);
  EXPECT_EQ(entry.R, box.R);
  EXPECT_EQ(entry.B, box.B);

  // Moves the cutoff off its default first, so that the reset has a change to show. It counts as
  // one complete gesture with a single send.
  Set(fe::kCutoff, 5000);
  const size_t from = plug.log.size();
  cutoff.OnContextSelection(1);
  EXPECT_EQ(CountsSince(from), (Counts{1, 1, 1}));
  EXPECT_DOUBLE_EQ(plug.GetParam(fe::kCutoff)->Value(), 1200.0);
}

// The value entry takes the flavour's paper and ink instead of a white box, on light and dark
// panels alike.
TEST_F(KnobTest, ValueEntryIsDrawnInTheThemesPaperAndInk) {
  for (int flavor : {fe::kFlavorCream, fe::kFlavorScream, fe::kFlavorChip}) {
    Set(fe::kFlavor, flavor);
    ModularKnob& drive = Knob(fe::kDrive);
    drive.OnContextSelection(0);
    ASSERT_TRUE(g.IsInTextEntry());
    const IRECT entry = g.GetTextEntryControl()->GetRECT();
    g.Draw();
    cairo_surface_t* surface = CanvasOf(g).GetSurface();
    cairo_surface_flush(surface);
    // Copies the four bytes of one pixel out of the surface and gives it full alpha, so that it
    // can be compared with a theme colour directly.
    const auto pixel = [&](float x, float y) {
      uint32_t value;
      std::memcpy(&value,
                  cairo_image_surface_get_data(surface) +
                      static_cast<int>(y) * cairo_image_surface_get_stride(surface) + static_cast<int>(x) * 4,
                  sizeof value);
      return IColor(255, (value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
    };
    const vantrel_ui::FlavorTheme& theme = vantrel_ui::themes[static_cast<size_t>(flavor)];
    // Three points in from the corner is past the frame and before the text, where only the
    // entry's background is drawn.
    EXPECT_EQ(pixel(entry.L + 3.f, entry.T + 3.f), theme.paper) << "paper inside the entry, flavour " << flavor;
    // Closes the entry before the next flavour opens its own.
    g.GetTextEntryControl()->Cancel();
  }
}

// WCAG relative luminance of an opaque ARGB32 pixel.
double Luminance(uint32_t pixel) {
  double sum = 0.0;
  // Each channel is taken out by its shift and made linear before weighting. The weights add up to
  // 1, so black gives 0 and white gives 1.
  for (const auto& [shift, weight] : {std::pair{16, 0.2126}, std::pair{8, 0.7152}, std::pair{0, 0.0722}}) {
    const double c = ((pixel >> shift) & 0xFF) / 255.0;
    sum += weight * (c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
  }
  return sum;
}

// The value a player is about to type over is selected when the entry opens: its text must read
// against the selection's highlight on every flavour. Measured from the drawn pixels: the
// highlight is the commonest colour other than the entry's paper, and the text the pixel inside
// the highlight's bounds that differs most from it.
TEST_F(KnobTest, TheSelectedValueReadsAgainstItsHighlightOnEveryFlavour) {
  constexpr double kLeastContrast = 4.5;
  // The lighter colour is always put on top, so the order of the arguments does not matter. The
  // result runs from 1 for equal colours to 21 for black on white.
  const auto contrast = [](uint32_t a, uint32_t b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
  };
  for (int flavor = 0; flavor < fe::kNumFlavors; ++flavor) {
    SCOPED_TRACE(flavor);
    Set(fe::kFlavor, flavor);
    // Opens the entry on the first visible knob, whichever the flavour shows. If there were none,
    // the assertion on the text entry below would stop the test.
    for (ModularKnob* knob : plugin_test::ControlsOf<ModularKnob>(g))
      if (!knob->IsHidden()) {
        knob->OnContextSelection(0);
        break;
      }
    auto* entry = g.GetTextEntryControl();
    ASSERT_TRUE(g.IsInTextEntry());
    ASSERT_GT(entry->GetSelectionEnd(), entry->GetSelectionStart()) << "the value opens selected";
    const IRECT inside = entry->GetRECT().GetPadded(-2.f);  // clear of the entry's frame
    // Has to match the length of a row in pixels, because positions in the flat list are split
    // into x and y with it further down.
    const int width = static_cast<int>(inside.R) - static_cast<int>(inside.L);
    const std::vector<uint32_t> pixels = plugin_test::PixelsIn(g, inside);
    // The top left pixel inside the frame is taken as the paper, and its colour is left out of the
    // counting.
    const uint32_t paper = pixels.front();
    std::map<uint32_t, int> counts;
    for (uint32_t p : pixels)
      if (p != paper) ++counts[p];
    ASSERT_FALSE(counts.empty());
    const uint32_t highlight =
        std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    // The bounds start inside out, so the first highlight pixel sets all four. With a width of 50,
    // for example, index 123 is x 23, y 2.
    int left = width, right = -1, top = static_cast<int>(pixels.size()) / width, bottom = -1;
    for (size_t i = 0; i < pixels.size(); ++i)
      if (pixels[i] == highlight) {
        const int x = static_cast<int>(i) % width, y = static_cast<int>(i) / width;
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
    // 1.0 is the contrast of a colour with itself, the lowest there is, so the search can only
    // raise it.
    double best = 1.0;
    for (int y = top; y <= bottom; ++y)
      for (int x = left; x <= right; ++x)
        best = std::max(best, contrast(pixels[static_cast<size_t>(y) * width + x], highlight));
    EXPECT_GE(best, kLeastContrast);
    entry->Cancel();
  }
}

TEST_F(KnobTest, GeometryOfTheLayoutsKnobs) {
  struct Case {
    int param;
    float cx, cy, radius;
  };
  const Case cases[] = {{fe::kPeak, 84, 348, 44.88f}, {fe::kType, 226, 348, 44.88f}, {fe::kMove, 84, 486, 44.88f}};
  for (const Case& c : cases) {
    float cx, cy, radius;
    ModularKnob& knob = Knob(c.param);
    // Returns its results through the last three arguments, worked out from the knob's target
    // rectangle.
    knob.KnobGeometry(knob.GetTargetRECT(), cx, cy, radius);
    EXPECT_FLOAT_EQ(cx, c.cx) << c.param;
    EXPECT_FLOAT_EQ(cy, c.cy) << c.param;
    EXPECT_NEAR(radius, c.radius, 1e-4) << c.param;
  }
}

TEST_F(KnobTest, PointerHiddenWhileDraggingUnlessAScriptDrives) {
  ModularKnob& mix = Knob(fe::kMix);
  const IRECT r = mix.GetTargetRECT();
  g.OnMouseDown(r.MW(), r.MH(), IMouseMod(true));
  EXPECT_TRUE(g.IsCursorHidden()) << "a player's drag";
  g.OnMouseUp(r.MW(), r.MH(), IMouseMod());
  EXPECT_FALSE(g.IsCursorHidden());

  // The driver must be running before the second press, so it is started by opening the UI and
  // confirmed with an assertion; otherwise the press would count as a player's and hide the
  // pointer.
  plug.SetDriverStarter([](Vantrel&) { return std::make_unique<qhui::Driver>(); });
  plug.OnUIOpen();
  ASSERT_TRUE(plug.DriverActive());
  g.OnMouseDown(r.MW(), r.MH(), IMouseMod(true));
  EXPECT_FALSE(g.IsCursorHidden()) << "the script's pointer stays where it put it";
  g.OnMouseUp(r.MW(), r.MH(), IMouseMod());
}

}  // namespace
