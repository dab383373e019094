#pragma once

#include "platform/igraphics/cairo/ImageData.h"

#include <memory>
#include <string>

namespace iplug::igraphics {

// A loaded image, possibly a strip of equal frames. The pixel data belongs to the context's
// bitmap cache and is shared; an IBitmap of width 0 is "not loaded".
class IBitmap {
 public:
  IBitmap() = default;
  IBitmap(std::shared_ptr<ImageData> data, std::string name, int frames, bool framesAreHorizontal)
      : mData(std::move(data)),
        mName(std::move(name)),
        mFrames(frames < 1 ? 1 : frames),
        mFramesAreHorizontal(framesAreHorizontal) {}

  int W() const { return mData ? mData->Width() : 0; }
  int H() const { return mData ? mData->Height() : 0; }
  // Size of one frame.
  int FW() const { return mFramesAreHorizontal ? W() / mFrames : W(); }
  int FH() const { return mFramesAreHorizontal ? H() : H() / mFrames; }
  int N() const { return mFrames; }
  bool IsValid() const { return W() > 0; }
  const std::string& GetName() const { return mName; }
  ImageData* GetData() const { return mData.get(); }

 private:
  std::shared_ptr<ImageData> mData;
  std::string mName;
  int mFrames = 1;
  bool mFramesAreHorizontal = false;
};

}  // namespace iplug::igraphics
