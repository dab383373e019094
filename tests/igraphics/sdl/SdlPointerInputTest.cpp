/*
 * Feeds hand-made SDL events through the pointer translation into an off-screen editor and
 * compares the calls that reach two controls. One SdlPointerInput carries what has to be
 * remembered between events, such as the last pointer position and the fingers that are down, so
 * the order of events in a list matters. Both controls write to one log, which therefore also
 * shows the order between them. Mouse positions are given in window pixels, finger positions as
 * fractions of the window.
 */
#include "platform/igraphics/sdl/SdlPointerInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/igraphics/cairo/CairoGraphics.h"
#include "tests/igraphics/SilentDelegate.h"

using namespace iplug::igraphics;

namespace {

using igraphics_test::SilentDelegate;

// Writes every pointer call it gets, with position and pointer id, into a shared log.
class RecordingControl : public IControl {
 public:
  RecordingControl(const IRECT& bounds, std::string name, std::vector<std::string>& log)
      : IControl(bounds), mName(std::move(name)), mLog(log) {}

  void OnMouseDown(float x, float y, const IMouseMod& mod) override { Note(mod.R ? "right-down" : "down", x, y, mod); }
  void OnMouseDblClick(float x, float y, const IMouseMod& mod) override { Note("dblclick", x, y, mod); }
  void OnMouseDrag(float x, float y, float, float, const IMouseMod& mod) override { Note("drag", x, y, mod); }
  void OnMouseUp(float x, float y, const IMouseMod& mod) override { Note("up", x, y, mod); }
  void OnMouseWheel(float x, float y, const IMouseMod& mod, float lines) override {
    // Cut to a whole number, so a scroll of less than one line would be logged as 0.
    Note("wheel " + std::to_string(static_cast<int>(lines)), x, y, mod);
  }
  void OnTouchCancelled(float x, float y, const IMouseMod& mod) override { Note("cancel", x, y, mod); }
  // No position comes with this call, so the entry is just the name and "out". The base class is
  // still called to do its own hover handling.
  void OnMouseOut() override {
    mLog.push_back(mName + " out");
    IControl::OnMouseOut();
  }
  void Draw(IGraphics&) override {}

 private:
  // Writes entries such as "A drag 20,60 #0": control, call, position cut to whole pixels, and
  // pointer id. The mouse has id 0, and touches count up from 1.
  void Note(const std::string& what, float x, float y, const IMouseMod& mod) {
    mLog.push_back(mName + " " + what + " " + std::to_string(static_cast<int>(x)) + "," +
                   std::to_string(static_cast<int>(y)) + " #" + std::to_string(mod.touchID));
  }

  std::string mName;
  std::vector<std::string>& mLog;
};

// A clicks value of 2 marks the second press of a double click. The which value tells a real mouse
// from SDL_TOUCH_MOUSEID, the id on mouse events that SDL makes from touches.
SDL_Event Button(bool down, int x, int y, uint8_t button = SDL_BUTTON_LEFT, uint8_t clicks = 1, Uint32 which = 0) {
  SDL_Event event{};
  // SDL_Event is a union whose members share a leading type field, so setting it here also sets
  // event.type.
  event.button.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.button.button = button;
  event.button.clicks = clicks;
  event.button.which = which;
  event.button.x = x;
  event.button.y = y;
  return event;
}

// The buttons argument is a mask of the buttons held during the move; 0 is plain hovering.
SDL_Event Motion(int x, int y, Uint32 buttons = 0, Uint32 which = 0) {
  SDL_Event event{};
  event.motion.type = SDL_MOUSEMOTION;
  event.motion.state = buttons;
  event.motion.which = which;
  event.motion.x = x;
  event.motion.y = y;
  return event;
}

SDL_Event Crossing(SDL_WindowEventID what) {
  SDL_Event event{};
  event.window.type = SDL_WINDOWEVENT;
  event.window.event = what;
  return event;
}

// Sets no pointer position, so the receiver has to remember where the pointer last was. A scroll
// of 0.5 lines would give y = 0 and preciseY = 0.5.
SDL_Event Wheel(float lines) {
  SDL_Event event{};
  event.wheel.type = SDL_MOUSEWHEEL;
  event.wheel.y = static_cast<Sint32>(lines);
  event.wheel.preciseY = lines;
  return event;
}

// x and y run from 0 to 1 across the window and may fall outside that range when the finger leaves
// it. The touch device is the same for all fingers, so only the finger id tells them apart.
SDL_Event Finger(SDL_EventType type, SDL_FingerID finger, float x, float y) {
  SDL_Event event{};
  event.tfinger.type = type;
  event.tfinger.touchId = 7;
  event.tfinger.fingerId = finger;
  event.tfinger.x = x;
  event.tfinger.y = y;
  return event;
}

const SDL_Event kLeave = Crossing(SDL_WINDOWEVENT_LEAVE);
const SDL_Event kEnter = Crossing(SDL_WINDOWEVENT_ENTER);

// A 400 x 300 editor with control A at (10..110, 10..110) and B at (200..300, 10..110).
class PointerInputTest : public ::testing::Test {
 protected:
  // Takes the delegate by name, so delegate must stay declared before graphics.
  PointerInputTest() : graphics(delegate, 400, 300) {
    graphics.AttachControl(new RecordingControl(IRECT(10, 10, 110, 110), "A", log));
    graphics.AttachControl(new RecordingControl(IRECT(200, 10, 300, 110), "B", log));
  }

  void Feed(const std::vector<SDL_Event>& events) {
    // Expects true even for events that cause no call to a control, such as touch-made mouse
    // events. The window size passed in equals the editor's, so mouse pixels map one to one.
    for (const SDL_Event& event : events) EXPECT_TRUE(input.Handle(event, graphics, {400, 300}));
  }

  SilentDelegate delegate;
  CairoGraphics graphics;
  SdlPointerInput input;
  std::vector<std::string> log;
};

TEST_F(PointerInputTest, DragOutsideKeepsTheControlAndEndsItsHoverOnlyAfterTheRelease) {
  // Shared start of the cases: the press lands on A, and the drag to 20, 60 is still inside it.
  const std::vector<SDL_Event> pressAndLeave = {Motion(50, 50), Button(true, 50, 50), Motion(20, 60, SDL_BUTTON_LMASK)};
  struct Case {
    const char* name;
    std::vector<SDL_Event> rest;
    std::vector<std::string> expected;
  };
  // A pointer leaving the window in mid-drag must not produce "A out" until the button is up. In
  // the last case the pointer is back over A at the release, so no "A out" follows at all.
  const std::vector<Case> cases = {
      {"leave during the drag",
       {kLeave, Motion(-30, 70, SDL_BUTTON_LMASK), Motion(-60, -5, SDL_BUTTON_LMASK), Button(false, -60, -5)},
       {"A down 50,50 #0", "A drag 20,60 #0", "A drag -30,70 #0", "A drag -60,-5 #0", "A up -60,-5 #0", "A out"}},
      {"leave only after the release",
       {Motion(-30, 70, SDL_BUTTON_LMASK), Button(false, -30, 70), kLeave},
       {"A down 50,50 #0", "A drag 20,60 #0", "A drag -30,70 #0", "A up -30,70 #0", "A out"}},
      {"back in before the release",
       {kLeave, Motion(-30, 70, SDL_BUTTON_LMASK), kEnter, Motion(40, 70, SDL_BUTTON_LMASK), Button(false, 40, 70)},
       {"A down 50,50 #0", "A drag 20,60 #0", "A drag -30,70 #0", "A drag 40,70 #0", "A up 40,70 #0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new input object drops a leave or a position remembered from the case before.
    input = SdlPointerInput{};
    log.clear();
    Feed(pressAndLeave);
    Feed(c.rest);
    EXPECT_EQ(log, c.expected);
    EXPECT_EQ(graphics.GetCapturedControl(), nullptr);
    graphics.OnMouseOut();  // the next case starts with nothing hovered
  }
}

TEST_F(PointerInputTest, ButtonsDoubleClicksAndTheWheelAtTheLastPointerPosition) {
  Feed({Button(true, 50, 50, SDL_BUTTON_RIGHT), Button(false, 50, 50, SDL_BUTTON_RIGHT),
        Button(true, 250, 50, SDL_BUTTON_LEFT, 2), Button(false, 250, 50),
        // The other button during a press neither presses nor releases.
        Button(true, 60, 60), Button(true, 60, 60, SDL_BUTTON_RIGHT), Button(false, 60, 60, SDL_BUTTON_RIGHT),
        Motion(70, 60, SDL_BUTTON_LMASK), Button(false, 70, 60),
        // The wheel goes where the pointer last was, also after a drag that ended elsewhere.
        Motion(260, 40), Wheel(2.f), Button(true, 260, 40), Motion(80, 30, SDL_BUTTON_LMASK), Button(false, 80, 30),
        Wheel(-1.f)});
  // The right button pressed and released while the left is held on A leaves no entry. The first
  // wheel goes to B because the plain move to 260, 40 was the last position. The second goes to A:
  // B kept the drag up to 80, 30, but that point lies over A once the button is released.
  const std::vector<std::string> expected = {"A right-down 50,50 #0", "A up 50,50 #0",       "B dblclick 250,50 #0",
                                             "B up 250,50 #0",        "A down 60,60 #0",     "A drag 70,60 #0",
                                             "A up 70,60 #0",         "B wheel 2 260,40 #0", "B down 260,40 #0",
                                             "B drag 80,30 #0",       "B up 80,30 #0",       "A wheel -1 80,30 #0"};
  EXPECT_EQ(log, expected);
}

TEST_F(PointerInputTest, FingersDriveTheirOwnControlsAndTouchMadeMouseEventsAreIgnored) {
  // Normalised finger positions times the 400 x 300 window: finger 0 on A, finger 1 on B.
  Feed({Finger(SDL_FINGERDOWN, 0, 0.125f, 0.2f), Button(true, 50, 60, SDL_BUTTON_LEFT, 1, SDL_TOUCH_MOUSEID),
        Finger(SDL_FINGERDOWN, 1, 0.625f, 0.2f), Finger(SDL_FINGERMOTION, 1, 0.75f, 0.5f),
        Motion(150, 60, SDL_BUTTON_LMASK, SDL_TOUCH_MOUSEID), Finger(SDL_FINGERMOTION, 0, -0.05f, 0.4f),
        Finger(SDL_FINGERUP, 1, 0.75f, 0.5f), Button(false, 150, 60, SDL_BUTTON_LEFT, 1, SDL_TOUCH_MOUSEID),
        Finger(SDL_FINGERUP, 0, -0.05f, 0.4f)});
  // Finger 0 starts at 0.125 x 400 = 50 and 0.2 x 300 = 60, on A. Its move to -0.05 gives x = -20,
  // outside the window, yet A still gets it because the press began there. The ids 1 and 2 follow
  // the order of the presses, not SDL's finger numbers 0 and 1, and no entry has id 0, which a
  // touch-made mouse event would have left.
  const std::vector<std::string> expected = {"A down 50,60 #1",   "B down 250,60 #2", "B drag 300,150 #2",
                                             "A drag -20,120 #1", "B up 300,150 #2",  "A up -20,120 #1"};
  EXPECT_EQ(log, expected);

  // A finger that comes down again before its lift was seen: the lost press is cancelled.
  log.clear();
  Feed({Finger(SDL_FINGERDOWN, 0, 0.125f, 0.2f), Finger(SDL_FINGERDOWN, 0, 0.625f, 0.2f),
        Finger(SDL_FINGERUP, 0, 0.625f, 0.2f)});
  // Ids go on to 3 and 4, so a new press does not reuse an old id even for the same finger. The
  // cancel comes before the new press and carries the position of the lost one, 50, 60, not the
  // new 250, 60.
  const std::vector<std::string> afterLoss = {"A down 50,60 #3", "A cancel 50,60 #3", "B down 250,60 #4",
                                              "B up 250,60 #4"};
  EXPECT_EQ(log, afterLoss);
  // The cancel must also free the capture held under id 3, or A would stay bound to a touch that
  // no longer exists.
  EXPECT_EQ(graphics.GetCapturedControl(3), nullptr);
}

TEST_F(PointerInputTest, OtherWindowEventsAreLeftToTheWindow) {
  // False tells the caller that the event was not used here. Enter and leave are window events
  // too, but those return true, so the answer depends on the kind of window event.
  EXPECT_FALSE(input.Handle(Crossing(SDL_WINDOWEVENT_EXPOSED), graphics, {400, 300}));
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  EXPECT_FALSE(input.Handle(key, graphics, {400, 300}));
}

}  // namespace
