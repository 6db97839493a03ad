// Surface and texture utilities.
#include "lib/owinsys/app/d3dutil.h"

#include <cstdio>
#include <cstring>

#include "engine/gfx/graphics_device.h"
#include "lib/owinsys/app/config.h"
#include "lib/owinsys/app/d3d_system.h"
#include "lib/owinsys/app/d3dapp.h"
#include "lib/owinsys/app/dx_error.h"
#include "lib/owinsys/app/palette.h"
#include "lib/owinsys/file/file_status.h"
#include "lib/owinsys/system/path_routines.h"
#include "platform/fs/drives.h"
#include "platform/fs/file_ops.h"
#include "platform/gfx9/device.h"
#include "platform/gfx9/image_writer.h"

using gfx9::D3DLOCKED_RECT;
using gfx9::D3DSURFACE_DESC;
using gfx9::E_FAIL;

namespace {

// Pitch counts bytes, so the locked memory is addressed as bytes.
uint8_t* Bits(const D3DLOCKED_RECT& r) { return static_cast<uint8_t*>(r.pBits); }

// Each screenshot function has its own flag, so a numbered capture in progress does not refuse a
// named one.
bool g_numbered_busy = false;
bool g_named_busy = false;

// One lockable target: a surface, or level 0 of a texture.
struct Target {
  // One of the two pointers is set. The methods fall through to the texture when the surface is
  // null, so callers must rule out both being null first.
  IDirect3DSurface9* surface = nullptr;
  IDirect3DTexture9* texture = nullptr;
  HRESULT Desc(D3DSURFACE_DESC* d) const {
    return surface ? surface->GetDesc(d) : texture->GetLevelDesc(0, d);
  }
  HRESULT Lock(D3DLOCKED_RECT* r, const gfx9::RECT* rect, uint32_t flags) const {
    return surface ? surface->LockRect(r, rect, flags) : texture->LockRect(0, r, rect, flags);
  }
  HRESULT Unlock() const { return surface ? surface->UnlockRect() : texture->UnlockRect(0); }
};

// The destination is locked before the source is even described, so each later exit has to unlock
// it. ConvertRows gets both row counts, because the two heights may differ.
HRESULT CopyInto(const Target& dst, IDirect3DSurface9* src) {
  if (!src || (!dst.surface && !dst.texture)) return E_FAIL;
  D3DSURFACE_DESC dd{}, sd{};
  HRESULT hr = DxErrorLine("OD3D_CopyRect(dst->GetLevelDesc)", dst.Desc(&dd), kSrcD3dUtil, 60);
  if (hr < 0) return hr;
  D3DLOCKED_RECT dl{};
  hr = DxErrorLine("OD3D_CopyRect(dst->LockRect)", dst.Lock(&dl, nullptr, 0), kSrcD3dUtil, 62);
  if (hr < 0) return hr;
  hr = DxErrorLine(dst.surface ? "OD3D_CopyRect(src->GetDesc)" : "OD3D_CopyRect(src->GetLevelDesc)",
                   src->GetDesc(&sd), kSrcD3dUtil, 64);
  D3DLOCKED_RECT sl{};
  if (hr >= 0)
    hr = DxErrorLine("OD3D_CopyRect(src->LockRect)", src->LockRect(&sl, nullptr, 0), kSrcD3dUtil,
                     66);
  // Reached when describing or locking the source failed: the source is not locked at this point,
  // so only the destination is released.
  if (hr < 0) {
    dst.Unlock();
    return hr;
  }
  // A pair outside the six groups converts nothing and fails, so no caller takes the
  // untouched destination for a copy.
  bool supported = GroupOf(sd.Format) != PixelGroup::None && GroupOf(dd.Format) != PixelGroup::None;
  if (supported)
    ConvertRows(GroupOf(sd.Format), Bits(sl), sl.Pitch, sd.Height, GroupOf(dd.Format), Bits(dl),
                dl.Pitch, dd.Height);
  // Both locks are released before an unsupported pair is reported; returning earlier would leave
  // the two surfaces locked.
  DxErrorLine("OD3D_CopyRect(dst->UnlockRect)", dst.Unlock(), kSrcD3dUtil, 70);
  hr = DxErrorLine("OD3D_CopyRect(src->UnlockRect)", src->UnlockRect(), kSrcD3dUtil, 71);
  if (!supported) return DxErrorLine("OD3D_CopyRect()", gfx9::E_FAIL, kSrcD3dUtil, 73);
  return hr;
}

// The pitch counts bytes although the buffer is typed as 32-bit pixels: a tightly packed buffer
// 256 pixels wide needs 1024. The step text is only the log label for an unsupported format, which
// tells a surface call from a texture call.
HRESULT Copy32Into(const Target& t, const uint32_t* buffer, int32_t pitch, uint32_t rows,
                   const char* step) {
  if (!buffer || (!t.surface && !t.texture)) return E_FAIL;
  D3DSURFACE_DESC d{};
  HRESULT hr = DxErrorLine("OD3D_CopyRect32(GetLevelDesc)", t.Desc(&d), kSrcD3dUtil, 90);
  if (hr < 0) return hr;
  D3DLOCKED_RECT l{};
  hr = DxErrorLine("OD3D_CopyRect32(LockRect)", t.Lock(&l, nullptr, 0), kSrcD3dUtil, 93);
  if (hr < 0) return hr;
  PixelGroup g = GroupOf(d.Format);
  if (g == PixelGroup::None) {
    DxErrorLine(step, E_FAIL, kSrcD3dUtil, 97);
  } else {
    ConvertRows(PixelGroup::Argb32, reinterpret_cast<const uint8_t*>(buffer), pitch, rows, g,
                Bits(l), l.Pitch, d.Height);
  }
  return DxErrorLine("OD3D_CopyRect32(UnlockRect)", t.Unlock(), kSrcD3dUtil, 101);
}

// Width and rows describe the index picture, while the target's own height is passed separately.
// The palette must cover the index values used, since no size for it is passed along.
HRESULT Bits8Into(const Target& t, const uint8_t* indices, const uint32_t* palette, uint32_t width,
                  uint32_t rows) {
  if (!indices || !palette || (!t.surface && !t.texture)) return E_FAIL;
  D3DSURFACE_DESC d{};
  HRESULT hr = DxErrorLine("OD3D_CopyBits8(GetDesc)", t.Desc(&d), kSrcD3dUtil, 120);
  if (hr < 0) return hr;
  D3DLOCKED_RECT l{};
  hr = DxErrorLine("OD3D_CopyBits8(LockRect)", t.Lock(&l, nullptr, 0), kSrcD3dUtil, 123);
  if (hr < 0) return hr;
  OD3D_CopyPixel8(GroupOf(d.Format), indices, palette, width, rows, Bits(l), l.Pitch, d.Height);
  return DxErrorLine("OD3D_CopyBits8(UnlockRect)", t.Unlock(), kSrcD3dUtil, 127);
}

// The coordinates are checked against the real size before locking, so a bad point leaves nothing
// to unlock. On failure up to the lock, the colour keeps the value the caller put there.
HRESULT GetPixelFrom(const Target& t, int32_t x, int32_t y, uint32_t* colour) {
  D3DSURFACE_DESC d{};
  HRESULT hr = DxErrorLine("OD3D_GetPixelEx(GetDesc)", t.Desc(&d), kSrcD3dUtil, 200);
  if (hr < 0) return hr;
  if (x < 0 || uint32_t(x) >= d.Width)
    return DxErrorLine("OD3D_GetPixelEx(!invalid = x)", E_FAIL, kSrcD3dUtil, 203);
  if (y < 0 || uint32_t(y) >= d.Height)
    return DxErrorLine("OD3D_GetPixelEx(!invalid = y)", E_FAIL, kSrcD3dUtil, 205);
  // Locking just this pixel makes the returned pointer address it directly, so no row or column
  // offset is added. For x = 5 and y = 7 the rectangle is 5, 7, 6, 8, with the right and bottom
  // edges exclusive.
  gfx9::RECT one{x, y, x + 1, y + 1};
  D3DLOCKED_RECT l{};
  hr = DxErrorLine("OD3D_GetPixelEx(LockRect)", t.Lock(&l, &one, gfx9::D3DLOCK_READONLY),
                   kSrcD3dUtil, 208);
  if (hr < 0) return hr;
  *colour = OD3D_ReadPixel(Bits(l), d.Format, nullptr, 256);
  HRESULT unlock = t.Unlock();
  // An unlock failure is reported for a surface only; for a texture the result is that of the
  // lock.
  if (t.surface) return DxErrorLine("OD3D_GetPixelEx(UnlockRect)", unlock, kSrcD3dUtil, 212);
  return hr;
}

bool FileExists(const std::string& path) {
  CFileStatus status;
  return GetFileStatus(path, status) != 0;
}

}  // namespace

// The public overloads differ only in which Target pointer they fill; the null checks are made in
// the shared function.
HRESULT OD3D_CopyRect(IDirect3DSurface9* dest, IDirect3DSurface9* source) {
  return CopyInto({dest, nullptr}, source);
}
HRESULT OD3D_CopyRect(IDirect3DTexture9* dest, IDirect3DSurface9* source) {
  return CopyInto({nullptr, dest}, source);
}

HRESULT OD3D_CopyRect32(IDirect3DSurface9* target, const uint32_t* buffer, int32_t pitch,
                        uint32_t rows) {
  return Copy32Into({target, nullptr}, buffer, pitch, rows, "OD3D_CopyRect32()");
}
HRESULT OD3D_CopyRect32(IDirect3DTexture9* target, const uint32_t* buffer, int32_t pitch,
                        uint32_t rows) {
  return Copy32Into({nullptr, target}, buffer, pitch, rows, "OD3D_CopyRect32(texture)");
}
HRESULT OD3D_CopyBits8(IDirect3DSurface9* target, const uint8_t* indices, const uint32_t* palette,
                       uint32_t width, uint32_t rows) {
  return Bits8Into({target, nullptr}, indices, palette, width, rows);
}
HRESULT OD3D_CopyBits8(IDirect3DTexture9* target, const uint8_t* indices, const uint32_t* palette,
                       uint32_t width, uint32_t rows) {
  return Bits8Into({nullptr, target}, indices, palette, width, rows);
}

// Saves level 0 as tightly packed 32-bit pixels, one entry per pixel, in the layout OD3D_Restore
// reads. A 256x128 texture gives 32768 entries with rows of 1024 bytes.
HRESULT OD3D_Backup(IDirect3DTexture9* texture, std::vector<uint32_t>* buffer) {
  if (!texture || !buffer) return E_FAIL;
  D3DSURFACE_DESC d{};
  HRESULT hr = DxErrorLine("OD3D_Backup(GetDesc)", texture->GetLevelDesc(0, &d), kSrcD3dUtil, 140);
  if (hr < 0) return hr;
  PixelGroup g = GroupOf(d.Format);
  // An unsupported format fails without handing out an unfilled buffer.
  if (g == PixelGroup::None) return DxErrorLine("OD3D_Backup()", E_FAIL, kSrcD3dUtil, 144);
  D3DLOCKED_RECT l{};
  hr = DxErrorLine("OD3D_Backup(LockRect)", texture->LockRect(0, &l, nullptr, 0), kSrcD3dUtil, 146);
  if (hr < 0) return hr;
  // The buffer is resized only once the lock has succeeded, so the earlier failures leave the
  // caller's old contents in place.
  buffer->assign(size_t(d.Width) * d.Height, 0);
  ConvertRows(g, Bits(l), l.Pitch, d.Height, PixelGroup::Argb32,
              reinterpret_cast<uint8_t*>(buffer->data()), int32_t(d.Width * 4), d.Height);
  return DxErrorLine("OD3D_Backup(UnlockRect)", texture->UnlockRect(0), kSrcD3dUtil, 150);
}

// Width and height must be those of the saved picture, since they set the row length of the
// buffer. The new texture uses the default format, which may differ from the saved one's.
HRESULT OD3D_Restore(IDirect3DTexture9** texture, const std::vector<uint32_t>& buffer,
                     uint32_t width, uint32_t height) {
  // The product is computed in size_t, so large dimensions cannot wrap around in 32 bits and slip
  // past the size test.
  if (!texture || buffer.size() < size_t(width) * height) return E_FAIL;
  // The pointer already in *texture is not released here. Once creation succeeds, *texture holds
  // the new texture even if a later step fails, and the caller owns it.
  HRESULT hr = OD3D_CreateTexture(width, height, texture, D3DFORMAT::D3DFMT_UNKNOWN);
  if (hr < 0) return DxErrorLine("OD3D_Restore(OD3D_CreateTexture)", hr, kSrcD3dUtil, 160);
  D3DSURFACE_DESC d{};
  hr = DxErrorLine("OD3D_Restore(GetDesc)", (*texture)->GetLevelDesc(0, &d), kSrcD3dUtil, 162);
  if (hr < 0) return hr;
  PixelGroup g = GroupOf(d.Format);
  if (g == PixelGroup::None) return DxErrorLine("OD3D_Restore()", E_FAIL, kSrcD3dUtil, 165);
  D3DLOCKED_RECT l{};
  hr = DxErrorLine("OD3D_Restore(LockRect)", (*texture)->LockRect(0, &l, nullptr, 0), kSrcD3dUtil,
                   167);
  if (hr < 0) return hr;
  // The buffer is read with the texture's rows, but never past its own rows.
  ConvertRows(PixelGroup::Argb32, reinterpret_cast<const uint8_t*>(buffer.data()),
              int32_t(width * 4), height, g, Bits(l), l.Pitch, d.Height);
  return DxErrorLine("OD3D_Restore(UnlockRect)", (*texture)->UnlockRect(0), kSrcD3dUtil, 171);
}

// Runs over the whole surface in place. The caller's function is used only for the 32-bit ARGB
// group; surfaces of the other supported groups get OD3D_OpaquePixel instead.
HRESULT OD3D_PixelFunc(IDirect3DSurface9* surface, PixelFunction function) {
  if (!surface) return E_FAIL;
  D3DLOCKED_RECT l{};
  HRESULT hr =
      DxErrorLine("OD3D_PixelFunc(LockRect)", surface->LockRect(&l, nullptr, 0), kSrcD3dUtil, 180);
  if (hr < 0) return hr;
  D3DSURFACE_DESC d{};
  hr = DxErrorLine("OD3D_PixelFunc(GetDesc)", surface->GetDesc(&d), kSrcD3dUtil, 182);
  // The surface is already locked here, so it must be unlocked before leaving.
  if (hr < 0) {
    surface->UnlockRect();
    return hr;
  }
  PixelGroup g = GroupOf(d.Format);
  if (g == PixelGroup::None) {
    DxErrorLine("OD3D_PixelFunc()", E_FAIL, kSrcD3dUtil, 188);
  } else {
    ConvertInPlace(g, Bits(l), l.Pitch, d.Height,
                   g == PixelGroup::Argb32 ? function : OD3D_OpaquePixel);
  }
  return DxErrorLine("OD3D_PixelFunc(UnlockRect)", surface->UnlockRect(), kSrcD3dUtil, 192);
}

// The colour is set to a palette entry before the surface is checked, so a caller that ignores the
// result still reads a defined value. Only a null colour pointer returns without writing.
HRESULT OD3D_GetPixelEx(IDirect3DSurface9* surface, int32_t x, int32_t y, uint32_t* colour) {
  if (!colour) return E_FAIL;
  *colour = GetPaletteColor(37);
  if (!surface) return DxErrorLine("OD3D_GetPixelEx(!psurface)", E_FAIL, kSrcD3dUtil, 198);
  return GetPixelFrom({surface, nullptr}, x, y, colour);
}

// Reads level 0 of the texture, under the same rules as the surface overload.
HRESULT OD3D_GetPixelEx(IDirect3DTexture9* texture, int32_t x, int32_t y, uint32_t* colour) {
  if (!colour) return E_FAIL;
  *colour = GetPaletteColor(37);
  if (!texture) return DxErrorLine("OD3D_GetPixelEx(!ptexture)", E_FAIL, kSrcD3dUtil, 199);
  return GetPixelFrom({nullptr, texture}, x, y, colour);
}

HRESULT OD3D_SetColorBox(IDirect3DSurface9* target, uint32_t colour, int32_t x, int32_t y,
                         int32_t width, int32_t height) {
  if (!target) return E_FAIL;
  D3DSURFACE_DESC d{};
  HRESULT hr = DxErrorLine("OD3D_SetColorBox(GetDesc)", target->GetDesc(&d), kSrcD3dUtil, 220);
  if (hr < 0) return hr;
  // Only the box is locked, so the returned pointer is its top left corner and the loops below
  // count from 0 rather than from x and y.
  gfx9::RECT rect{x, y, x + width, y + height};
  D3DLOCKED_RECT l{};
  hr = DxErrorLine("OD3D_SetColorBox(LockRect)", target->LockRect(&l, &rect, 0), kSrcD3dUtil, 223);
  if (hr < 0) return hr;
  PixelGroup g = GroupOf(d.Format);
  // Zero bytes per pixel means a format that cannot be written: the loops are skipped and the
  // surface is just unlocked. Otherwise rows step by the surface's pitch, not the box's width:
  // with 2 bytes per pixel and a pitch of 512, row 3, column 4 lies at 3 * 512 + 4 * 2 = 1544.
  uint32_t b = BytesPerPixel(g);
  if (b)
    for (int32_t r = 0; r < height; ++r)
      for (int32_t c = 0; c < width; ++c)
        EncodePixel(g, colour, Bits(l) + size_t(r) * size_t(l.Pitch) + size_t(c) * b);
  return DxErrorLine("OD3D_SetColorBox(UnlockRect)", target->UnlockRect(), kSrcD3dUtil, 229);
}

// Clears whole rows by pitch, so padding at the end of each row is zeroed too.
HRESULT OD3D_Zeromemory(IDirect3DSurface9* target) {
  if (!target) return E_FAIL;
  D3DLOCKED_RECT l{};
  HRESULT hr = target->LockRect(&l, nullptr, 0);
  if (hr < 0) return hr;
  D3DSURFACE_DESC d{};
  hr = DxErrorLine("OD3D_Zeromemory(GetLevelDesc)", target->GetDesc(&d), kSrcD3dUtil, 240);
  if (hr >= 0) std::memset(l.pBits, 0, size_t(d.Height) * size_t(l.Pitch));
  HRESULT unlock =
      DxErrorLine("OD3D_Zeromemory(UnlockRect)", target->UnlockRect(), kSrcD3dUtil, 242);
  // The earlier error wins over the unlock result, so a failed description is not hidden by a
  // successful unlock.
  return hr < 0 ? hr : unlock;
}

// Read from the configuration at each call, so a changed setting affects the surfaces and textures
// created afterwards.
D3DFORMAT OD3D_GetDefaultFormat() { return od3d_config::Instance().texture_format; }

// Passing D3DFMT_UNKNOWN asks for the default format. A scratch surface can be locked but not used
// for rendering, which suits pixel work; the caller releases it.
HRESULT OD3D_CreateSurface(uint32_t width, uint32_t height, IDirect3DSurface9** surface,
                           D3DFORMAT format) {
  gfx9::IDirect3DDevice9* device = CurrentD3DDevice();
  if (!device || !surface) return E_FAIL;
  if (format == D3DFORMAT::D3DFMT_UNKNOWN) format = OD3D_GetDefaultFormat();
  return DxErrorLine("OD3D_CreateSurface",
                     device->CreateOffscreenPlainSurface(
                         width, height, format, gfx9::D3DPOOL::D3DPOOL_SCRATCH, surface, nullptr),
                     kSrcD3dUtil, 260);
}

// Each side is rounded up to a power of two, so 640x480 becomes 1024x512. Code that fills the
// texture must take the real size from GetLevelDesc. It has one mip level, and the managed pool
// lets it survive a device reset.
HRESULT OD3D_CreateTexture(uint32_t width, uint32_t height, IDirect3DTexture9** texture,
                           D3DFORMAT format) {
  gfx9::IDirect3DDevice9* device = CurrentD3DDevice();
  if (!device || !texture) return E_FAIL;
  if (format == D3DFORMAT::D3DFMT_UNKNOWN) format = OD3D_GetDefaultFormat();
  return DxErrorLine(
      "OD3D_CreateTexture",
      device->CreateTexture(RoundUpToPowerOfTwo(width), RoundUpToPowerOfTwo(height), 1, 0, format,
                            gfx9::D3DPOOL::D3DPOOL_MANAGED, texture, nullptr),
      kSrcD3dUtil, 270);
}

// ---- Screenshots ---------------------------------------------------------------------------

HRESULT SaveScreenCapture(const std::string& path, CaptureFormat format) {
  // Needs a live device, since the picture is read from its back buffer. The path is converted
  // before the buffer is fetched, so a bad path leaves no reference to give back.
  gfx9::IDirect3DDevice9* device = CurrentD3DDevice();
  if (!device) return E_FAIL;
  std::string native;
  if (plat::fs::ToNativePath(path, &native) != plat::fs::SysError::Success) return E_FAIL;
  gfx9::IDirect3DSurface9* back = nullptr;
  HRESULT hr =
      device->GetBackBuffer(0, 0, gfx9::D3DBACKBUFFER_TYPE::D3DBACKBUFFER_TYPE_MONO, &back);
  // A success code with a null buffer is also treated as failure, so the save below has a surface
  // to read.
  if (hr < 0 || !back) return hr < 0 ? hr : E_FAIL;
  hr = gfx9::D3DXSaveSurfaceToFileA(native.c_str(),
                                    format == CaptureFormat::Bmp
                                        ? gfx9::D3DXIMAGE_FILEFORMAT::D3DXIFF_BMP
                                        : gfx9::D3DXIMAGE_FILEFORMAT::D3DXIFF_JPG,
                                    back, nullptr, nullptr);
  // GetBackBuffer added a reference. Keeping it would make a later device reset fail, so it is
  // given back whether or not the save worked.
  back->Release();
  return hr;
}

// Returns the folder with its trailing separator, ready for a file name to be appended. The folder
// is created at each call and the result ignored, since it usually exists already.
std::string ScreenshotFolder() {
  std::string folder;
  if (od3d_app* app = od3d_app::GetInstance()) app->GetUserFolder(folder);
  AppendPathSeparator(folder);
  folder += "SCREENSHOT/";
  ToBackslashPath(folder);
  // The last character is the separator, which is cut off for the creation call but kept in the
  // returned text.
  plat::fs::CreateDirectory(folder.substr(0, folder.size() - 1));
  return folder;
}

HRESULT OD3D_SaveNumberedScreenshot(int32_t* counter) {
  // A call made while another is running, or without a counter, returns 0 and saves nothing, so 0
  // alone does not prove that a file was written.
  if (g_numbered_busy || !counter) return 0;
  g_numbered_busy = true;
  std::string folder = ScreenshotFolder();
  od3d_app* app = od3d_app::GetInstance();
  std::string product = app ? app->GetProductFolderName() : "";
  std::string path;
  int32_t n = *counter;
  do {
    char name[32];
    // Four digits is a minimum width, not a limit: 7 gives "_0007.BMP" and 12345 gives
    // "_12345.BMP". Any 32-bit number fits in the 32 characters.
    std::snprintf(name, sizeof name, "_%04d.BMP", n);
    path = folder + product + name;
    if (path.size() > 260) path.resize(260);
    // Advanced before the existence test, so the counter ends one past the number used. Starting
    // at 3 with _0003 taken and _0004 free, the picture is saved as _0004 and the counter becomes
    // 5.
    ++n;
  } while (FileExists(path));
  *counter = n;
  HRESULT hr = SaveScreenCapture(path, CaptureFormat::Bmp);
  g_numbered_busy = false;
  return hr;
}

// Unlike the numbered form, this fails when busy and refuses to overwrite an existing file. The
// data is JPEG whatever extension the name carries, because nothing is appended to it.
HRESULT OD3D_SaveNamedScreenshot(const char* name) {
  if (!name || !*name || g_named_busy) return E_FAIL;
  g_named_busy = true;
  std::string path = ScreenshotFolder() + name;
  // The folder is already converted; this second pass covers slashes inside the given name.
  ToBackslashPath(path);
  HRESULT hr = FileExists(path) ? E_FAIL : SaveScreenCapture(path, CaptureFormat::Jpeg);
  // There is no early return between setting and clearing the flag; one added there would block
  // named screenshots from then on.
  g_named_busy = false;
  return hr;
}

// ---- Vertex buffers ------------------------------------------------------------------------

HRESULT OD3D_CreateVertex(uint32_t length, uint32_t, uint32_t fvf,
                          IDirect3DVertexBuffer9** buffer) {
  // The length is in bytes, and the unnamed second parameter has no effect. The managed pool keeps
  // the contents across a device reset.
  gfx9::IDirect3DDevice9* device = CurrentD3DDevice();
  if (!device || !buffer) return DxErrorLine("OD3D_CreateVertex", E_FAIL, kSrcD3dUtil, 300);
  return DxErrorLine(
      "OD3D_CreateVertex",
      device->CreateVertexBuffer(length, 0, fvf, gfx9::D3DPOOL::D3DPOOL_MANAGED, buffer, nullptr),
      kSrcD3dUtil, 302);
}

// Offset 0 and size 0 lock the whole buffer. It stays locked on return, so the caller must unlock
// it before drawing from it.
HRESULT OD3D_VertexLock(IDirect3DVertexBuffer9* buffer, void** data) {
  if (!buffer) return DxErrorLine("OD3D_VertexLock", E_FAIL, kSrcD3dUtil, 308);
  return DxErrorLine("OD3D_VertexLock", buffer->Lock(0, 0, data, 0), kSrcD3dUtil, 309);
}

// ---- Device cursor -------------------------------------------------------------------------

namespace {

// The signs are checked first, because a negative side converted to size_t would turn into a huge
// number. The pixel count must match exactly, which is what lets the copy loops index without
// further checks.
bool HoldsItsPixels(const CursorBitmap& b) {
  return b.width > 0 && b.height > 0 && b.pixels.size() == size_t(b.width) * size_t(b.height);
}

}  // namespace

// A colour cursor needs a mask of the same size as its image. A monochrome cursor has only the
// mask, with the AND half above the image half, so a 32x64 mask describes a 32x32 picture. On
// failure the two outputs are not written.
bool CursorPictureSize(const CursorImage& cursor, int32_t* width, int32_t* height) {
  if (!HoldsItsPixels(cursor.mask)) return false;
  // Any trace of a colour bitmap, pixels or just a dimension, makes the cursor count as colour. A
  // half-filled one is then refused below instead of being read as monochrome at half height.
  const bool colour =
      !cursor.colour.pixels.empty() || cursor.colour.width != 0 || cursor.colour.height != 0;
  if (colour && (!HoldsItsPixels(cursor.colour) || cursor.colour.width != cursor.mask.width ||
                 cursor.colour.height != cursor.mask.height))
    return false;
  *width = cursor.mask.width;
  *height = colour ? cursor.mask.height : cursor.mask.height / 2;
  return true;
}

// Writes nothing if the bitmaps are inconsistent. The destination must hold the height
// CursorPictureSize reports, with a pitch in bytes of at least four per pixel.
void CopyCursorPixels(const CursorImage& cursor, uint8_t* bits, int32_t pitch) {
  int32_t width = 0;
  int32_t height = 0;
  if (!bits || !CursorPictureSize(cursor, &width, &height)) return;
  // Testing the pixels alone is enough here, because CursorPictureSize has already refused a
  // colour bitmap that has dimensions but no pixels.
  const bool colour = !cursor.colour.pixels.empty();
  for (int32_t y = 0; y < height; ++y) {
    // Monochrome: the AND mask is row y of the top half, the image row y of the bottom half.
    const uint32_t* image = colour ? &cursor.colour.pixels[size_t(y) * size_t(width)]
                                   : &cursor.mask.pixels[size_t(height + y) * size_t(width)];
    const uint32_t* mask = &cursor.mask.pixels[size_t(y) * size_t(width)];
    // The pitch is added to the byte pointer before the cast, since a locked surface may pad its
    // rows.
    auto* out = reinterpret_cast<uint32_t*>(bits + ptrdiff_t(y) * pitch);
    // A clear mask gives the image colour made fully opaque, so 0x00FF8000 becomes 0xFFFF8000. A
    // set mask gives 0, fully transparent, and the image's own alpha is not used.
    for (int32_t x = 0; x < width; ++x) out[x] = mask[x] == 0 ? (image[x] | 0xFF000000u) : 0u;
  }
}

// Builds a temporary surface from the cursor image and hands it to the device. It does not make
// the cursor visible; SetCursorMode calls ShowCursor after it.
HRESULT D3DUtil_SetDeviceCursor(IDirect3DDevice9* device, const CursorImage* cursor) {
  if (!cursor || !device) return DxErrorLine("GetIconInfo(FAIL)", E_FAIL, kSrcD3dUtil, 330);
  int32_t width = 0;
  int32_t height = 0;
  if (!CursorPictureSize(*cursor, &width, &height))
    return DxErrorLine("GetObject ", E_FAIL, kSrcD3dUtil, 334);
  // Direct3D 9 takes cursor pictures only as A8R8G8B8, so the format is fixed here instead of
  // coming from OD3D_GetDefaultFormat.
  IDirect3DSurface9* surface = nullptr;
  HRESULT hr = DxErrorLine("OD3D_CreateSurface",
                           device->CreateOffscreenPlainSurface(
                               uint32_t(width), uint32_t(height), D3DFORMAT::D3DFMT_A8R8G8B8,
                               gfx9::D3DPOOL::D3DPOOL_SCRATCH, &surface, nullptr),
                           kSrcD3dUtil, 340);
  if (hr < 0) return DxErrorLine("OD3D_CreateSurface ", hr, kSrcD3dUtil, 341);
  D3DLOCKED_RECT l{};
  hr = DxErrorLine("LockRect ", surface->LockRect(&l, nullptr, 0), kSrcD3dUtil, 344);
  // The surface is unlocked before the device reads it below, and a failed unlock skips that step.
  if (hr >= 0) {
    CopyCursorPixels(*cursor, Bits(l), l.Pitch);
    hr = DxErrorLine("UnlockRect ", surface->UnlockRect(), kSrcD3dUtil, 347);
  }
  if (hr >= 0)
    hr = DxErrorLine("SetCursorProperties ",
                     device->SetCursorProperties(cursor->hotX, cursor->hotY, surface), kSrcD3dUtil,
                     350);
  // Reached by each path after creation, including failed ones. The device copies the picture in
  // SetCursorProperties, so the surface is not needed afterwards.
  surface->Release();
  return DxErrorLine("D3DUtil_SetDeviceCursor ", hr, kSrcD3dUtil, 353);
}
