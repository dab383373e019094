#include "app/VantrelDriverStart.h"

#include "platform/app/IPlugAPPHost.h"
#include "plugin/Vantrel.h"
#include "plugin/uiscript/VantrelQHUIPort.h"
#include "plugin/uiscript/VantrelUITargets.h"
#include "qhui/linux/LinuxDriver.h"
#include "qhui/linux/WindowCapture.h"

namespace {

constexpr char kProduct[] = "tawny-lark";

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
