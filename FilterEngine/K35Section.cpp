#include "FilterEngine/K35Section.h"

#include "FilterEngine/Flavor.h"

namespace fe {
namespace {

// The feedback shaper is PadeTanh(slope * e): harder on the positive side so the loop limits
// asymmetrically.
template <class T>
T FeedbackSlope(T e) {
  return Select(e >= 0.0, T(2.6), T(2.0));
}

// Gain of the feedback path (the summing stage takes half the shaped signal) for the next
// sample's loop solve: 0.5 * PadeTanh(c * v) / v, that is 0.5 * c times the approximant's ratio
// at c * v, one division.
double FeedbackRatio(double v) {
  if (std::fabs(v) <= 1e-9) return 1.0;
  const double slope = FeedbackSlope(v);
  return 0.5 * slope * PadeTanhWithRatio(slope * v).ratio;
}

LanePair FeedbackRatio(LanePair v) {
  const LanePair slope = FeedbackSlope(v);
  return Select(Abs(v) <= 1e-9, LanePair(1.0), 0.5 * slope * PadeTanhWithRatio(slope * v).ratio);
}

// 2.5 * PadeTanh(0.4 * (x + 0.5 * k * PadeTanh(slope * e))). Each PadeTanh(z) is taken as z times
// its ratio, the constant factors multiplied in beside the polynomials: the section's recursion
// runs through both shapers, and this leaves one division and one product in each.
template <class T>
T SummingStage(T x, T k, T e) {
  const T slope = FeedbackSlope(e);
  const T z = slope * e;
  const T fed = (0.2 * k * z) * PadeTanhWithRatio(z).ratio;
  const T w = 0.4 * x + fed;
  return (2.5 * w) * PadeTanhWithRatio(w).ratio;
}

}  // namespace

template <class T>
void K35SectionOf<T>::Clear() {
  s1 = s2 = s3 = 0.0;
  fbRatio = 1.0;
}

// The one-poles are written as y = o * s + G * u with the state update s = 2y - s, and the loop
// estimate with the previous ratio applied last, so that the newest values pass through as few
// dependent steps as possible: the recursion's length, not the arithmetic, sets the speed.
template <class T>
T K35SectionOf<T>::Process(T x) {
  const T gNow = g.Step();
  const T G = gNow / (1.0 + gNow);
  const T o = 1.0 - G;
  const T kNow = k.Step();
  const T loopGain = kNow * G * o;

  // The loop solve's reciprocal waits only on the previous ratio, not on the newest states.
  const T solve = 1.0 / (1.0 - fbRatio * loopGain);

  const T lp1 = OnePoleStep(x, G, s1);
  if (highpass) {
    const T hp1 = x - lp1;
    const T e = (G * o * (hp1 - s2) + fbRatio * (loopGain * o * s3)) * solve + o * s3;
    const T a = SummingStage(hp1, kNow, e);
    const T lp2 = o * s2 + G * a;
    const T hp2 = o * (a - s2);
    s2 = 2.0 * lp2 - s2;
    const T y3 = o * s3 + G * hp2;
    s3 = 2.0 * y3 - s3;
    fbRatio = FeedbackRatio(y3);
    return hp2;
  }
  const T e = (o * (G * lp1 + o * s2) - fbRatio * (loopGain * o * s3)) * solve - o * s3;
  const T a = SummingStage(lp1, kNow, e);
  const T y2 = o * s2 + G * a;
  const T hp3 = o * (y2 - s3);
  s2 = 2.0 * y2 - s2;
  s3 = 2.0 * (o * s3 + G * y2) - s3;
  fbRatio = FeedbackRatio(hp3);
  return y2;
}

template struct K35SectionOf<double>;
template struct K35SectionOf<LanePair>;

}  // namespace fe
