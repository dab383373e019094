// The context's own operations besides input: resizing, the file prompt hook, frames.
#include "UiFixture.h"

using namespace igraphics_test;

// A popup menu is left open across the resize, so the test can also see Resize close it and report
// to the menu's control that nothing was chosen.
TEST_F(UiTest, ResizeChangesTheSurfaceAndKeepsTheControls) {
  Probe(IRECT(0, 0, 100, 100), kNoParameter, "a");
  static IPopupMenu menu;
  menu.Clear();
  menu.AddItem("one");
  g.CreatePopupMenu(*g.GetControl(0), menu, IRECT(0, 0, 10, 10));
  // The draw settles the context first. Without it, the IsDirty check at the end would pass even
  // if Resize asked for no frame.
  g.DrawIfDirty();

  g.Resize(460, 652, 2.f, true);
  EXPECT_EQ(g.Width(), 460);
  EXPECT_EQ(g.Height(), 652);
  EXPECT_EQ(g.GetDrawScale(), 2.f);
  // The surface counts pixels, not layout units: 460 x 2 = 920 across and 652 x 2 = 1304 down,
  // while the editor size given to the delegate stays unscaled.
  EXPECT_EQ(g.SurfacePixelWidth(), 920);
  EXPECT_EQ(g.SurfacePixelHeight(), 1304);
  EXPECT_EQ(delegate.GetEditorWidth(), 460);
  EXPECT_EQ(delegate.GetEditorHeight(), 652);
  EXPECT_EQ(g.NControls(), 1) << "laying out again is the plug-in's job";
  EXPECT_FALSE(g.IsMenuOpen());
  EXPECT_EQ(events.back(), "a menu none");
  EXPECT_TRUE(g.IsDirty());
}

TEST_F(UiTest, FilePromptIsCancelledWithoutAHandlerAndAnsweredWithOne) {
  std::string name = "Bright.tlpreset", folder = "/home/user/presets";
  g.PromptForFile(name, folder, EFileAction::Save, "tlpreset");
  // An emptied name is how a cancelled prompt reads to its caller.
  EXPECT_TRUE(name.empty());

  std::string seen;
  g.SetFilePromptHandler(
      [&](const std::string& proposed, const std::string& dir, EFileAction action, const std::string& ext) {
        seen = proposed + "|" + dir + "|" + (action == EFileAction::Save ? "save" : "open") + "|" + ext;
        return dir + "/" + proposed;
      });
  name = "Bright.tlpreset";
  g.PromptForFile(name, folder, EFileAction::Save, "tlpreset");
  EXPECT_EQ(seen, "Bright.tlpreset|/home/user/presets|save|tlpreset");
  EXPECT_EQ(name, "/home/user/presets/Bright.tlpreset");
}

TEST_F(UiTest, HiddenControlsAreNotDrawnAndEachDrawIsClippedToItsRectangle) {
  struct Spill : ProbeControl {
    using ProbeControl::ProbeControl;
    void Draw(IGraphics& gr) override { gr.FillRect(COLOR_RED, IRECT(0, 0, 400, 300)); }
  };
  g.AttachControl(new Spill(IRECT(10, 10, 20, 20), kNoParameter, events, "spill"));
  ProbeControl* hidden = Probe(IRECT(100, 100, 200, 200), kNoParameter, "hidden");
  hidden->Hide(true);
  EXPECT_TRUE(g.DrawIfDirty());
  // The first frame clears what was dirty, and the hidden control must not keep asking for more.
  EXPECT_FALSE(g.DrawIfDirty());
  EXPECT_TRUE(Near(PixelAt(CanvasOf(g).GetSurface(), 15, 15), 255, 255, 0, 0, 0));
  // The fill covers 400 by 300, but its control ends at x = 20, so x = 25 stays transparent.
  EXPECT_EQ(PixelAt(CanvasOf(g).GetSurface(), 25, 15).a, 0);
  EXPECT_EQ(PixelAt(CanvasOf(g).GetSurface(), 150, 150).a, 0);
}
