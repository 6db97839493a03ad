// Saving a surface as an image file: 24-bit BMP written by our own code, JPEG through
// libjpeg. An existing file is never overwritten.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx9/resources.h"
#include "platform/gfx9/types.h"

namespace gfx9 {

enum class D3DXIMAGE_FILEFORMAT : uint32_t { D3DXIFF_BMP = 0, D3DXIFF_JPG = 1 };

// Saves the rectangle (null: all) of a surface. A surface that cannot be locked (a render
// target, the back buffer) is read back through its device first. E_FAIL when the file
// exists or cannot be written, D3DERR_INVALIDCALL for an unsupported format or rectangle.
HRESULT D3DXSaveSurfaceToFileA(const char* path, D3DXIMAGE_FILEFORMAT format,
                               IDirect3DSurface9* surface, const void* palette, const RECT* rect);

// Pixels as rows of 8-bit red, green, blue, top row first.
struct RgbImage {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> rgb;
};

std::vector<uint8_t> EncodeBmp(const RgbImage& image);
// JPEG at the given quality (1..100) without chroma subsampling; empty on failure.
std::vector<uint8_t> EncodeJpeg(const RgbImage& image, int quality);

}  // namespace gfx9
