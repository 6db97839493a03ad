// The vertex-fill table of the draw builder: one row per material kind (0..47), whose
// columns fill the two colours (and for some kinds w and u) of a sprite's, a rotated
// sprite's or an oriented quad's four vertices, or of one vertex of a run. Colour 1 encodes
// a direction ((v + 1) x 127.5 per component) with a material alpha code that the effect
// shaders read.
#pragma once

#include <cstdint>

#include "engine/effect/effect_draw_builder.h"

namespace obgl {

// What a fill reads besides the vertices: the command, the frame's draw context, the
// rotation of a rotated sprite and the matrix of a quad.
struct S_EFFECT_FILL_INPUT {
  const S_EFFECT_DRAW_CMD* command = nullptr;
  const S_EFFECT_DRAW_CONTEXT* context = nullptr;
  float sinAngle = 0;
  float cosAngle = 1;
  const Matrix44* quad = nullptr;
  float width = 0;    // sprites and quads
  float value28 = 0;  // the command's float at byte 28
};

// Columns 0, 1 and 2 fill the four corners in the order top-left, bottom-left, top-right,
// bottom-right; column 3 fills one vertex that has a normal of its own (in world space);
// column 4 fills one vertex of a run from its colour.
using EffectQuadFill = void (*)(S_EFFECT_VERTEX* corners, const S_EFFECT_FILL_INPUT& in);
using EffectNormalFill = void (*)(S_EFFECT_VERTEX* vertex, const Vector4& normal,
                                  const S_EFFECT_FILL_INPUT& in);
using EffectRunFill = void (*)(S_EFFECT_VERTEX* vertex, uint32_t colour,
                               const S_EFFECT_FILL_INPUT& in);

enum class EffectFillColumn : uint32_t { Sprite = 0, RotatedSprite = 1, Quad = 2 };

void FillQuadVertices(uint32_t kind, EffectFillColumn column, S_EFFECT_VERTEX* corners,
                      const S_EFFECT_FILL_INPUT& in);
// The vertex's position must be set: kinds that encode the normal turn it toward the eye.
void FillNormalVertexColours(uint32_t kind, S_EFFECT_VERTEX* vertex, const Vector4& normal,
                             const S_EFFECT_FILL_INPUT& in);
void FillRunVertexColours(uint32_t kind, S_EFFECT_VERTEX* vertex, uint32_t colour,
                          const S_EFFECT_FILL_INPUT& in);

// The material alpha code M: the material alpha, halved for kinds 23 to 25, bit 7 flipped
// by command flag bit 5.
uint8_t MaterialAlphaCode(const S_EFFECT_DRAW_CMD& command);

// The inverse of a rigid view matrix: the camera's world matrix (its axes as rows 0..2, the
// eye as row 3).
Matrix44 EffectViewInverse(const Matrix44& view);

// Kinds whose quads carry per-corner normals: the builder picks their diagonal by the light.
bool UsesCornerNormals(uint32_t kind);

}  // namespace obgl
