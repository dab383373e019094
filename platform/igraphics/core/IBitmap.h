#pragma once

#include <memory>
#include <string>

namespace iplug::igraphics {

// The decoded pixels, known only to the drawing back end.
class ImageData;

// A loaded image, possibly a strip of equal frames. The pixel data belongs to the context's
// bitmap cache and is shared; an IBitmap of width 0 is "not loaded".
class IBitmap {
 public:
  IBitmap() = default;
  // Takes its size from data; defined by the back end, which alone knows its pixels.
  IBitmap(std::shared_ptr<ImageData> data, std::string name, int frames, bool framesAreHorizontal);

  int W() const { return mWidth; }
  int H() const { return mHeight; }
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
  int mWidth = 0;
  int mHeight = 0;
  int mFrames = 1;
  bool mFramesAreHorizontal = false;
};

}  // namespace iplug::igraphics
