/*
 * Sets up the plug-in's parameters, presets and editor, and runs the main-thread side of their
 * life. The constructor fills the value mirror and stores two callables that later make the
 * graphics and lay them out. Edits from the editor pass through three gesture methods, which log
 * them before the base class acts. A relayout or a changed latency is left as a request in
 * mEditor, and OnIdle carries it out.
 */
#include "plugin/Vantrel.h"

#include <cmath>
#include <mutex>

#include "FilterEngine/FactoryPresets.h"
#include "plugin/editor/VantrelEditKeys.h"
#include "plugin/editor/VantrelGraphics.h"
#include "plugin/editor/VantrelUI.h"

namespace {

iplug::Config VantrelConfig() {
  iplug::Config config;
  config.nParams = fe::kNumParams;
  config.nPresets = fe::kNumFactoryPresets;
  // Mono in or stereo in, with stereo out in both cases; ProcessBlock counts on this when it
  // writes two outputs without checking.
  config.channelIOStr = "1-2 2-2";
  config.pluginName = "Tawny Lark";
  config.productName = "Tawny Lark";
  config.mfrName = "Quill Harbor";
  config.vendorVersion = 0x00010004;  // 1.0.4
  config.uniqueID = iplug::FourCharCode("Vntr");
  config.mfrID = iplug::FourCharCode("QlHb");
  config.latency = 0;
  config.plugDoesMidiIn = true;
  config.plugDoesMidiOut = false;
  config.plugDoesMPE = false;
  config.plugDoesChunks = false;
  config.plugType = 0;
  config.plugHasUI = true;
  config.editorWidth = Vantrel::kCompactWidth;
  config.editorHeight = Vantrel::kEditorHeight;
  config.minWidth = 153;
  config.minHeight = 217;
  config.maxWidth = 1380;
  config.maxHeight = 1956;
  config.hostResize = false;
  config.bundleID = "com.QuillHarbor.app.Vantrel";
  config.appGroupID = "group.com.QuillHarbor.Vantrel";
  return config;
}

// The performance parameters are the tail of the parameter list, from kFirstPerfParam up to but
// not including kNumParams.
bool IsPerformanceParam(int paramIdx) { return paramIdx >= fe::kFirstPerfParam && paramIdx < fe::kNumParams; }

}  // namespace

Vantrel::Vantrel(const iplug::InstanceInfo& info) : IPlugAPP(info, VantrelConfig()) {
  // PING and a self-oscillating PEAK keep the filter sounding with no input at all.
  SetTailSize(iplug::kTailInfinite);
  // The mirror's atomics are declared without values, so each gets its default here before the
  // audio side can read it.
  for (int i = 0; i < fe::kNumParams; ++i) {
    mHandOver.paramMirror[i].store(fe::kPSpecs[i].def);
    RegisterParameter(i);
  }
  RegisterFactoryPresets();
  // The config names the compact width of 460, but the view starts expanded, so this sets 869 by
  // 652.
  SetEditorSize(EditorWidth(), kEditorHeight);
  // The width is asked for when the callable runs, not now, so a SetExpanded made before the
  // editor opens is honoured.
  mMakeGraphicsFunc = [this] { return MakeVantrelGraphics(*this, EditorWidth(), kEditorHeight, kEditorFps, 1.0f); };
  mLayoutFunc = [this](iplug::igraphics::IGraphics* graphics) { MakeVantrelLayout(graphics, this); };
}

Vantrel::~Vantrel() = default;

// paramIdx indexes both kPSpecs and the parameter list, so the two must keep the same order. An
// entry list takes its default as an index, and a switch is on from 0.5 up.
void Vantrel::RegisterParameter(int paramIdx) {
  const fe::PSpec& spec = fe::kPSpecs[paramIdx];
  iplug::IParam* param = GetParam(paramIdx);
  switch (spec.kind) {
    case fe::PKind::kEntries:
      param->InitEnum(spec.name, static_cast<int>(spec.def), spec.entries);
      break;
    case fe::PKind::kSwitch:
      param->InitBool(spec.name, spec.def >= 0.5);
      break;
    case fe::PKind::kValue:
      if (spec.shape == fe::PShape::kExp) {
        param->InitDouble(spec.name, spec.def, spec.min, spec.max, spec.step, spec.unit, 0, "",
                          iplug::IParam::ShapeExp());
      } else {
        param->InitDouble(spec.name, spec.def, spec.min, spec.max, spec.step, spec.unit);
      }
      break;
  }
}

// Factory presets are kept as the 42 values without the tag, the form older saves used.
void Vantrel::RegisterFactoryPresets() {
  for (const fe::FactoryPreset& preset : fe::FactoryPresets()) {
    iplug::IByteChunk chunk;
    // Each value adds 8 bytes, so 42 make 336. That divides by 8 without remainder, which is how
    // UnserializeState accepts a chunk with no tag; a tagged one has 340 and leaves 4.
    for (double value : preset.values) chunk.Put(&value);
    MakePresetFromChunk(preset.name, chunk);
  }
}

void Vantrel::PushAllValuesToEditor() {
  for (int i = 0; i < NParams(); ++i) SendParameterValueFromDelegate(i, GetParam(i)->GetNormalized(), true);
}

// The values are pushed even when there is no graphics object; the edit keys and the driver need
// one. A driver that is still held is kept, so a second open does not start another.
void Vantrel::OnUIOpen() {
  PushAllValuesToEditor();
  iplug::IGraphicsSeam* ui = GetGraphicsSeam();
  if (!ui) return;
  TawnyLarkMac::InstallEditKeys(ui->GetWindow(), &Vantrel::IsTextEntryInProgress, this);
  if (!mEditor.driver && mEditor.driverStarter) {
    mEditor.driver = mEditor.driverStarter(*this);
    if (mEditor.driver) mEditor.driverActive = true;
  }
}

void Vantrel::OnUIClose() {
  // The driver goes before the hook runs, so it is no longer there while the hook does its work.
  mEditor.driver.reset();
  // Taken out before it runs, so the callable outlives its own call even if it stores a new hook.
  std::function<void()> hook;
  hook.swap(mEditor.closeHook);
  if (hook) hook();
}

// Performance parameters leave the theme alone, so moving them costs no refresh.
void Vantrel::OnParamChangeUI(int paramIdx, iplug::EParamSource) {
  if (IsPerformanceParam(paramIdx)) return;
  if (GetGraphicsSeam()) RefreshVantrelTheme(GetUI(), this);
}

void Vantrel::OnRestoreState() {
  // The flag spans just the push, so code reached from it can tell restored values from a player's
  // edits through Restoring().
  mEditor.restoring = true;
  PushAllValuesToEditor();
  mEditor.restoring = false;
}

// The log is updated before the base call in this and the next two methods, so whatever the base
// call triggers already finds the event counted.
void Vantrel::BeginInformHostOfParamChangeFromUI(int paramIdx) {
  ++mEditor.gestureLog.begins;
  mEditor.gestureLog.lastBeginParam = paramIdx;
  IPlugAPP::BeginInformHostOfParamChangeFromUI(paramIdx);
}

void Vantrel::SendParameterValueFromUI(int paramIdx, double normalizedValue) {
  ++mEditor.gestureLog.sends;
  mEditor.gestureLog.lastSendParam = paramIdx;
  mEditor.gestureLog.lastSendValue = normalizedValue;
  IPlugAPP::SendParameterValueFromUI(paramIdx, normalizedValue);
}

void Vantrel::EndInformHostOfParamChangeFromUI(int paramIdx) {
  ++mEditor.gestureLog.ends;
  IPlugAPP::EndInformHostOfParamChangeFromUI(paramIdx);
}

void Vantrel::OnIdle() {
  if (mEditor.relayoutRequest) {
    // Cleared before the work, so a request made during the layout survives to the next tick.
    mEditor.relayoutRequest = false;
    if (iplug::IGraphicsSeam* ui = GetGraphicsSeam()) {
      // The resize comes first because the layout places its controls from the width and height of
      // the graphics.
      ui->Resize(EditorWidth(), kEditorHeight, ui->GetDrawScale(), true);
      LayoutUI(GetUI());
    }
  }
  // OnParamChange leaves the latency here. A negative value means none is waiting, and an
  // unchanged one is not reported again.
  if (mEditor.pendingLatency >= 0 && mEditor.pendingLatency != mEditor.reportedLatency) {
    mEditor.reportedLatency = mEditor.pendingLatency;
    SetLatency(mEditor.reportedLatency);
  }
}

// plug must have been a Vantrel pointer when it became void, as the this passed in OnUIOpen is;
// the cast cannot check it.
bool Vantrel::IsTextEntryInProgress(void* plug) {
  const iplug::IGraphicsSeam* ui = static_cast<Vantrel*>(plug)->GetGraphicsSeam();
  return ui && ui->IsInTextEntry() && ui->HasTextEntryControl();
}

iplug::IPlugAPP* iplug::MakePlug(const iplug::InstanceInfo& info) {
  // Instances are built one at a time. The mutex is recursive, so a constructor that came back
  // here on the same thread would not deadlock.
  static std::recursive_mutex mutex;
  std::lock_guard<std::recursive_mutex> lock(mutex);
  return new Vantrel(info);
}
