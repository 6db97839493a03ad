// CPU pixel work of the recording backend.
#include "platform/gfx9/recording_backend.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gfx9/format.h"
#include "platform/gfx9/pixel_codec.h"
#include "platform/gfx9/resources.h"

namespace gfx9 {
namespace {

bool Intersect(RECT& r, const RECT& with) {
  r.left = std::max(r.left, with.left);
  r.top = std::max(r.top, with.top);
  r.right = std::min(r.right, with.right);
  r.bottom = std::min(r.bottom, with.bottom);
  return r.right > r.left && r.bottom > r.top;
}

void FillRect(IDirect3DSurface9& surface, const RECT& rect, const uint8_t* pixel, uint32_t size) {
  // The first row is filled pixel by pixel, the others are copies of it.
  uint8_t* memory = surface.Memory();
  const size_t row_bytes = static_cast<size_t>(rect.right - rect.left) * size;
  uint8_t* first = memory + static_cast<size_t>(rect.top) * surface.Pitch() +
                   static_cast<size_t>(rect.left) * size;
  for (size_t x = 0; x < row_bytes; x += size) std::memcpy(first + x, pixel, size);
  for (int32_t y = rect.top + 1; y < rect.bottom; ++y) {
    std::memcpy(first + static_cast<size_t>(y - rect.top) * surface.Pitch(), first, row_bytes);
  }
}

RECT SurfaceRect(const IDirect3DSurface9& surface) {
  return RECT{0, 0, static_cast<int32_t>(surface.Desc().Width),
              static_cast<int32_t>(surface.Desc().Height)};
}

}  // namespace

bool RecordingBackend::CreateSurface(IDirect3DSurface9& surface) {
  return !IsBlockFormat(surface.Desc().Format);
}

bool RecordingBackend::CreateTexture(IDirect3DBaseTexture9&) { return true; }

bool RecordingBackend::Clear(const DeviceState& state, DWORD count, const D3DRECT* rects,
                             DWORD flags, D3DCOLOR color, float z, DWORD stencil) {
  if (pixel_work_skipped_) return false;
  std::vector<RECT> parts;
  const RectSet areas = state.ClearAreas();
  for (const RECT& area : areas.Rects()) {
    if (count == 0) {
      parts.push_back(area);
      continue;
    }
    for (DWORD i = 0; i < count; ++i) {
      RECT r{rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2};
      if (Intersect(r, area)) parts.push_back(r);
    }
  }
  uint8_t pixel[16];
  auto clear = [&](IDirect3DSurface9& surface, uint32_t size) {
    for (RECT r : parts) {
      if (Intersect(r, SurfaceRect(surface))) FillRect(surface, r, pixel, size);
    }
  };
  if (flags & D3DCLEAR_TARGET) {
    for (IDirect3DSurface9* target : state.render_targets) {
      if (!target) continue;
      const uint32_t size = EncodeColor(target->Desc().Format, color, pixel);
      if (size) clear(*target, size);
    }
  }
  if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && state.depth_stencil) {
    // The CPU copy keeps depth and stencil together; a partial clear keeps the other part.
    IDirect3DSurface9& depth = *state.depth_stencil;
    const uint32_t size = EncodeDepthStencil(depth.Desc().Format, z, stencil, pixel);
    if (size == 4 &&
        (flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) != (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) {
      const uint32_t keep = (flags & D3DCLEAR_ZBUFFER) ? 0x000000FFu : 0xFFFFFF00u;
      uint32_t value;
      std::memcpy(&value, pixel, 4);
      // Row by row through a word buffer: the map clears a full-screen depth every frame.
      std::vector<uint32_t> words;
      for (RECT r : parts) {
        if (!Intersect(r, SurfaceRect(depth))) continue;
        const size_t width = static_cast<size_t>(r.right - r.left);
        words.resize(width);
        for (int32_t y = r.top; y < r.bottom; ++y) {
          uint8_t* row = depth.Memory() + static_cast<size_t>(y) * depth.Pitch() +
                         static_cast<size_t>(r.left) * 4;
          std::memcpy(words.data(), row, width * 4);
          for (uint32_t& word : words) word = (word & keep) | (value & ~keep);
          std::memcpy(row, words.data(), width * 4);
        }
      }
    } else if (size) {
      clear(depth, size);
    }
  }
  return true;
}

bool RecordingBackend::ReadSurface(IDirect3DSurface9& source, IDirect3DSurface9& dest) {
  const size_t rows = RowCount(source.Desc().Format, source.Desc().Height);
  const size_t row_bytes = RowPitch(source.Desc().Format, source.Desc().Width);
  const uint8_t* from = source.Memory();
  uint8_t* to = dest.Memory();
  for (size_t y = 0; y < rows; ++y) {
    std::memcpy(to + y * dest.Pitch(), from + y * source.Pitch(), row_bytes);
  }
  return true;
}

bool RecordingBackend::StretchRect(IDirect3DSurface9& source, const RECT& source_rect,
                                   IDirect3DSurface9& dest, const RECT& dest_rect,
                                   D3DTEXTUREFILTERTYPE /*filter*/) {
  // The CPU copy samples the nearest source pixel for both filters.
  if (source.Desc().Format != dest.Desc().Format || IsBlockFormat(source.Desc().Format)) {
    return false;
  }
  const uint32_t size = GetFormatInfo(source.Desc().Format).bytes;
  const int64_t sw = source_rect.right - source_rect.left;
  const int64_t sh = source_rect.bottom - source_rect.top;
  const int64_t dw = dest_rect.right - dest_rect.left;
  const int64_t dh = dest_rect.bottom - dest_rect.top;
  if (dw <= 0 || dh <= 0 || pixel_work_skipped_) return true;
  const uint8_t* from = source.Memory();
  uint8_t* to = dest.Memory();
  const size_t row_bytes = static_cast<size_t>(dw) * size;
  // The source column of each destination column, as a byte offset in its row; a copy of the
  // same width takes whole rows (the present and the post effects copy the screen each frame).
  std::vector<size_t> columns;
  if (sw != dw) {
    columns.resize(static_cast<size_t>(dw));
    for (int64_t x = 0; x < dw; ++x)
      columns[static_cast<size_t>(x)] =
          static_cast<size_t>(source_rect.left + (2 * x + 1) * sw / (2 * dw)) * size;
  }
  for (int64_t y = 0; y < dh; ++y) {
    const int64_t sy = source_rect.top + (2 * y + 1) * sh / (2 * dh);
    uint8_t* row = to + static_cast<size_t>(dest_rect.top + y) * dest.Pitch() +
                   static_cast<size_t>(dest_rect.left) * size;
    const uint8_t* source_row = from + static_cast<size_t>(sy) * source.Pitch();
    if (columns.empty()) {
      // The device refuses a copy within one surface, so the rows never overlap: memcpy, which
      // the address sanitizer's runtime does not replace with its byte-by-byte memmove.
      std::memcpy(row, source_row + static_cast<size_t>(source_rect.left) * size, row_bytes);
      continue;
    }
    for (size_t x = 0; x < columns.size(); ++x)
      std::memcpy(row + x * size, source_row + columns[x], size);
  }
  return true;
}

bool RecordingBackend::ColorFill(IDirect3DSurface9& surface, const RECT& rect, D3DCOLOR color) {
  uint8_t pixel[16];
  const uint32_t size = EncodeColor(surface.Desc().Format, color, pixel);
  if (!size) return false;
  if (pixel_work_skipped_) return true;
  FillRect(surface, rect, pixel, size);
  return true;
}

}  // namespace gfx9
