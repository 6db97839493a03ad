// The vertex builders of the custom draws: segment trails (type 4), line trails (5), ribbon
// trails (6) and chain strips (9). The draw builder calls them through its own table by
// element type when it reaches their command.
#pragma once

#include "engine/effect/effect_draw_builder.h"

namespace obgl {

bool BuildSegmentTrail(S_EFFECT_DRAW_CMD* command, CEffectDrawBuilder& builder,
                       const Matrix44* transform);
bool BuildLineTrail(S_EFFECT_DRAW_CMD* command, CEffectDrawBuilder& builder,
                    const Matrix44* transform);
bool BuildRibbonTrail(S_EFFECT_DRAW_CMD* command, CEffectDrawBuilder& builder,
                      const Matrix44* transform);
bool BuildChainSegment(S_EFFECT_DRAW_CMD* command, CEffectDrawBuilder& builder,
                       const Matrix44* transform);

// The texture rectangle of a texture source for a frame number. A source starts with its
// kind: 0 a fixed rectangle (u0, v0, u1, v1 at byte 8), 1 a grid of columns x rows frames
// (16-bit counts at 4 and 6) over that rectangle, run left to right, then top to bottom and
// wrapping; no source, or another kind, gives the whole texture.
S_EFFECT_UV_RECT TextureSourceRect(const void* source, uint32_t frame);

}  // namespace obgl
