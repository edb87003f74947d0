// The window's pictures drawn at build time from their SVGs, each at its own
// size for a device pixel ratio of 1: the pixels of a QImage in premultiplied
// ARGB, ready to show without parsing and drawing the SVG at start-up.
#pragma once

#include <string>

namespace zu10 {

struct PictureRaster {
  const char* name;  // the picture's name, e.g. "unit"
  int width;
  int height;
  int bytesPerLine;
  const unsigned char* pixels;
};

// The raster of a picture by its name (without ".svg"), or null.
const PictureRaster* FindPictureRaster(const std::string& name);

}  // namespace zu10
