// A build without the pictures' pixels (no raster-pictures program on the
// build machine): every picture is missing, and the window shows none.
#include "controls/PictureRaster.h"

namespace zu10 {

const PictureRaster* FindPictureRaster(const std::string&) {
  return nullptr;
}

}  // namespace zu10
