/*
 * Opens a small editor for tests and turns what happens in it into strings that a test can
 * compare. Probes attached through the fixture write into its one events list, each entry led by
 * the probe's name, so the list also shows the order between controls. Input goes straight into
 * the graphics object through Click and Key. Value changes come back through the delegate, which
 * logs the begin, send and end calls separately and stores the sent value in its own parameter.
 */
#pragma once

// A headless editor for the routing tests: a delegate that records every value gesture, and
// a probe control that records what reaches it.
#include "OpenEditor.h"
#include "PixelProbe.h"
#include "platform/igraphics/controls/IKnobControlBase.h"
#include "platform/igraphics/core/IGraphics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace igraphics_test {

using namespace iplug::igraphics;

enum TestParam {
  kLevel,   // double 0..1
  kMode,    // enumeration "Soft", "Warm", "Hard"
  kCutoff,  // double 20..20000 Hz, exponential
  kNumTestParams
};

class RecordingDelegate : public IGEditorDelegate {
 public:
  RecordingDelegate() : IGEditorDelegate(kNumTestParams) {
    GetParam(kLevel)->InitDouble("Level", 0.0, 0.0, 1.0, 0.001);
    GetParam(kMode)->InitEnum("Mode", 0, {"Soft", "Warm", "Hard"});
    GetParam(kCutoff)->InitDouble("Cutoff", 1000.0, 20.0, 20000.0, 0.01, "Hz", 0, "", iplug::IParam::ShapeExp());
  }

  void BeginInformHostOfParamChangeFromUI(int paramIdx) override {
    ++begins;
    log.push_back("begin " + std::to_string(paramIdx));
  }
  void SendParameterValueFromUI(int paramIdx, double value) override {
    ++sends;
    lastSendParam = paramIdx;
    // This is the normalised value, not the parameter's own unit: for kCutoff a 1.0 here means
    // 20000 Hz.
    lastSendValue = value;
    GetParam(paramIdx)->SetNormalized(value);
    log.push_back("send " + std::to_string(paramIdx));
  }
  void EndInformHostOfParamChangeFromUI(int paramIdx) override {
    ++ends;
    log.push_back("end " + std::to_string(paramIdx));
  }

  int begins = 0, sends = 0, ends = 0;
  int lastSendParam = -1;
  double lastSendValue = 0.0;
  std::vector<std::string> log;
};

// Records every event that reaches it into a shared log (which outlives the control).
class ProbeControl : public IKnobControlBase {
 public:
  ProbeControl(const IRECT& bounds, int paramIdx, std::vector<std::string>& log, std::string name)
      : IKnobControlBase(bounds, paramIdx), mLog(log), mName(std::move(name)) {
    mHideCursorOnDrag = false;
  }

  // The note is written before the base class runs, so it stands ahead of any entry that the base
  // handler leads to.
  void OnMouseDown(float x, float y, const IMouseMod& mod) override {
    Note(mod.R ? "right-down" : "down");
    IKnobControlBase::OnMouseDown(x, y, mod);
  }
  void OnMouseUp(float x, float y, const IMouseMod& mod) override {
    Note("up");
    IKnobControlBase::OnMouseUp(x, y, mod);
  }
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) override {
    // The casts cut towards zero, so a move of 2.9 is logged as 2 and one of -0.5 as 0.
    Note("drag " + std::to_string(static_cast<int>(dX)) + "," + std::to_string(static_cast<int>(dY)));
    IKnobControlBase::OnMouseDrag(x, y, dX, dY, mod);
  }
  // The base class is not called here, unlike in the other mouse handlers, so its own double-click
  // behaviour stays out of the test.
  void OnMouseDblClick(float, float, const IMouseMod&) override { Note("dblclick"); }
  void OnMouseWheel(float x, float y, const IMouseMod& mod, float lines) override {
    Note("wheel");
    IKnobControlBase::OnMouseWheel(x, y, mod, lines);
  }
  // Claims the key whatever it is. A key without text leaves nothing after the word key in the
  // entry.
  bool OnKeyDown(float, float, const IKeyPress& key) override {
    Note("key " + key.utf8);
    return true;
  }
  void CreateContextMenu(IPopupMenu& menu) override {
    if (withContextMenu) {
      menu.AddItem("Enter value...");
      menu.AddItem("Reset to default");
    }
  }
  void OnContextSelection(int index) override { Note("context " + std::to_string(index)); }
  void OnPopupMenuSelection(IPopupMenu* menu, int valIdx) override {
    // A null menu is logged as "menu none"; the base class still gets the call, null included.
    Note(menu ? "menu " + std::to_string(menu->GetChosenItemIdx()) : "menu none");
    IKnobControlBase::OnPopupMenuSelection(menu, valIdx);
  }
  void OnTextEntryCompletion(const char* str, int valIdx) override {
    Note(std::string("text ") + str);
    IKnobControlBase::OnTextEntryCompletion(str, valIdx);
  }
  bool IsDirty() override {
    ++dirtyPolls;
    return IKnobControlBase::IsDirty();
  }
  void Draw(IGraphics& g) override { g.FillRect(COLOR_GRAY, mRECT); }

  bool withContextMenu = true;
  int dirtyPolls = 0;

 private:
  void Note(const std::string& what) { mLog.push_back(mName + " " + what); }

  std::vector<std::string>& mLog;
  std::string mName;
};

class UiTest : public ::testing::Test {
 public:
  UiTest() : g(Open(delegate)) {}

  // The editor opened the way the plug-in opens it, so the delegate's pushes reach it.
  static IGraphics& Open(RecordingDelegate& d) { return OpenEditor(d); }

  // The probe is handed over to the graphics, which owns it from then on, so a test may look
  // through the returned pointer but must not delete it.
  ProbeControl* Probe(const IRECT& r, int paramIdx, const std::string& name, int tag = kNoTag, const char* group = "") {
    return static_cast<ProbeControl*>(g.AttachControl(new ProbeControl(r, paramIdx, events, name), tag, group));
  }
  void Click(float x, float y, IMouseMod mod = IMouseMod(true)) {
    g.OnMouseDown(x, y, mod);
    g.OnMouseUp(x, y, mod);
  }
  bool Key(int vk, const char* text = "") { return g.OnKeyDown(0, 0, IKeyPress(vk, text)); }

  // Must stay declared above g: members are initialised in this order, and Open needs a finished
  // delegate.
  RecordingDelegate delegate;
  IGraphics& g;
  std::vector<std::string> events;
};

}  // namespace igraphics_test
