// Input routing: hit order, capture, and the parameter-gesture bracket around each kind of event.
#include "UiFixture.h"
#include "platform/igraphics/controls/ITextEntryControl.h"
#include "platform/igraphics/overlays/PopupMenuOverlay.h"

using namespace igraphics_test;

// The three probes take indices 0, 1 and 2 in attach order and all contain (70, 70): a reaches to
// 100, b starts at 50, c spans 60 to 80. Each way of taking c out of play must therefore let the
// answer fall to b, index 1, and not to a or to nothing.
TEST_F(UiTest, HitTestScansFromLastControlAndSkipsHiddenIgnoredAndDisabled) {
  Probe(IRECT(0, 0, 100, 100), kNoParameter, "a");
  Probe(IRECT(50, 50, 150, 150), kNoParameter, "b");
  ProbeControl* c = Probe(IRECT(60, 60, 80, 80), kNoParameter, "c");

  struct Case {
    const char* what;
    float x, y;
    int expected;
  };
  // A left edge belongs to its rectangle, while right and bottom edges do not. The point (100, 10)
  // is just past a and still above b, so it gives -1, but x = 50 at y = 120 already counts as b.
  const Case cases[] = {
      {"only the first", 10, 10, 0},
      {"overlap: the later wins", 55, 55, 1},
      {"topmost", 70, 70, 2},
      {"right edge is outside", 100, 10, -1},
      {"left edge is inside", 50, 120, 1},
      {"bottom edge is outside", 120, 150, -1},
      {"nothing there", 300, 200, -1},
  };
  for (const Case& k : cases) EXPECT_EQ(g.GetMouseControlIdx(k.x, k.y), k.expected) << k.what;

  // Each state is undone before the next is set, so each one alone is shown to drop c from the
  // scan. The last check shows that none of them sticks.
  c->Hide(true);
  EXPECT_EQ(g.GetMouseControlIdx(70, 70), 1) << "hidden";
  c->Hide(false);
  c->SetIgnoreMouse(true);
  EXPECT_EQ(g.GetMouseControlIdx(70, 70), 1) << "ignoring the mouse";
  c->SetIgnoreMouse(false);
  c->SetDisabled(true);
  EXPECT_EQ(g.GetMouseControlIdx(70, 70), 1) << "disabled";
  c->SetDisabled(false);
  EXPECT_EQ(g.GetMouseControl(70, 70), c);
}

// Drag distances are measured from the previous event, not from the press: 150 - 50 = 100 and 40 -
// 50 = -10, then -30 - 150 = -180 and 500 - 40 = 460. The press decides who gets the rest, so
// neither hiding a nor passing over b diverts an event, and the one gesture on kLevel still gets
// its end.
TEST_F(UiTest, CaptureKeepsDragAndReleaseAfterHideAndOutsideTheWindow) {
  ProbeControl* a = Probe(IRECT(0, 0, 100, 100), kLevel, "a");
  Probe(IRECT(100, 0, 200, 100), kNoParameter, "b");
  g.OnMouseDown(50, 50, IMouseMod(true));
  a->Hide(true);
  g.OnMouseDrag(150, 40, IMouseMod(true));   // over b
  g.OnMouseDrag(-30, 500, IMouseMod(true));  // outside the window
  g.OnMouseUp(-30, 500, IMouseMod(true));
  const std::vector<std::string> expected{"a down", "a drag 100,-10", "a drag -180,460", "a up"};
  EXPECT_EQ(events, expected);
  EXPECT_EQ(delegate.begins, 1);
  EXPECT_EQ(delegate.ends, 1);
  EXPECT_EQ(g.GetCapturedControl(), nullptr);
}

// Captures are kept per pointer id, the last argument of IMouseMod: 11 and 12 for the fingers, 0
// when it is left out.
TEST_F(UiTest, PointersCaptureSeparately) {
  ProbeControl* a = Probe(IRECT(0, 0, 100, 100), kNoParameter, "a");
  ProbeControl* b = Probe(IRECT(100, 0, 200, 100), kNoParameter, "b");
  IMouseMod finger1(true, false, false, false, false, 11), finger2(true, false, false, false, false, 12);
  g.OnMouseDown(10, 10, finger1);
  g.OnMouseDown(150, 10, finger2);
  EXPECT_EQ(g.GetCapturedControl(11), a);
  EXPECT_EQ(g.GetCapturedControl(12), b);
  g.OnMouseDown(20, 20, IMouseMod(true));  // a is held and takes one pointer only
  EXPECT_EQ(g.GetCapturedControl(0), nullptr);
  // Releasing one finger clears its own capture and must leave the other finger's hold on a alone.
  g.OnMouseUp(150, 10, finger2);
  EXPECT_EQ(g.GetCapturedControl(12), nullptr);
  EXPECT_EQ(g.GetCapturedControl(11), a);
}

// Begin, send and end counts for each kind of event on a bound knob.
TEST_F(UiTest, GestureCountsPerEventKind) {
  // The lambdas capture nothing, so act is handed the test and the knob. The three counts are what
  // the delegate must see and events is what the knob must see, which tells a gesture reported to
  // the plug-in from one that only reached the control.
  struct Case {
    const char* what;
    std::function<void(UiTest&, ProbeControl&)> act;
    int begins, sends, ends;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {"press, two drags, release",
       [](UiTest& t, ProbeControl&) {
         t.g.OnMouseDown(50, 50, IMouseMod(true));
         t.g.OnMouseDrag(50, 40, IMouseMod(true));
         t.g.OnMouseDrag(50, 30, IMouseMod(true));
         t.g.OnMouseUp(50, 30, IMouseMod(true));
       },
       1,
       2,
       1,
       {"k down", "k drag 0,-10", "k drag 0,-10", "k up"}},
      {"double click: no bracket, its release still arrives",
       [](UiTest& t, ProbeControl&) {
         // No gesture was begun, so the release must reach the knob without sending an end that
         // has no begin.
         t.g.OnMouseDblClick(50, 50, IMouseMod(true));
         t.g.OnMouseUp(50, 50, IMouseMod(true));
       },
       0,
       0,
       0,
       {"k dblclick", "k up"}},
      {"double click: a drag before its release changes nothing",
       [](UiTest& t, ProbeControl&) {
         t.g.OnMouseDblClick(50, 50, IMouseMod(true));
         t.g.OnMouseDrag(52, 44, IMouseMod(true));
         t.g.OnMouseUp(52, 44, IMouseMod(true));
       },
       0,
       0,
       0,
       {"k dblclick", "k up"}},
      {"double click taken as a single click",
       [](UiTest& t, ProbeControl& k) {
         // With this flag the double click takes the path of an ordinary press, so the knob sees a
         // down and the delegate gets a matched begin and end, with no send because nothing moved.
         k.SetMouseDblAsSingleClick(true);
         t.g.OnMouseDblClick(50, 50, IMouseMod(true));
         t.g.OnMouseUp(50, 50, IMouseMod(true));
       },
       1,
       0,
       1,
       {"k down", "k up"}},
      {"wheel", [](UiTest& t, ProbeControl&) { t.g.OnMouseWheel(50, 50, IMouseMod(), 1.f); }, 0, 1, 0, {"k wheel"}},
      {"right press opens the context menu",
       [](UiTest& t, ProbeControl&) {
         // The second argument is the right button. The menu outlives the release, and the knob is
         // told of neither the press nor the release.
         t.g.OnMouseDown(50, 50, IMouseMod(false, true));
         t.g.OnMouseUp(50, 50, IMouseMod(false, true));
         EXPECT_TRUE(t.g.IsMenuOpen());
       },
       0,
       0,
       0,
       {}},
      {"right press without a context menu",
       [](UiTest& t, ProbeControl& k) {
         k.withContextMenu = false;
         t.g.OnMouseDown(50, 50, IMouseMod(false, true));
         t.g.OnMouseUp(50, 50, IMouseMod(false, true));
       },
       0,
       0,
       0,
       {}},
      {"typed value", [](UiTest&, ProbeControl& k) { k.OnTextEntryCompletion("0.25", 0); }, 0, 1, 0, {"k text 0.25"}},
      {"same typed value again sends nothing",
       [](UiTest&, ProbeControl& k) {
         // The value is set first so that the typed text changes nothing: the knob still receives
         // the text, but no value goes to the delegate.
         k.SetValue(0.25);
         k.OnTextEntryCompletion("0.25", 0);
       },
       0,
       0,
       0,
       {"k text 0.25"}},
      {"SetDirty(true)", [](UiTest&, ProbeControl& k) { k.SetDirty(true); }, 0, 1, 0, {}},
      {"SetDirty(false)", [](UiTest&, ProbeControl& k) { k.SetDirty(false); }, 0, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removal comes before the counters are zeroed, because removing a control inside an open
    // gesture sends an end, which would otherwise be counted against the next row.
    g.RemoveAllControls();
    events.clear();
    delegate.begins = delegate.sends = delegate.ends = 0;
    ProbeControl* k = Probe(IRECT(0, 0, 100, 100), kLevel, "k");
    c.act(*this, *k);
    EXPECT_EQ(delegate.begins, c.begins);
    EXPECT_EQ(delegate.sends, c.sends);
    EXPECT_EQ(delegate.ends, c.ends);
    EXPECT_EQ(events, c.events);
    // The context menu row leaves its menu open, so it is closed here while the knob it belongs to
    // still exists.
    g.GetPopupMenu().Cancel();
  }
}

// Counts alone would also pass with the calls in the wrong order, so this test compares the
// delegate's log, where the single send must lie between begin and end.
TEST_F(UiTest, BracketOpensBeforeThePressAndClosesAfterTheRelease) {
  IControl* pad = g.AttachControl(new ProbeControl(IRECT(0, 0, 100, 100), kLevel, events, "pad"));
  pad->SetParamIdx(kLevel);
  g.OnMouseDown(10, 10, IMouseMod(true));
  g.OnMouseDrag(10, 0, IMouseMod(true));
  g.OnMouseUp(10, 0, IMouseMod(true));
  const std::vector<std::string> expected{"begin 0", "send 0", "end 0"};
  EXPECT_EQ(delegate.log, expected);
}

TEST_F(UiTest, ContextMenuChoiceReachesTheControl) {
  Probe(IRECT(0, 0, 100, 100), kLevel, "k");
  g.OnMouseDown(50, 50, IMouseMod(false, true));
  g.OnMouseUp(50, 50, IMouseMod(false, true));
  ASSERT_TRUE(g.IsMenuOpen());
  EXPECT_EQ(g.GetPopupMenu().GetPanelRect(0).L, 50.f);  // opens at the pointer
  EXPECT_EQ(g.GetPopupMenu().GetPanelRect(0).T, 50.f);
  // The item's rectangle is read while the menu is open, since the click in its middle closes the
  // menu as well as passing index 1 to the control.
  const IRECT reset = g.GetPopupMenu().GetItemRect(0, 1);
  Click(reset.MW(), reset.MH());
  EXPECT_FALSE(g.IsMenuOpen());
  EXPECT_EQ(events.back(), "k context 1");
}

// Two probes share kLevel, so one push shows both sides of the rule: the held one keeps the user's
// value of 0 while the other follows to 0.7. Once the mouse is released, the next push reaches
// held too.
TEST_F(UiTest, DelegatePushesSkipTheCapturedControl) {
  ProbeControl* held = Probe(IRECT(0, 0, 100, 100), kLevel, "held");
  ProbeControl* other = Probe(IRECT(100, 0, 200, 100), kLevel, "other");
  ProbeControl* unrelated = Probe(IRECT(200, 0, 300, 100), kMode, "unrelated");
  g.OnMouseDown(50, 50, IMouseMod(true));
  delegate.SendParameterValueFromDelegate(kLevel, 0.7, true);
  EXPECT_EQ(held->GetValue(), 0.0);
  EXPECT_DOUBLE_EQ(other->GetValue(), 0.7);
  EXPECT_EQ(unrelated->GetValue(), 0.0);
  g.OnMouseUp(50, 50, IMouseMod(true));
  delegate.SendParameterValueFromDelegate(kCutoff, 20.0, false);  // plain values are normalised
  delegate.SendParameterValueFromDelegate(kLevel, 0.4, true);
  EXPECT_DOUBLE_EQ(held->GetValue(), 0.4);
  EXPECT_EQ(delegate.sends, 0) << "a push from the plug-in is never sent back";
}

// The result says whether a control took the key. At (300, 250) there is none, so the answer is
// false and nothing is recorded.
TEST_F(UiTest, KeysGoToTheControlUnderThePointer) {
  Probe(IRECT(0, 0, 100, 100), kNoParameter, "a");
  EXPECT_TRUE(g.OnKeyDown(50, 50, IKeyPress('X', "x")));
  EXPECT_FALSE(g.OnKeyDown(300, 250, IKeyPress('Y', "y")));
  EXPECT_EQ(events, std::vector<std::string>{"a key x"});
}

// Each probe is polled three times: once by DrawIfDirty and once by each of the two IsDirty calls.
// A poll that stopped at the first dirty control would leave b at two.
TEST_F(UiTest, DirtyPollAsksEveryControlEveryFrame) {
  ProbeControl* a = Probe(IRECT(0, 0, 10, 10), kNoParameter, "a");
  ProbeControl* b = Probe(IRECT(10, 0, 20, 10), kNoParameter, "b");
  EXPECT_TRUE(g.DrawIfDirty());
  EXPECT_FALSE(g.IsDirty());
  a->SetDirty(false);
  EXPECT_TRUE(g.IsDirty());  // the first answer already decides, but b is still asked
  EXPECT_EQ(a->dirtyPolls, 3);
  EXPECT_EQ(b->dirtyPolls, 3);
}

// Group names must match whole, so "front" does not pick up "frontier". Both walks run in attach
// order, and a tag nobody holds gives null, as does a tag whose control has been removed.
TEST_F(UiTest, TagsGroupsAndAttachOrder) {
  Probe(IRECT(), kNoParameter, "a", 900, "front");
  Probe(IRECT(), kNoParameter, "b", kNoTag, "frontier");
  Probe(IRECT(), kNoParameter, "c", 902, "front");
  EXPECT_EQ(g.GetControlWithTag(902), g.GetControl(2));
  EXPECT_EQ(g.GetControlWithTag(901), nullptr);
  std::vector<int> inGroup, all;
  g.ForControlInGroup("front", [&](IControl* c) { inGroup.push_back(g.GetControlIdx(c)); });
  g.ForAllControlsFunc([&](IControl* c) { all.push_back(g.GetControlIdx(c)); });
  EXPECT_EQ(inGroup, (std::vector<int>{0, 2}));
  EXPECT_EQ(all, (std::vector<int>{0, 1, 2}));
  g.RemoveAllControls();
  EXPECT_EQ(g.NControls(), 0);
  EXPECT_EQ(g.GetControlWithTag(900), nullptr);
}

TEST_F(UiTest, RemoveAllControlsDropsMenuTextEntryCaptureAndOpenGesture) {
  g.AttachTextEntryControl();
  Probe(IRECT(0, 0, 100, 100), kLevel, "pressed");
  ProbeControl* menuOwner = Probe(IRECT(100, 0, 200, 100), kMode, "menu");
  ProbeControl* entryOwner = Probe(IRECT(200, 0, 300, 100), kLevel, "entry");
  ITextEntryControl* entry = g.GetTextEntryControl();

  g.CreateTextEntry(*entryOwner, IText(14.f), IRECT(200, 0, 300, 20), "0.5");
  ASSERT_TRUE(g.IsInTextEntry());
  // An open text entry takes the press for itself, so no gesture begins here. That is why begins
  // is still only 1 after the second press below.
  g.OnMouseDown(50, 50, IMouseMod(true));  // commits the entry (consumed)
  EXPECT_FALSE(g.IsInTextEntry());
  g.CreateTextEntry(*entryOwner, IText(14.f), IRECT(200, 0, 300, 20), "0.5");
  g.OnMouseUp(50, 50, IMouseMod(true));
  // Now: the entry is open and the pressed knob holds the mouse inside its gesture.
  g.OnKeyDown(0, 0, IKeyPress(kVK_ESCAPE));
  // Escape has closed the entry, so this press gets through to the knob and opens the gesture that
  // the removal must later close.
  g.OnMouseDown(50, 50, IMouseMod(true));
  ASSERT_EQ(delegate.begins, 1);
  static IPopupMenu menu;
  // The menu is static and keeps its items if the test is repeated in one process, so it is
  // emptied before the item is added.
  menu.Clear();
  menu.AddItem("one");
  g.CreatePopupMenu(*menuOwner, menu, IRECT(100, 0, 200, 20));
  g.CreateTextEntry(*entryOwner, IText(14.f), IRECT(200, 0, 300, 20), "0.5");
  ASSERT_TRUE(g.IsInTextEntry());
  g.CreatePopupMenu(*menuOwner, menu, IRECT(100, 0, 200, 20));
  ASSERT_TRUE(g.IsMenuOpen());
  // Events up to here are forgotten, so the empty list checked at the end covers the removal and
  // all the late events.
  events.clear();

  g.RemoveAllControls();
  EXPECT_EQ(delegate.ends, 1) << "the pressed control's gesture is closed";
  EXPECT_FALSE(g.IsMenuOpen());
  EXPECT_FALSE(g.IsInTextEntry());
  EXPECT_EQ(g.GetTextEntryControl(), entry) << "the text entry survives";
  EXPECT_EQ(g.GetCapturedControl(), nullptr);

  // Late events of the old press, keys and menu answers reach nobody (ASan watches).
  g.OnMouseDrag(60, 60, IMouseMod(true));
  // The removal has already ended the gesture. If this release still found a capture, ends would
  // rise to 2.
  g.OnMouseUp(60, 60, IMouseMod(true));
  g.OnKeyDown(0, 0, IKeyPress(kVK_RETURN));
  g.GetPopupMenu().Cancel();
  entry->Commit();
  g.DrawIfDirty();
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(delegate.ends, 1);
}

// The action runs inside the drag that changes the value, so the knob is removed while its own
// event is still being handled. The removal ends the gesture, and the later drag and release find
// no capture, which keeps ends at 1. k must not be used after that first drag.
TEST_F(UiTest, RemovingControlsFromInsideAReleaseIsSafe) {
  IControl* k = Probe(IRECT(0, 0, 100, 100), kLevel, "k");
  k->SetActionFunction([this](IControl*) { g.RemoveAllControls(); });
  g.OnMouseDown(50, 50, IMouseMod(true));
  g.OnMouseDrag(50, 10, IMouseMod(true));  // the action removes every control
  g.OnMouseDrag(50, 0, IMouseMod(true));
  g.OnMouseUp(50, 0, IMouseMod(true));
  EXPECT_EQ(delegate.begins, 1);
  EXPECT_EQ(delegate.ends, 1);
}

TEST_F(UiTest, KnobTravelFollowsGearingAndHidesThePointer) {
  // The derived type exists to reach the two members that Arm sets. Arm has to run before the
  // press, which is when the pointer is hidden.
  struct HidingKnob : ProbeControl {
    using ProbeControl::ProbeControl;
    void Arm() {
      mHideCursorOnDrag = true;
      mGearing = 600.0 / 100.0;
    }
  };
  auto* knob = static_cast<HidingKnob*>(g.AttachControl(new HidingKnob(IRECT(0, 0, 100, 100), kLevel, events, "k")));
  knob->Arm();
  g.OnMouseDown(50, 90, IMouseMod(true));
  EXPECT_TRUE(g.IsCursorHidden());
  g.OnMouseDrag(50, 30, IMouseMod(true));  // 60 points up: a tenth of the travel
  EXPECT_NEAR(knob->GetValue(), 0.1, 1e-6);
  // The same 60 points with Shift give 60 / 600 / 10 = 0.01, added to the 0.1 already there.
  g.OnMouseDrag(50, -30, IMouseMod(true, false, true));  // Shift: ten times finer
  EXPECT_NEAR(knob->GetValue(), 0.11, 1e-6);
  // This goes 930 points down, or 1.55 of the full travel, far below zero from 0.11, so the value
  // stops at exactly 0.
  g.OnMouseDrag(50, 900, IMouseMod(true));
  EXPECT_EQ(knob->GetValue(), 0.0);
  g.OnMouseUp(50, 900, IMouseMod(true));
  EXPECT_FALSE(g.IsCursorHidden());
}

TEST_F(UiTest, WheelStepsAndSteppedParameters) {
  ProbeControl* level = Probe(IRECT(0, 0, 100, 100), kLevel, "level");
  ProbeControl* mode = Probe(IRECT(100, 0, 200, 100), kMode, "mode");
  // One wheel unit is worth 0.01, so 2 units give 0.02. With Shift a unit is worth 0.001, and one
  // unit back gives 0.019.
  g.OnMouseWheel(50, 50, IMouseMod(), 2.f);
  EXPECT_NEAR(level->GetValue(), 0.02, 1e-12);
  g.OnMouseWheel(50, 50, IMouseMod(false, false, true), -1.f);
  EXPECT_NEAR(level->GetValue(), 0.019, 1e-12);
  // A stepped parameter moves by a whole step instead of 0.01: one unit takes the normalised value
  // to 0.5, which is the plain value 1.
  g.OnMouseWheel(150, 50, IMouseMod(), 1.f);
  EXPECT_DOUBLE_EQ(mode->GetValue(), 0.5);
  EXPECT_EQ(delegate.GetParam(kMode)->Value(), 1.0);
}

TEST_F(UiTest, ClosingTheEditorEndsTheOpenGestureAndLaterEventsReachNobody) {
  Probe(IRECT(0, 0, 100, 100), kLevel, "k");
  g.OnMouseDown(50, 50, IMouseMod(true));
  ASSERT_EQ(delegate.begins, 1);
  // Closing ends the gesture and drops the editor, so g must not be used after this call.
  delegate.CloseWindow();
  EXPECT_EQ(delegate.ends, 1);
  EXPECT_EQ(delegate.GetUI(), nullptr);
}

// The test owns its delegate instead of using the fixture, so that it can destroy it with the
// press still held. The events list is declared outside and outlives the control that records into
// it. Reaching the end without a crash is the whole check.
TEST(UiLifetime, DestroyingTheDelegateWithAControlHeldMakesNoPlugInCalls) {
  auto delegate = std::make_unique<RecordingDelegate>();
  IGraphics& g = UiTest::Open(*delegate);
  std::vector<std::string> events;
  g.AttachControl(new ProbeControl(IRECT(0, 0, 100, 100), kLevel, events, "k"));
  g.OnMouseDown(50, 50, IMouseMod(true));
  delegate.reset();  // would call a pure virtual if the context ended the gesture now
  SUCCEED();
}
