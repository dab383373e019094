#include "app/VantrelDriverStart.h"

#include <cstdio>

#include "platform/app/IPlugAPPHost.h"
#include "platform/app/PrintableText.h"
#include "plugin/Vantrel.h"
#include "plugin/uiscript/VantrelQHUIPort.h"
#include "plugin/uiscript/VantrelUITargets.h"
#include "qhui/linux/LinuxDriver.h"
#include "qhui/linux/WindowCapture.h"

namespace {

constexpr char kProduct[] = "tawny-lark";
// A path is shown whole up to the longest a file system takes.
constexpr std::size_t kLongestShownPath = 4096;

}  // namespace

std::unique_ptr<qhui::Driver> StartVantrelDriver(Vantrel& plug) {
  iplug::igraphics::IGraphics* graphics = plug.GetUI();
  iplug::IPlugAPPHost* host = plug.GetAppHost();
  // Headless there is no editor, and without the app's main loop nothing could tick the driver.
  if (!graphics || !host || !qhui::requested(kProduct)) return nullptr;
  qhui::DriverConfig config;
  config.product = kProduct;
  config.surfaces = VantrelQHUIVocabulary();
  config.screenScale = [graphics] { return graphics->GetScreenScale(); };
  auto driver =
      qhui::startIfRequested(config, graphics, &host->GetMainLoop(),
                             std::make_unique<VantrelQHUIPort>(&plug, &plug.GestureLog(), qhui::captureEditor));
  // A script's drags must find the desktop pointer where they left it: never hidden, never warped.
  if (driver) graphics->SetScriptDriving(true);
  return driver;
}

bool GoOnWithoutEditor(const std::string& reason) {
  qhui::Request run;
  if (!qhui::peek(kProduct, qhui::processEnv(), run)) return true;
  const std::string script = iplug::PrintableText(run.script.string(), kLongestShownPath);
  if (run.fromFile) {
    std::fprintf(stderr, "ui script %s left for a run with a window: %s\n", script.c_str(), reason.c_str());
    return true;
  }
  std::fprintf(stderr, "ui script %s not run without a window: %s\n", script.c_str(), reason.c_str());
  return false;
}
