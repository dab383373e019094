// A touch the window cancels, played through the SDL touch translator onto every control of the
// performance surface that closes its own gesture: SDL reports the same finger down again, so
// the first press ends as a cancellation and a second one begins. Each press must be bracketed
// exactly once, however the control and the platform share the ending.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/igraphics/sdl/SdlPointerInput.h"
#include "tests/plugin/perform/PerformSurfaceRig.h"

namespace perform_test {
namespace {

constexpr SDL_Point kExpandedWindow{Vantrel::kExpandedWidth, Vantrel::kEditorHeight};
constexpr SDL_FingerID kFinger = 3;
constexpr float kMove = 12.f;  // points the finger slides before the window loses it

struct CancelCase {
  std::string control;
  float x, y;       // where the finger lands, in editor points
  int boundParams;  // gestures the platform opens per press
  int engageParam;  // back to 0 once the finger is up
};

void PrintTo(const CancelCase& c, std::ostream* out) { *out << c.control; }

const std::vector<CancelCase> kCases = {
    {"XY", 600.f, 300.f, 3, fe::kPerfXY},     {"WAH", 816.f, 300.f, 2, fe::kPerfWah},
    {"KILL", 532.f, 509.f, 1, fe::kPerfKill}, {"DROP", 664.f, 509.f, 1, fe::kPerfRise},
    {"DRY", 796.f, 509.f, 1, fe::kPerfDry},
};

SDL_Event Finger(SDL_EventType type, float x, float y) {
  SDL_Event event{};
  event.tfinger.type = type;
  event.tfinger.touchId = 1;
  event.tfinger.fingerId = kFinger;
  event.tfinger.x = x / static_cast<float>(kExpandedWindow.x);
  event.tfinger.y = y / static_cast<float>(kExpandedWindow.y);
  return event;
}

class TouchCancel : public ::testing::TestWithParam<CancelCase> {};

TEST_P(TouchCancel, EndsEachPressExactlyOnceAndLeavesTheControlIdle) {
  const CancelCase& c = GetParam();
  Rig rig(true);
  ASSERT_TRUE(rig.Open());
  iplug::igraphics::SdlPointerInput input;
  const auto feed = [&](SDL_EventType type, float x, float y) {
    ASSERT_TRUE(input.Handle(Finger(type, x, y), rig.UI(), kExpandedWindow));
  };

  feed(SDL_FINGERDOWN, c.x, c.y);
  feed(SDL_FINGERMOTION, c.x, c.y + kMove);
  ASSERT_EQ(rig.Log().begins, c.boundParams) << "the first press opened its gestures";
  feed(SDL_FINGERDOWN, c.x, c.y);  // the lift was lost: the first press is cancelled
  EXPECT_EQ(rig.Log().ends, c.boundParams) << "the cancelled press was ended once";
  EXPECT_EQ(rig.Log().begins, 2 * c.boundParams) << "the same finger pressed again";
  feed(SDL_FINGERUP, c.x, c.y);

  EXPECT_EQ(rig.Log().begins, 2 * c.boundParams);
  EXPECT_EQ(rig.Log().ends, rig.Log().begins) << "every gesture begun was ended once";
  EXPECT_FALSE(rig.UI().IsCaptured(rig.UI().GetMouseControl(c.x, c.y))) << "nothing holds the finger";
  EXPECT_EQ(rig.Plain(c.engageParam), 0.0) << "the control is off once the finger is up";
}

INSTANTIATE_TEST_SUITE_P(PerformSurface, TouchCancel, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CancelCase>& info) { return info.param.control; });

}  // namespace
}  // namespace perform_test
