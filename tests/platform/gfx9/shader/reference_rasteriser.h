// The reference rasteriser of the frame checks (test code): draws triangle lists from the
// vertex interpreter's outputs into a frame of pixels as Direct3D 9 defines drawing, runs the
// pixel interpreter (or a test's model of the fixed-function stages) on each covered pixel,
// applies fixed-function fog, and compares the frame with a float target a backend drew.
//
// Conventions:
// - Screen position: x = X + (x/w + 1) * Width/2, y = Y + (1 - y/w) * Height/2, depth =
//   MinZ + z/w * (MaxZ - MinZ). A pixel's centre lies on whole coordinates: pixel (10, 20)
//   is covered by the screen rectangle (9.5, 19.5)-(10.5, 20.5), and clip y = +w is the
//   centre row of the top row. (This is the half-pixel offset a GL backend must reproduce.)
// - A centre on an edge belongs to the triangle when the edge is a top edge (horizontal,
//   the triangle below it) or a left edge; pixels outside the viewport are never drawn.
// - Clipping in clip space: 0 <= z <= w, and each plane i set in CLIPPLANEENABLE keeps
//   dot(plane, position) >= 0. x and y are not clipped beyond the viewport's pixels.
// - Clockwise on screen is the front face: vFace +1, else -1. CULLMODE CW drops clockwise
//   triangles, CCW counter-clockwise ones, NONE neither; a triangle of no area is dropped.
// - Every output is interpolated perspective-correctly with clip w to the pixel centre
//   (helper pixels of a quad on the same plane beyond the triangle), so the pixel program
//   runs on 2x2 quads aligned to even rows and columns and its derivatives work.
// - Later triangles draw over earlier ones: no depth test, no blending.
// - Fog (FOGENABLE) after a pixel program of model 2 and after the fixed-function stages,
//   never after ps_3_0: colour.rgb = f * colour.rgb + (1 - f) * FOGCOLOR.rgb with f clamped
//   to 0..1; FOGTABLEMODE NONE takes f from the interpolated vertex fog (oFog; 0 when no
//   output writes it), LINEAR (end - z) / (end - start), EXP e^(-density z) and EXP2
//   e^(-(density z)^2) on the pixel's depth z after the viewport. Alpha is never fogged.
//   A factor that is not a number (LINEAR with start = end at z = end) reads 0.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/gfx9/shader/shader_program.h"
#include "platform/gfx9/types.h"
#include "tests/platform/gfx9/shader/pixel_interpreter.h"
#include "tests/platform/gfx9/shader/vertex_declaration_decoder.h"
#include "tests/platform/gfx9/shader/vertex_interpreter.h"

namespace gfx9 {
class IDirect3DDevice9;
class IDirect3DSurface9;
}  // namespace gfx9

namespace gfx9::reference {

// FOGTABLEMODE's values (D3DFOG_NONE .. D3DFOG_LINEAR).
enum class RasterFogMode : uint8_t { kNone = 0, kExp = 1, kExp2 = 2, kLinear = 3 };

// The render states the rasteriser follows.
struct RasterStates {
  D3DVIEWPORT9 viewport{0, 0, 64, 64, 0.0f, 1.0f};
  DWORD cull_mode = D3DCULL_CCW;
  DWORD clip_plane_enable = 0;          // bit i: plane i
  std::array<Float4, 6> clip_planes{};  // in clip space (a program's oPos space)
  bool fog_enable = false;
  D3DCOLOR fog_color = 0;
  RasterFogMode fog_table_mode = RasterFogMode::kNone;
  float fog_start = 0.0f, fog_end = 1.0f, fog_density = 1.0f;
};

// The states a device holds: viewport, CULLMODE, CLIPPLANEENABLE and the planes, the fog
// states.
RasterStates RasterStatesOf(const IDirect3DDevice9& device);

// What the frame holds at one pixel.
struct RasterPixel {
  bool covered = false;  // the centre lies in a drawn triangle (the last one drawn)
  // The centre lies at least one pixel inside that triangle (clipped): a frame check
  // compares only these pixels, the others are pinned by hand-worked tests.
  bool inside = false;
  uint32_t triangle = 0;  // which triangle of the draw list covers it (counting every draw)
  float depth = 0.0f;     // z after the viewport, interpolated
  float face = 1.0f;      // vFace
  float fog = 0.0f;       // the interpolated vertex fog before clamping
  PixelInputs inputs;     // what the pixel stage received
  PixelOutputs outputs;   // what the pixel stage gave (fog applied to oC0)
};

struct ReferenceFrame {
  uint32_t width = 0, height = 0;
  std::vector<RasterPixel> pixels;  // row by row, top row first
  uint32_t triangles = 0;           // triangles handed to the frame so far

  ReferenceFrame() = default;
  ReferenceFrame(uint32_t w, uint32_t h) : width(w), height(h), pixels(size_t{w} * h) {}
  RasterPixel& At(uint32_t x, uint32_t y) { return pixels[size_t{y} * width + x]; }
  const RasterPixel& At(uint32_t x, uint32_t y) const { return pixels[size_t{y} * width + x]; }
};

// A model of the fixed-function pixel stages: oC0 from the pixel's inputs.
using FixedFunctionPixels = std::function<Float4(const PixelInputs&)>;

// The pixel side of a draw: a pixel program, or (when `program` is null) the fixed-function
// stages as `fixed_function` models them (none: the diffuse colour).
struct RasterPixelStage {
  const PixelInterpreter* program = nullptr;
  FixedFunctionPixels fixed_function;
};

// Draws a triangle list of vertex outputs (three indices a triangle) into `frame`. Colours
// reach the pixel side as COLOR0-1 and texture coordinates as TEXCOORD0-7 by semantic;
// outputs nobody wrote read 0.
void RasteriseTriangles(std::span<const VertexOutputs> vertices, std::span<const uint32_t> indices,
                        const RasterPixelStage& pixels, const RasterStates& states,
                        ReferenceFrame* frame);

// One draw as a device makes it: the vertex input, the vertex program, the pixel side and
// the states.
struct ReferenceDraw {
  std::span<const D3DVERTEXELEMENT9> elements;  // up to D3DDECL_END
  std::span<const ReferenceStream> streams;     // by stream number
  std::span<const uint32_t> indices;            // a triangle list
  int32_t base_vertex = 0;
  uint32_t instances = 1;  // the list is drawn once per instance

  const shader::ShaderProgram* vertex_program = nullptr;
  ShaderConstants vertex_constants;

  const shader::ShaderProgram* pixel_program = nullptr;  // null: fixed function
  PixelConstants pixel_constants;
  std::array<SamplerBinding, 16> samplers{};
  FixedFunctionPixels fixed_function;  // when there is no pixel program

  RasterStates states;
};

// Runs the vertex interpreter on every vertex the draw reads and draws it into `frame`.
// Model 2 colours (oD0, oD1) are clamped to 0..1 as they leave the vertex program; a vs_3_0
// output keeps only the components its dcl names. Empty on success, else why nothing was
// drawn (a program the interpreters refuse, a vertex the declaration cannot feed, a list
// that is not whole triangles, a run over the step limit).
std::string DrawReference(const ReferenceDraw& draw, ReferenceFrame* frame);

// A fresh frame of `width` x `height` with one draw in it; `error` receives DrawReference's.
ReferenceFrame BuildReferenceFrame(const ReferenceDraw& draw, uint32_t width, uint32_t height,
                                   std::string* error);

// How a read-back is compared: FloatsMatch with `relative` and `magnitude` (1e-6 for
// arithmetic, 1e-4 where exp, log, pow or sincos enter) on the `channels` (bit 0 red ..
// bit 3 alpha) of every inside pixel's oC0. A killed inside pixel must hold `background`.
struct FrameTolerance {
  float relative = 1e-6f;
  float magnitude = 1.0f;
  uint8_t channels = 15;
  Float4 background{};
};

struct FrameComparison {
  uint32_t compared = 0;                 // inside pixels compared
  uint32_t wrong = 0;                    // values that differ
  std::string first;                     // where the first one differs, and how
  std::string frame_png, reference_png;  // the files written (empty when writing failed)

  bool ok() const { return wrong == 0; }
};

// Compares the frame with a float target read back (red, green, blue, alpha a pixel, row by
// row, the frame's size) and writes <name>.png (the target) and <name>_reference.png (the
// frame: drawn pixels as the reference gives them, the others `background`) through
// fixtures::WriteFramePng.
FrameComparison CompareWithFloatTarget(const ReferenceFrame& frame, std::span<const float> target,
                                       const FrameTolerance& tolerance, const std::string& name);

// Reads a render target of format A32B32G32R32F into `pixels` as CompareWithFloatTarget
// takes it. False when the device cannot copy or lock it.
bool ReadFloatTargetPixels(IDirect3DDevice9& device, IDirect3DSurface9* target,
                           std::vector<float>* pixels);

}  // namespace gfx9::reference
