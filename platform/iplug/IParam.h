#pragma once

#include <atomic>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

namespace iplug {

// One automatable parameter: plain value, range, step, shape of the knob travel, display texts.
// The value is atomic because the audio side may read it while the editor writes it.
class IParam {
 public:
  enum EParamType { kTypeNone, kTypeBool, kTypeEnum, kTypeDouble };

  enum EParamUnit { kUnitCustom };

  enum class EShape { Linear, Exp };

  // Shape tokens passed to InitDouble, e.g. IParam::ShapeExp().
  struct Shape {
    EShape kind;
  };
  struct ShapeLinear : Shape {
    ShapeLinear() : Shape{EShape::Linear} {}
  };
  // Equal knob travel per ratio: needs a minimum above 0.
  struct ShapeExp : Shape {
    ShapeExp() : Shape{EShape::Exp} {}
  };

  using DisplayFunc = std::function<void(double value, std::string& display)>;

  IParam() = default;
  IParam(const IParam&) = delete;
  IParam& operator=(const IParam&) = delete;

  void InitDouble(const char* name, double defaultVal, double minVal, double maxVal, double step,
                  const char* label = "", int flags = 0, const char* group = "", const Shape& shape = ShapeLinear(),
                  EParamUnit unit = kUnitCustom, DisplayFunc displayFunc = nullptr);
  void InitBool(const char* name, bool defaultVal, const char* label = "", int flags = 0, const char* group = "",
                const char* offText = "off", const char* onText = "on");
  // Entries 0..n-1 of an enumeration are its values; at least two.
  void InitEnum(const char* name, int defaultVal, std::span<const char* const> texts, const char* label = "",
                int flags = 0, const char* group = "");
  void InitEnum(const char* name, int defaultVal, std::initializer_list<const char*> texts, const char* label = "",
                int flags = 0, const char* group = "");

  // A non-finite value changes nothing.
  void Set(double value);
  void SetNormalized(double normalized);

  // Rounds a stepped value to whole steps (halves away from zero), then clamps to the range.
  double Constrain(double value) const;
  double ToNormalized(double value) const;
  double FromNormalized(double normalized) const;

  double Value() const { return mValue.load(std::memory_order_relaxed); }
  double GetNormalized() const { return ToNormalized(Value()); }
  double GetDefault(bool normalized = false) const;
  double GetMin() const { return mMin; }
  double GetMax() const { return mMax; }
  double GetRange() const { return mMax - mMin; }
  double GetStep() const { return mStep; }
  int GetDisplayPrecision() const { return mDisplayPrecision; }
  EParamType Type() const { return mType; }
  EShape GetShape() const { return mShape; }
  bool GetStepped() const { return mType == kTypeBool || mType == kTypeEnum; }
  int GetFlags() const { return mFlags; }
  const char* GetName() const { return mName.c_str(); }
  const char* GetLabel() const { return mLabel.c_str(); }
  const char* GetGroup() const { return mGroup.c_str(); }

  int NDisplayTexts() const { return static_cast<int>(mDisplayTexts.size()); }
  // The text of entry index (value index for enumerations, 0 off / 1 on for switches); "" outside.
  const char* GetDisplayText(int index) const;

  // "CREAM", "off", "1200.00": a stepped value shows its text, a double its fixed decimals.
  void GetDisplay(std::string& display, bool withDisplayText = true) const;
  void GetDisplay(double value, bool normalized, std::string& display, bool withDisplayText = true) const;
  // The display followed by a blank and the unit label, if there is one: "1200.00 Hz".
  void GetDisplayWithLabel(std::string& display, bool withDisplayText = true) const;

  // Typed text to a plain value: an entry's text (any letter case) or a number, optionally
  // followed by the unit label. False, with value untouched, for anything else.
  bool StringToValue(const char* text, double& value) const;

 private:
  void InitCommon(const char* name, EParamType type, double defaultVal, double minVal, double maxVal, double step,
                  const char* label, int flags, const char* group);
  bool ParseNumber(const char* text, double& value) const;

  std::string mName;
  std::string mLabel;
  std::string mGroup;
  EParamType mType = kTypeNone;
  EParamUnit mUnit = kUnitCustom;
  EShape mShape = EShape::Linear;
  int mFlags = 0;
  double mMin = 0.0;
  double mMax = 1.0;
  double mDefault = 0.0;
  double mStep = 1.0;
  int mDisplayPrecision = 0;
  std::vector<std::string> mDisplayTexts;
  DisplayFunc mDisplayFunc;
  std::atomic<double> mValue{0.0};
};

}  // namespace iplug
