/*
 * Gives the performance controls a common clock, a parameter write and a drawn background. A write
 * takes a plain value, fits it to the parameter's range and step, normalises it and sends it
 * between a begin and an end call. Nothing is stored between calls, so each result depends on the
 * arguments and the objects they refer to.
 */
#include "plugin/perform/PerformShared.h"

#include <algorithm>
#include <cmath>

#include "platform/igraphics/core/IGraphics.h"
#include "plugin/Vantrel.h"
#include "plugin/editor/FlavorTheme.h"

using namespace iplug::igraphics;

namespace {

constexpr float kWellShade = 0.7f;
constexpr float kWellRadius = 10.f;
constexpr int kGuideAlpha = 24;
constexpr int kBorderAlpha = 89;
constexpr float kGuideMargin = 2.f;

int Shade(int channel) { return static_cast<int>(static_cast<float>(channel) * kWellShade); }

}  // namespace

PerfClock::time_point PerfNow(const IControl& control) {
  const IGraphics* ui = control.GetUI();
  return ui ? ui->Now() : PerfClock::now();
}

double PerfElapsedMs(PerfClock::time_point since, PerfClock::time_point now) {
  return std::chrono::duration<double, std::milli>(now - since).count();
}

void SendGesture(Vantrel* plug, fe::PParam param, double value, bool alsoDelegate) {
  const iplug::IParam& p = *plug->GetParam(param);
  double plain = std::clamp(value, p.GetMin(), p.GetMax());
  // Steps are counted from zero, not from the minimum, and rounding can leave the range, hence the
  // second clamp: with step 2 and maximum 5, a value of 5 rounds to 6 and comes back to 5.
  if (p.GetStepped() && p.GetStep() > 0.0)
    plain = std::clamp(std::round(plain / p.GetStep()) * p.GetStep(), p.GetMin(), p.GetMax());
  const double normalized = std::clamp(p.ToNormalized(plain), 0.0, 1.0);
  plug->BeginInformHostOfParamChangeFromUI(param);
  plug->SendParameterValueFromUI(param, normalized);
  plug->EndInformHostOfParamChangeFromUI(param);
  if (alsoDelegate) plug->SendParameterValueFromDelegate(param, normalized, true);
}

void DrawWell(IGraphics& g, const IRECT& r, const vantrel_ui::FlavorTheme& theme, bool guides) {
  const IColor& paper = theme.paper;
  g.FillRoundRect(IColor(paper.A, Shade(paper.R), Shade(paper.G), Shade(paper.B)), r, kWellRadius);
  if (guides) {
    const IColor guide = theme.ink.WithAlpha(kGuideAlpha);
    for (const float quarter : {0.25f, 0.5f, 0.75f}) {
      const float x = r.L + r.W() * quarter, y = r.T + r.H() * quarter;
      g.DrawLine(guide, x, r.T + kGuideMargin, x, r.B - kGuideMargin);
      g.DrawLine(guide, r.L + kGuideMargin, y, r.R - kGuideMargin, y);
    }
  }
  // Half of the 2-wide stroke lies outside the line it follows, so the inset of 1 keeps the border
  // within r.
  g.DrawRoundRect(theme.ink.WithAlpha(kBorderAlpha), r.GetInset(1.f), kWellRadius - 1.f, nullptr, 2.f);
}
