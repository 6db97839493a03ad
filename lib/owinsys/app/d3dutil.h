// Surface and texture utilities: copies with format conversion between surfaces, textures,
// 32-bit buffers and 8-bit palette images, keeping a texture's pixels in memory and
// rebuilding it, per-pixel functions, single-pixel reads, fills, clears, scratch surfaces and
// managed textures, and the numbered BMP and named JPEG screenshots of the back buffer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lib/owinsys/app/pixel_format.h"
#include "lib/owinsys/util/framework_utils.h"
#include "platform/gfx9/resources.h"

using gfx9::IDirect3DDevice9;
using gfx9::IDirect3DSurface9;
using gfx9::IDirect3DTexture9;
using gfx9::IDirect3DVertexBuffer9;

HRESULT OD3D_CopyRect(IDirect3DSurface9* dest, IDirect3DSurface9* source);
HRESULT OD3D_CopyRect(IDirect3DTexture9* dest, IDirect3DSurface9* source);
HRESULT OD3D_CopyRect32(IDirect3DSurface9* target, const uint32_t* buffer, int32_t pitch,
                        uint32_t rows);
HRESULT OD3D_CopyRect32(IDirect3DTexture9* target, const uint32_t* buffer, int32_t pitch,
                        uint32_t rows);
HRESULT OD3D_CopyBits8(IDirect3DSurface9* target, const uint8_t* indices, const uint32_t* palette,
                       uint32_t width, uint32_t rows);
HRESULT OD3D_CopyBits8(IDirect3DTexture9* target, const uint8_t* indices, const uint32_t* palette,
                       uint32_t width, uint32_t rows);
// The texture's level 0 as A8R8G8B8 into a buffer the caller owns (width x height x 4
// bytes); E_FAIL without a buffer for a format outside the six groups.
HRESULT OD3D_Backup(IDirect3DTexture9* texture, std::vector<uint32_t>* buffer);
// A new power-of-two texture of the default format filled from a backup buffer of
// width x height pixels; E_FAIL for a format outside the six groups.
HRESULT OD3D_Restore(IDirect3DTexture9** texture, const std::vector<uint32_t>& buffer,
                     uint32_t width, uint32_t height);
HRESULT OD3D_PixelFunc(IDirect3DSurface9* surface, PixelFunction function);
HRESULT OD3D_GetPixelEx(IDirect3DSurface9* surface, int32_t x, int32_t y, uint32_t* colour);
HRESULT OD3D_GetPixelEx(IDirect3DTexture9* texture, int32_t x, int32_t y, uint32_t* colour);
HRESULT OD3D_SetColorBox(IDirect3DSurface9* target, uint32_t colour, int32_t x, int32_t y,
                         int32_t width, int32_t height);
HRESULT OD3D_Zeromemory(IDirect3DSurface9* target);
HRESULT OD3D_CreateSurface(uint32_t width, uint32_t height, IDirect3DSurface9** surface,
                           D3DFORMAT format);
HRESULT OD3D_CreateTexture(uint32_t width, uint32_t height, IDirect3DTexture9** texture,
                           D3DFORMAT format);
D3DFORMAT OD3D_GetDefaultFormat();
// A managed vertex buffer of `length` bytes (usage 0); the second argument is not used.
HRESULT OD3D_CreateVertex(uint32_t length, uint32_t unused, uint32_t fvf,
                          IDirect3DVertexBuffer9** buffer);
// Locks the whole buffer with flags 0.
HRESULT OD3D_VertexLock(IDirect3DVertexBuffer9* buffer, void** data);

// A window cursor as its icon information describes it: the hot spot, the mask bitmap and,
// for a colour cursor, the colour bitmap. Pixels are 32-bit, top row first. A monochrome
// cursor's mask holds the AND mask in its top half and the image in its bottom half.
struct CursorBitmap {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;
};
struct CursorImage {
  uint32_t hotX = 0;
  uint32_t hotY = 0;
  CursorBitmap mask;
  CursorBitmap colour;  // empty for a monochrome cursor
};
// Width and height of the cursor picture: the mask's width, and its height (colour) or half
// of it (monochrome); false when the bitmaps do not hold their stated pixels.
bool CursorPictureSize(const CursorImage& cursor, int32_t* width, int32_t* height);
// Writes the cursor picture as A8R8G8B8 rows `pitch` bytes apart: the image pixel, opaque,
// where the mask pixel is 0, else fully transparent black.
void CopyCursorPixels(const CursorImage& cursor, uint8_t* bits, int32_t pitch);
// Makes the cursor the device's hardware cursor; 0, or the failing code.
HRESULT D3DUtil_SetDeviceCursor(IDirect3DDevice9* device, const CursorImage* cursor);
// 1, 2, 4, ... at least size (0 and 1 give 1; 2^31 for anything above it).
inline uint32_t RoundUpToPowerOfTwo(uint32_t size) { return OD3D_NextPow2(size); }

// The back buffer as BMP or JPEG at a Windows-form path; E_FAIL when the file exists.
enum class CaptureFormat { Bmp, Jpeg };
HRESULT SaveScreenCapture(const std::string& path, CaptureFormat format);
// "<user folder>\SCREENSHOT\<product>_%04d.BMP" at the first free number from *counter;
// *counter becomes one more than the number used. 0 while another save runs.
HRESULT OD3D_SaveNumberedScreenshot(int32_t* counter);
// "<user folder>\SCREENSHOT\<name>"; E_FAIL for an empty name, during another save, or when
// the file exists.
HRESULT OD3D_SaveNamedScreenshot(const char* name);
// The screenshot folder with its final backslash, created when missing.
std::string ScreenshotFolder();

// Thin form under the name the photo mode uses.
inline HRESULT SaveFrameJpeg(const char* name) { return OD3D_SaveNamedScreenshot(name); }
