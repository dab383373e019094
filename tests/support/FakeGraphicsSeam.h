#pragma once
#include <functional>
#include <utility>
#include <vector>

#include "platform/iplug/IGraphicsSeam.h"

namespace test_support {

// A graphics context without drawing, for tests of the editor delegate and the plug-in: it
// records what the delegate asks of it. The delegate owns and deletes it, so a test keeps its
// observations in a Record that outlives it.
class FakeGraphicsSeam : public iplug::IGraphicsSeam {
 public:
  struct ResizeCall {
    int width;
    int height;
    float scale;
    bool needsPlatformResize;
  };
  struct Record {
    std::vector<ResizeCall> resizes;
    std::vector<std::pair<int, double>> controlUpdates;  // (param, normalised value)
    int opens = 0;
    int closes = 0;
    bool destroyed = false;
    std::function<void()> onControlUpdate;  // runs inside each update, to look at the caller's state
  };

  explicit FakeGraphicsSeam(Record& record, bool drawContextReady = true) : mRecord(record), mReady(drawContextReady) {}
  ~FakeGraphicsSeam() override { mRecord.destroyed = true; }

  void Resize(int width, int height, float scale, bool needsPlatformResize) override {
    mRecord.resizes.push_back({width, height, scale, needsPlatformResize});
  }
  float GetDrawScale() const override { return drawScale; }
  float GetScreenScale() const override { return screenScale; }
  void* GetWindow() override { return mRecord.opens > mRecord.closes ? &mView : nullptr; }
  void* OpenWindow(void*) override {
    ++mRecord.opens;
    return &mView;
  }
  void CloseWindow() override { ++mRecord.closes; }
  bool DrawContextReady() const override { return mReady; }
  void UpdateControlsFromDelegate(int paramIdx, double normalizedValue) override {
    mRecord.controlUpdates.emplace_back(paramIdx, normalizedValue);
    if (mRecord.onControlUpdate) mRecord.onControlUpdate();
  }
  bool HasTextEntryControl() const override { return hasTextEntryControl; }
  bool IsInTextEntry() const override { return inTextEntry; }
  iplug::igraphics::IGraphics* AsGraphics() override { return nullptr; }

  float drawScale = 1.0f;
  float screenScale = 1.0f;
  bool hasTextEntryControl = true;
  bool inTextEntry = false;

 private:
  Record& mRecord;
  bool mReady;
  int mView = 0;
};

}  // namespace test_support
