#pragma once

#include "platform/igraphics/controls/IVStyle.h"

#include <string>

namespace iplug::igraphics {

class IControl;

// The styled part of a vector control: its IVStyle and its label.
class IVectorBase {
 public:
  IVectorBase(IControl& control, const IVStyle& style, const char* label)
      : mControl(control), mStyle(style), mLabelStr(label ? label : "") {}
  virtual ~IVectorBase() = default;

  const IVStyle& GetStyle() const { return mStyle; }
  // Replaces the style and redraws the control.
  virtual void SetStyle(const IVStyle& style);

  const IColor& GetColor(EVColor c) const { return mStyle.colorSpec.GetColor(c); }

 protected:
  IControl& mControl;
  IVStyle mStyle;
  std::string mLabelStr;
};

}  // namespace iplug::igraphics
