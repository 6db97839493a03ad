// Surface to BMP and JPEG files.
#include "platform/gfx9/image_writer.h"
#include "platform/little_endian.h"

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <jpeglib.h>
#include <unistd.h>

#include "platform/fs/atomic_write.h"
#include "platform/gfx9/device.h"
#include "platform/gfx9/format.h"
#include "platform/gfx9/pixel_codec.h"

namespace gfx9 {
namespace {

// Saves a rectangle of a Direct3D 9 surface as a new BMP or JPEG file. D3DXSaveSurfaceToFileA
// checks its arguments, ReadImage turns the pixels into tightly packed RGB rows with the top row
// first, one of the two encoders builds the whole file in memory, and WriteNew stores it. Nothing
// reaches the disk until reading and encoding have succeeded. The constant is the JPEG quality on
// libjpeg's scale of 0 to 100.
constexpr int kJpegQuality = 90;

// Decodes one pixel of a colour format into red, green, blue; false for other formats.
bool DecodeRgb(D3DFORMAT format, const uint8_t* p, uint8_t* rgb) {
  D3DCOLOR color;
  if (!DecodeColor(format, p, ChannelWidening::kReplicate, &color)) return false;
  // D3DCOLOR packs alpha, red, green and blue from the high byte down, so 0xFF102030 gives 0x10,
  // 0x20, 0x30; the alpha is dropped.
  rgb[0] = static_cast<uint8_t>(color >> 16);
  rgb[1] = static_cast<uint8_t>(color >> 8);
  rgb[2] = static_cast<uint8_t>(color);
  return true;
}

// The manager must stay the first member: libjpeg knows only its address, and OnJpegError casts
// that back to the whole struct.
struct JpegError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

// libjpeg requires that error_exit does not return. The jump goes back to the setjmp in
// EncodeJpeg, replacing the library's default of ending the process.
void OnJpegError(j_common_ptr info) {
  auto* error = reinterpret_cast<JpegError*>(info->err);
  std::longjmp(error->jump, 1);
}

// Reads a surface (through a system-memory copy when it cannot be locked) into RGB rows.
HRESULT ReadImage(IDirect3DSurface9* surface, const RECT& rect, RgbImage* image) {
  const D3DSURFACE_DESC& desc = surface->Desc();
  IDirect3DSurface9* source = surface;
  IDirect3DSurface9* copy = nullptr;
  if (!surface->Lockable()) {
    IDirect3DDevice9* device = surface->OwnerDevice();
    if (!device) return D3DERR_INVALIDCALL;
    // GetRenderTargetData needs a system-memory target of the same size and format, so the whole
    // surface is copied even when the rectangle is small.
    HRESULT result = device->CreateOffscreenPlainSurface(
        desc.Width, desc.Height, desc.Format, D3DPOOL::D3DPOOL_SYSTEMMEM, &copy, nullptr);
    if (FAILED(result)) return result;
    result = device->GetRenderTargetData(surface, copy);
    if (FAILED(result)) {
      copy->Release();
      return result;
    }
    source = copy;
  }
  D3DLOCKED_RECT locked;
  // With a rectangle given, pBits points at its top left pixel, so the loops below count from 0
  // and not from rect.left and rect.top.
  HRESULT result = source->LockRect(&locked, &rect, D3DLOCK_READONLY);
  if (SUCCEEDED(result)) {
    const uint32_t bytes = GetFormatInfo(desc.Format).bytes;
    image->width = static_cast<uint32_t>(rect.right - rect.left);
    image->height = static_cast<uint32_t>(rect.bottom - rect.top);
    image->rgb.assign(static_cast<size_t>(image->width) * image->height * 3, 0);
    for (uint32_t y = 0; y < image->height && SUCCEEDED(result); ++y) {
      // Rows are Pitch bytes apart, which can be more than width times bytes per pixel.
      const auto* row = static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch;
      for (uint32_t x = 0; x < image->width; ++x) {
        if (!DecodeRgb(desc.Format, row + x * bytes,
                       &image->rgb[(static_cast<size_t>(y) * image->width + x) * 3])) {
          // The break leaves only the inner loop; the failed result then ends the outer one, and
          // the unlock below still runs.
          result = D3DERR_INVALIDCALL;
          break;
        }
      }
    }
    source->UnlockRect();
  }
  if (copy) copy->Release();
  return result;
}

// Writes the bytes whole through the shared atomic writer, linked into place only where no
// file is, so an existing file is never replaced.
HRESULT WriteNew(const std::string& path, const std::vector<uint8_t>& bytes) {
  plat::fs::AtomicWriteOptions options;
  options.replace = false;
  return plat::fs::WriteNativeFileAtomic(path, bytes.data(), bytes.size(), options) == 0 ? D3D_OK
                                                                                         : E_FAIL;
}

}  // namespace

std::vector<uint8_t> EncodeBmp(const RgbImage& image) {
  // BMP rows are padded to a multiple of four bytes: width 5 gives 15 bytes, (15 + 3) & ~3 = 16,
  // so one zero byte follows.
  const uint32_t row = (image.width * 3 + 3) & ~3u;
  const uint32_t data = row * image.height;
  std::vector<uint8_t> out;
  out.reserve(54 + data);
  out.push_back('B');
  out.push_back('M');
  plat::AppendLe32(out, 54 + data);  // file size
  plat::AppendLe32(out, 0);          // reserved
  plat::AppendLe32(out, 54);         // offset of the pixels
  plat::AppendLe32(out, 40);         // info header size
  plat::AppendLe32(out, image.width);
  plat::AppendLe32(out, image.height);  // positive: bottom row first
  plat::AppendLe16(out, 1);             // planes
  plat::AppendLe16(out, 24);            // bits per pixel
  plat::AppendLe32(out, 0);             // no compression
  plat::AppendLe32(out, data);
  plat::AppendLe32(out, 0);  // horizontal resolution
  plat::AppendLe32(out, 0);  // vertical resolution
  plat::AppendLe32(out, 0);  // palette colours
  plat::AppendLe32(out, 0);  // important colours
  // Testing before the decrement lets the unsigned counter run from height - 1 down to 0 and stop
  // there.
  for (uint32_t y = image.height; y-- > 0;) {
    const uint8_t* src = &image.rgb[static_cast<size_t>(y) * image.width * 3];
    for (uint32_t x = 0; x < image.width; ++x) {
      out.push_back(src[3 * x + 2]);
      out.push_back(src[3 * x + 1]);
      out.push_back(src[3 * x]);
    }
    for (uint32_t pad = image.width * 3; pad < row; ++pad) out.push_back(0);
  }
  return out;
}

std::vector<uint8_t> EncodeJpeg(const RgbImage& image, int quality) {
  jpeg_compress_struct info{};
  JpegError error{};
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = OnJpegError;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  if (setjmp(error.jump)) {
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return {};
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = image.width;
  info.image_height = image.height;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // The defaults depend on in_color_space, so it is set first; quality and sampling factors come
  // after, or they would be overwritten.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  // Equal factors keep colour at full resolution, where the defaults would halve it in both
  // directions.
  for (int i = 0; i < info.num_components; ++i) {
    info.comp_info[i].h_samp_factor = 1;
    info.comp_info[i].v_samp_factor = 1;
  }
  jpeg_start_compress(&info, TRUE);
  // jpeg_write_scanlines advances next_scanline, which is what ends this loop.
  while (info.next_scanline < info.image_height) {
    auto* row =
        const_cast<JSAMPLE*>(&image.rgb[static_cast<size_t>(info.next_scanline) * image.width * 3]);
    jpeg_write_scanlines(&info, &row, 1);
  }
  // Finishing flushes the last data and sets buffer and size, so the copy below must wait for it.
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::vector<uint8_t> out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

HRESULT D3DXSaveSurfaceToFileA(const char* path, D3DXIMAGE_FILEFORMAT format,
                               IDirect3DSurface9* surface, const void* /*palette*/,
                               const RECT* rect) {
  if (!path || !*path || !surface) return D3DERR_INVALIDCALL;
  const D3DSURFACE_DESC& desc = surface->Desc();
  const RECT area =
      rect ? *rect
           : RECT{0, 0, static_cast<int32_t>(desc.Width), static_cast<int32_t>(desc.Height)};
  // Right and bottom are exclusive: on a surface 640 wide, 640 passes and 641 fails. The earlier
  // tests make both positive, so the casts to UINT cannot wrap.
  if (area.left < 0 || area.top < 0 || area.right <= area.left || area.bottom <= area.top ||
      static_cast<UINT>(area.right) > desc.Width || static_cast<UINT>(area.bottom) > desc.Height) {
    return D3DERR_INVALIDCALL;
  }
  // Spares the reading and encoding when the name is taken; WriteNew still refuses a file that
  // appears in the meantime.
  if (access(path, F_OK) == 0) return E_FAIL;
  RgbImage image;
  const HRESULT result = ReadImage(surface, area, &image);
  if (FAILED(result)) return result;
  std::vector<uint8_t> bytes = format == D3DXIMAGE_FILEFORMAT::D3DXIFF_BMP
                                   ? EncodeBmp(image)
                                   : EncodeJpeg(image, kJpegQuality);
  if (bytes.empty()) return E_FAIL;
  return WriteNew(path, bytes);
}

}  // namespace gfx9
