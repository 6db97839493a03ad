// The round trips' look at the texture cache's S texture of an edited face: a 128 x 128
// texture whose 96 x 82 region is the editor's S picture byte for byte, with zeros round it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "apps/tool_common/dib.h"
#include "game/ui/resources/texture_cache.h"
#include "platform/gfx9/direct3d.h"

namespace edited_portrait_test {

// Texels of the face's S texture that differ from the picture (or zero outside it); -1 when
// the texture cannot be had or is not 128 x 128 with the S region.
inline std::int64_t STextureMismatches(CTextureCache& cache, std::int32_t face,
                                       const h07tool::CDIB& s) {
  obgl::CDX9TexContext* set = nullptr;
  int32_t index = -1;
  CRect rect;
  if (cache.Lookup(uint32_t(18271 + face), &set, &index, &rect) != kImageOk) return -1;
  EXPECT_EQ(rect, CRect(0, 0, 96, 82));
  auto* texture = static_cast<gfx9::IDirect3DTexture9*>(set->Record(index)->texture);
  if (set->Record(index)->width != 128u || set->Record(index)->height != 128u) return -1;
  gfx9::D3DLOCKED_RECT locked{};
  if (texture->LockRect(0, &locked, nullptr, gfx9::D3DLOCK_READONLY) != gfx9::D3D_OK) return -1;
  std::int64_t mismatches = 0;
  const std::uint8_t zero[4] = {0, 0, 0, 0};
  for (std::int32_t y = 0; y < 128; ++y)
    for (std::int32_t x = 0; x < 128; ++x) {
      const auto* texel = static_cast<const std::uint8_t*>(locked.pBits) +
                          std::size_t(y) * std::size_t(locked.Pitch) + std::size_t(x) * 4;
      const std::uint8_t* want = x < 96 && y < 82 ? s.RowAddress(y) + x * 4 : zero;
      mismatches += std::equal(want, want + 4, texel) ? 0 : 1;
    }
  texture->UnlockRect(0);
  return mismatches;
}

}  // namespace edited_portrait_test
