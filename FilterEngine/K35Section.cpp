#include "FilterEngine/K35Section.h"

#include "FilterEngine/Flavor.h"

namespace fe {
namespace {

// Feedback shaper: harder on the positive side so the loop limits asymmetrically.
double FeedbackShape(double e) { return e >= 0.0 ? PadeTanh(2.6 * e) : PadeTanh(2.0 * e); }

// Gain of the feedback path (the summing stage takes half the shaped signal) for the next
// sample's loop solve.
double FeedbackRatio(double v) { return std::fabs(v) > 1e-9 ? 0.5 * FeedbackShape(v) / v : 1.0; }

double SummingStage(double x, double k, double fed) { return 2.5 * PadeTanh(0.4 * (x + 0.5 * k * fed)); }

}  // namespace

void K35Section::Clear() {
  s1 = s2 = s3 = 0.0;
  fbRatio = 1.0;
}

double K35Section::Process(double x) {
  g += gInc;
  const double G = g / (1.0 + g);
  const double o = 1.0 - G;
  k += kInc;
  const double hk = fbRatio * k;

  const double lp1 = OnePoleStep(x, G, s1);
  if (highpass) {
    const double hp1 = x - lp1;
    const double e = G * (o * hp1 + hk * o * o * s3 - o * s2) / (1.0 - hk * o * G) + o * s3;
    const double a = SummingStage(hp1, k, FeedbackShape(e));
    const double hp2 = a - OnePoleStep(a, G, s2);
    const double y3 = OnePoleStep(hp2, G, s3);
    fbRatio = FeedbackRatio(y3);
    return hp2;
  }
  const double e = o * (G * lp1 + o * s2 - hk * G * o * s3) / (1.0 - hk * G * o) - o * s3;
  const double a = SummingStage(lp1, k, FeedbackShape(e));
  const double y2 = OnePoleStep(a, G, s2);
  const double hp3 = y2 - OnePoleStep(y2, G, s3);
  fbRatio = FeedbackRatio(hp3);
  return y2;
}

}  // namespace fe
