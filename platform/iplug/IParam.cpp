/*
 * Converts one parameter between its plain value, its 0..1 position and its text. The Init methods
 * set the range and step through InitCommon, and later writes pass through Constrain, so the
 * stored value stays in range. Only the value is atomic, so initialisation has to finish before
 * another thread uses the parameter.
 */
#include "platform/iplug/IParam.h"

#include <strings.h>

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace iplug {
namespace {

// Decimals needed to show one step exactly: 0.001 -> 3, 0.1 -> 1, 1 -> 0.
int DecimalsOfStep(double step) {
  int decimals = 0;
  double scaled = step;
  // The tolerance absorbs binary rounding error, which would otherwise add decimals. A step of
  // 0.25 becomes 2.5, then 25, giving 2; the count never passes 10.
  while (decimals < 10 && std::fabs(scaled - std::round(scaled)) > 1e-9 * std::max(1.0, scaled)) {
    scaled *= 10.0;
    ++decimals;
  }
  return decimals;
}

std::string Trimmed(const char* text) {
  std::string s = text ? text : "";
  // The unsigned char parameter matters: std::isspace is undefined for negative char values, which
  // non-ASCII bytes can be.
  const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
  s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
  s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
  return s;
}

// A fixed-decimal number without the sign of a negative zero ("-0.00" reads as a fault).
std::string FixedDecimals(double value, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof(buffer), "%.*f", decimals, value);
  std::string s = buffer;
  // With two decimals -0.001 prints as "-0.00" and loses its sign, while "-0.10" keeps it because
  // of the 1.
  if (s.size() > 1 && s[0] == '-' && s.find_first_not_of("0.", 1) == std::string::npos) s.erase(0, 1);
  return s;
}

}  // namespace

void IParam::InitCommon(const char* name, EParamType type, double defaultVal, double minVal, double maxVal, double step,
                        const char* label, int flags, const char* group) {
  // An empty range would make ToNormalized divide by zero.
  assert(minVal < maxVal && step > 0.0);
  mName = name ? name : "";
  mLabel = label ? label : "";
  mGroup = group ? group : "";
  mType = type;
  mFlags = flags;
  mMin = minVal;
  mMax = maxVal;
  mStep = step;
  // InitBool and InitEnum fill the texts after this call, so a repeated Init does not pile up
  // entries.
  mDisplayTexts.clear();
  // Constrain reads the type, step and range, so they must be set before this line.
  mDefault = Constrain(defaultVal);
  mValue.store(mDefault);
}

void IParam::InitDouble(const char* name, double defaultVal, double minVal, double maxVal, double step,
                        const char* label, int flags, const char* group, const Shape& shape, EParamUnit unit,
                        DisplayFunc displayFunc) {
  // The exponential shape divides by the minimum and takes a logarithm of the ratio, which a
  // minimum of 0 would break.
  assert(shape.kind != EShape::Exp || minVal > 0.0);
  InitCommon(name, kTypeDouble, defaultVal, minVal, maxVal, step, label, flags, group);
  mShape = shape.kind;
  mUnit = unit;
  mDisplayFunc = std::move(displayFunc);
  mDisplayPrecision = DecimalsOfStep(step);
}

void IParam::InitBool(const char* name, bool defaultVal, const char* label, int flags, const char* group,
                      const char* offText, const char* onText) {
  // The range 0..1 with step 1 lets the value double as the index of its text.
  InitCommon(name, kTypeBool, defaultVal ? 1.0 : 0.0, 0.0, 1.0, 1.0, label, flags, group);
  mShape = EShape::Linear;
  mDisplayPrecision = 0;
  mDisplayTexts = {offText ? offText : "", onText ? onText : ""};
}

void IParam::InitEnum(const char* name, int defaultVal, std::span<const char* const> texts, const char* label,
                      int flags, const char* group) {
  assert(texts.size() >= 2);
  // Four texts give the range 0..3.
  InitCommon(name, kTypeEnum, defaultVal, 0.0, static_cast<double>(texts.size() - 1), 1.0, label, flags, group);
  mShape = EShape::Linear;
  mDisplayPrecision = 0;
  for (const char* text : texts) mDisplayTexts.emplace_back(text ? text : "");
}

void IParam::InitEnum(const char* name, int defaultVal, std::initializer_list<const char*> texts, const char* label,
                      int flags, const char* group) {
  InitEnum(name, defaultVal, std::span<const char* const>(texts.begin(), texts.size()), label, flags, group);
}

double IParam::Constrain(double value) const {
  // Steps are counted from 0, not from mMin, which fits because both stepped types start at 0. A
  // double is only clamped, never rounded to its step.
  if (GetStepped()) value = std::round(value / mStep) * mStep;
  return std::clamp(value, mMin, mMax);
}

void IParam::Set(double value) {
  // A NaN compares false with both limits, so clamping alone would let it through.
  if (std::isfinite(value)) mValue.store(Constrain(value));
}

// For four entries 0.5 maps to 1.5, which Set rounds to 2.
void IParam::SetNormalized(double normalized) { Set(FromNormalized(std::clamp(normalized, 0.0, 1.0))); }

double IParam::ToNormalized(double value) const {
  const double v = Constrain(value);
  // Exponential over 20..20000: 200 gives log(10) / log(1000), one third of the travel.
  const double shaped = mShape == EShape::Exp ? std::log(v / mMin) / std::log(mMax / mMin) : (v - mMin) / (mMax - mMin);
  return std::clamp(shaped, 0.0, 1.0);
}

double IParam::FromNormalized(double normalized) const {
  // The inverse of ToNormalized: one third over 20..20000 gives 20 * 1000^(1/3) = 200. Nothing is
  // rounded or clamped here; Set does that.
  if (mShape == EShape::Exp) return mMin * std::pow(mMax / mMin, normalized);
  return mMin + normalized * (mMax - mMin);
}

double IParam::GetDefault(bool normalized) const { return normalized ? ToNormalized(mDefault) : mDefault; }

const char* IParam::GetDisplayText(int index) const {
  if (index < 0 || index >= NDisplayTexts()) return "";
  return mDisplayTexts[static_cast<size_t>(index)].c_str();
}

void IParam::GetDisplay(std::string& display, bool withDisplayText) const {
  GetDisplay(Value(), false, display, withDisplayText);
}

void IParam::GetDisplay(double value, bool normalized, std::string& display, bool withDisplayText) const {
  const double plain = normalized ? FromNormalized(value) : value;
  // The finite check keeps a NaN away from lround, which has no meaningful integer for it.
  if (withDisplayText && GetStepped() && NDisplayTexts() > 0 && std::isfinite(plain)) {
    // Constraining first keeps the index valid: 7 in a range of 0..3 shows entry 3.
    display = GetDisplayText(static_cast<int>(std::lround((Constrain(plain) - mMin) / mStep)));
    return;
  }
  if (mDisplayFunc) {
    mDisplayFunc(plain, display);
    return;
  }
  display = FixedDecimals(plain, mDisplayPrecision);
}

void IParam::GetDisplayWithLabel(std::string& display, bool withDisplayText) const {
  GetDisplay(display, withDisplayText);
  if (!mLabel.empty()) display += " " + mLabel;
}

bool IParam::ParseNumber(const char* text, double& value) const {
  const std::string s = Trimmed(text);
  if (s.empty()) return false;
  char* end = nullptr;
  const double parsed = std::strtod(s.c_str(), &end);
  // strtod also accepts "inf" and "nan" and returns infinity on overflow; all of these are
  // refused.
  if (end == s.c_str() || !std::isfinite(parsed)) return false;
  const std::string rest = Trimmed(end);
  // With the label "Hz", "440 hz" passes and "440 x" does not.
  if (!rest.empty() && (mLabel.empty() || strcasecmp(rest.c_str(), mLabel.c_str()) != 0)) return false;
  value = parsed;
  return true;
}

bool IParam::StringToValue(const char* text, double& value) const {
  const std::string s = Trimmed(text);
  // Texts are tried before numbers, so an entry that reads like a number wins; among equal texts
  // the first wins.
  for (int i = 0; i < NDisplayTexts(); ++i) {
    if (!s.empty() && strcasecmp(s.c_str(), GetDisplayText(i)) == 0) {
      value = mMin + i * mStep;
      return true;
    }
  }
  double parsed = 0.0;
  if (!ParseNumber(s.c_str(), parsed)) return false;
  // A number outside the range is clamped, not refused: 30000 in 20..20000 gives 20000.
  value = Constrain(parsed);
  return true;
}

}  // namespace iplug
