#include "win32/Pictures.h"

#ifdef _WIN32

#include <algorithm>
#include <cmath>

#include "controls/PictureRaster.h"

namespace zu10 {

bool DrawPicture(HDC dc, const RECT& r, const std::string& name) {
  const PictureRaster* raster = FindPictureRaster(name);
  if (!raster || raster->width <= 0 || raster->height <= 0) return false;
  const int roomW = r.right - r.left, roomH = r.bottom - r.top;
  double scale = std::min(1.0 * roomW / raster->width, 1.0 * roomH / raster->height);
  // At its own size where it fits; never larger than drawn, unless the
  // screen is scaled (the control is then larger by as much).
  scale = std::min(scale, 1.0 * GetDeviceCaps(dc, LOGPIXELSX) / 96.0);
  const int w = std::max(1, static_cast<int>(std::lround(raster->width * scale)));
  const int h = std::max(1, static_cast<int>(std::lround(raster->height * scale)));
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = raster->width;
  info.bmiHeader.biHeight = -raster->height;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC mem = CreateCompatibleDC(dc);
  HBITMAP bitmap = CreateDIBSection(mem, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap) {
    DeleteDC(mem);
    return false;
  }
  // Premultiplied ARGB words are the BGRA bytes with alpha that AlphaBlend takes.
  for (int y = 0; y < raster->height; ++y)
    std::copy_n(raster->pixels + static_cast<size_t>(y) * static_cast<size_t>(raster->bytesPerLine),
                static_cast<size_t>(raster->width) * 4,
                static_cast<unsigned char*>(bits) +
                    static_cast<size_t>(y) * static_cast<size_t>(raster->width) * 4);
  HGDIOBJ old = SelectObject(mem, bitmap);
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  SetStretchBltMode(dc, HALFTONE);
  AlphaBlend(dc, r.left + (roomW - w) / 2, r.top + (roomH - h) / 2, w, h, mem, 0, 0, raster->width,
             raster->height, blend);
  SelectObject(mem, old);
  DeleteObject(bitmap);
  DeleteDC(mem);
  return true;
}

}  // namespace zu10

#endif
