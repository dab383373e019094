/*
 * Builds a bitmap over shared image data, copying its size once; null data gives 0 by 0, and a
 * frame count below 1 becomes 1.
 */
#include "platform/igraphics/core/IBitmap.h"

#include "platform/igraphics/cairo/ImageData.h"

namespace iplug::igraphics {

IBitmap::IBitmap(std::shared_ptr<ImageData> data, std::string name, int frames, bool framesAreHorizontal)
    : mData(std::move(data)),
      mName(std::move(name)),
      mWidth(mData ? mData->Width() : 0),
      mHeight(mData ? mData->Height() : 0),
      mFrames(frames < 1 ? 1 : frames),
      mFramesAreHorizontal(framesAreHorizontal) {}

}  // namespace iplug::igraphics
