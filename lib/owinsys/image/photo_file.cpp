// Reading photo files.
#include "lib/owinsys/image/photo_file.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

#include "lib/owinsys/file/file_object.h"
#include "lib/owinsys/image/dib_bitmap.h"

namespace {

// Stays below the int32_t limit, so the size casts in ReadPhotoBytes lose nothing: 256 << 20 is
// 268,435,456.
constexpr int64_t kPhotoMaxFileBytes = int64_t{256} << 20;

// The sides are tested before the product, and 64-bit parameters keep it from overflowing. 16384 x
// 4096 gives exactly 67,108,864 pixels and passes; 16384 x 4097 is refused although both sides
// fit.
bool PhotoSizeFits(int64_t width, int64_t height) {
  return width > 0 && height > 0 && width <= kPhotoMaxSide && height <= kPhotoMaxSide &&
         width * height <= kPhotoMaxPixels;
}

bool ReadPhotoBytes(const std::string& path, std::vector<uint8_t>& bytes) {
  CFileObject file;
  if (!file.Open(path, file_open_mode::kRead)) return false;
  const int64_t size = file.GetSize();
  if (size <= 0 || size > kPhotoMaxFileBytes) return false;
  bytes.resize(static_cast<size_t>(size));
  return file.Read(bytes.data(), static_cast<int32_t>(size)) == static_cast<int32_t>(size);
}

// Goes back to the path, since DibBitmap loads from a file and not from the bytes already read.
// Rows are copied without their padding: a width of 5 takes 15 bytes from each 16-byte stored row.
PhotoError LoadPhotoBmp(const std::string& path, PhotoPixels& out) {
  DibBitmap bitmap;
  if (!bitmap.LoadBmp(path)) return PhotoError::kUnreadable;
  if (bitmap.BitCount() != 24) return PhotoError::kDepth;
  if (!PhotoSizeFits(bitmap.Width(), bitmap.Height())) return PhotoError::kSize;
  out.width = bitmap.Width();
  out.height = bitmap.Height();
  const size_t row = size_t(out.width) * 3;
  out.bgr.resize(row * size_t(out.height));
  // DIB rows are stored bottom-up.
  for (int32_t y = 0; y < out.height; ++y) {
    const uint8_t* source = bitmap.Bits() + size_t(out.height - 1 - y) * bitmap.RowStride();
    std::memcpy(out.bgr.data() + size_t(y) * row, source, row);
  }
  return PhotoError::kNone;
}

// manager must stay the first member: OnPhotoJpegError casts the jpeg_error_mgr pointer it gets to
// this struct.
struct PhotoJpegError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

// libjpeg requires that error_exit does not return, so a decoding error leaves through the jump.
void OnPhotoJpegError(j_common_ptr info) {
  std::longjmp(reinterpret_cast<PhotoJpegError*>(info->err)->jump, 1);
}

void KeepPhotoJpegQuiet(j_common_ptr) {}

// Kept apart from objects with destructors: the error exit jumps back here.
PhotoError DecodePhotoJpeg(const std::vector<uint8_t>& bytes, PhotoPixels& out) {
  jpeg_decompress_struct info{};
  PhotoJpegError error{};
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = OnPhotoJpegError;
  error.manager.output_message = KeepPhotoJpegQuiet;
  // Armed before the decompressor is created, so that an error from jpeg_create_decompress onwards
  // lands here and what libjpeg allocated is released.
  if (setjmp(error.jump) != 0) {
    jpeg_destroy_decompress(&info);
    return PhotoError::kUnreadable;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
    jpeg_destroy_decompress(&info);
    return PhotoError::kUnreadable;
  }
  if (info.num_components != 3) {
    jpeg_destroy_decompress(&info);
    return PhotoError::kDepth;
  }
  // Judged from the header alone, before memory for the rows is taken.
  if (!PhotoSizeFits(info.image_width, info.image_height)) {
    jpeg_destroy_decompress(&info);
    return PhotoError::kSize;
  }
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  out.width = static_cast<int32_t>(info.output_width);
  out.height = static_cast<int32_t>(info.output_height);
  const size_t row = size_t(out.width) * 3;
  out.bgr.resize(row * size_t(out.height));
  while (info.output_scanline < info.output_height) {
    JSAMPROW line = out.bgr.data() + size_t(info.output_scanline) * row;
    jpeg_read_scanlines(&info, &line, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  // libjpeg delivered red, green, blue; exchanging the outer bytes of each triple gives the
  // blue-first order of PhotoPixels.
  for (size_t p = 0; p < out.bgr.size(); p += 3) std::swap(out.bgr[p], out.bgr[p + 2]);
  return PhotoError::kNone;
}

}  // namespace

PhotoError LoadPhotoFile(const std::string& path, PhotoPixels& out) {
  out = {};
  std::vector<uint8_t> bytes;
  if (!ReadPhotoBytes(path, bytes)) return PhotoError::kUnreadable;
  PhotoError result = PhotoError::kKind;
  if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') {
    result = LoadPhotoBmp(path, out);
  } else if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
    result = DecodePhotoJpeg(bytes, out);
  }
  // The JPEG decoder may already have set the size and allocated rows when it failed.
  if (result != PhotoError::kNone) out = {};
  return result;
}
