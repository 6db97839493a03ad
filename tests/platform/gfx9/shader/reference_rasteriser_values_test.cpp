// Hand-worked frames that pin the reference rasteriser's conventions: which pixels a
// primitive covers, depth after the viewport, clipping, culling and vFace, perspective-correct
// interpolation, quads for derivatives, and fixed-function fog.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fixtures/shader/shader_assembler.h"
#include "platform/gfx9/shader/shader_validator.h"
#include "tests/platform/gfx9/backends.h"
#include "tests/platform/gfx9/shader/reference_rasteriser.h"
#include "tests/platform/gfx9/test_device.h"

namespace gfx9::reference {
namespace {

using shader::DeclUsage;
using shader::ShaderProgram;

constexpr uint32_t kRasterSize = 64;

// The clip-space position of screen point (sx, sy) of a 64x64 viewport at z/w = `depth`,
// scaled by `w`.
Float4 RasterScreenPoint(double sx, double sy, float w = 1.0f, float depth = 0.0f) {
  return {static_cast<float>((sx / 32.0 - 1.0) * w), static_cast<float>((1.0 - sy / 32.0) * w),
          depth * w, w};
}

VertexOutputs RasterVertexAt(const Float4& position, std::vector<VertexOutputValue> values = {}) {
  VertexOutputs v;
  v.position = position;
  v.values = std::move(values);
  return v;
}

// Two triangles over the corners top-left, top-right, bottom-left, bottom-right, both
// clockwise on screen.
constexpr uint32_t kRasterQuadIndices[] = {0, 1, 2, 2, 1, 3};

ReferenceFrame RasterDrawQuad(const std::array<VertexOutputs, 4>& corners,
                              const RasterStates& states = {}, const RasterPixelStage& stage = {}) {
  ReferenceFrame frame(kRasterSize, kRasterSize);
  RasteriseTriangles(corners, kRasterQuadIndices, stage, states, &frame);
  return frame;
}

ReferenceFrame RasterDrawScreenRect(double left, double top, double right, double bottom,
                                    const RasterStates& states = {}, float w = 1.0f) {
  return RasterDrawQuad({RasterVertexAt(RasterScreenPoint(left, top, w)),
                         RasterVertexAt(RasterScreenPoint(right, top, w)),
                         RasterVertexAt(RasterScreenPoint(left, bottom, w)),
                         RasterVertexAt(RasterScreenPoint(right, bottom, w))},
                        states);
}

// The covered pixels as "x,y" in row order.
std::vector<std::string> RasterCoveredPixels(const ReferenceFrame& frame) {
  std::vector<std::string> out;
  for (uint32_t y = 0; y < frame.height; ++y) {
    for (uint32_t x = 0; x < frame.width; ++x) {
      if (frame.At(x, y).covered) out.push_back(std::to_string(x) + "," + std::to_string(y));
    }
  }
  return out;
}

// Whether exactly the pixels of columns [x0, x1) and rows [y0, y1) are covered.
::testing::AssertionResult RasterCoversExactly(const ReferenceFrame& frame, uint32_t x0,
                                               uint32_t y0, uint32_t x1, uint32_t y1) {
  for (uint32_t y = 0; y < frame.height; ++y) {
    for (uint32_t x = 0; x < frame.width; ++x) {
      const bool want = x >= x0 && x < x1 && y >= y0 && y < y1;
      if (frame.At(x, y).covered != want) {
        return ::testing::AssertionFailure()
               << "pixel (" << x << "," << y << ") is " << (want ? "not covered" : "covered");
      }
    }
  }
  return ::testing::AssertionSuccess();
}

ShaderProgram RasterLoad(std::string_view text, shader::ShaderStage stage) {
  const fixtures::AssembledShader assembled = fixtures::AssembleShader(text);
  EXPECT_TRUE(assembled.ok()) << assembled.error << "\n" << text;
  ShaderProgram program;
  const auto refusal = shader::ReadValidShader(assembled.code, stage, program);
  EXPECT_FALSE(refusal) << text << (refusal ? ShaderRefusalText(refusal->reason) : "");
  return program;
}

TEST(ReferenceRasteriser, CentresOnWholeCoordinatesDecideCoverage) {
  // The screen rectangle (9.5, 19.5)-(11.5, 21.5), here at w = 2, covers pixels 10-11 x 20-21.
  EXPECT_EQ(RasterCoveredPixels(RasterDrawScreenRect(9.5, 19.5, 11.5, 21.5, {}, 2.0f)),
            (std::vector<std::string>{"10,20", "11,20", "10,21", "11,21"}));
  // Edges through centres: top and left edges own them, bottom and right ones do not.
  EXPECT_TRUE(RasterCoversExactly(RasterDrawScreenRect(10, 20, 12, 22), 10, 20, 12, 22));
  // Clip y = +w is the top row: the band from y = +w down one pixel covers row 0 only.
  EXPECT_TRUE(RasterCoversExactly(RasterDrawScreenRect(0, 0, 64, 1), 0, 0, 64, 1));
  // The full clip square covers the whole target, and nothing lies outside the viewport.
  EXPECT_TRUE(RasterCoversExactly(RasterDrawScreenRect(0, 0, 64, 64), 0, 0, 64, 64));
  EXPECT_TRUE(RasterCoversExactly(RasterDrawScreenRect(-100, -50, 200, 300), 0, 0, 64, 64));
  RasterStates inner;
  inner.viewport = {16, 8, 32, 16, 0.0f, 1.0f};
  // The clip square maps onto the viewport's pixels.
  const Float4 corners[4] = {{-1, 1, 0, 1}, {1, 1, 0, 1}, {-1, -1, 0, 1}, {1, -1, 0, 1}};
  EXPECT_TRUE(
      RasterCoversExactly(RasterDrawQuad({RasterVertexAt(corners[0]), RasterVertexAt(corners[1]),
                                          RasterVertexAt(corners[2]), RasterVertexAt(corners[3])},
                                         inner),
                          16, 8, 48, 24));
  const Float4 beyond[4] = {{-3, 3, 0, 1}, {3, 3, 0, 1}, {-3, -3, 0, 1}, {3, -3, 0, 1}};
  EXPECT_TRUE(
      RasterCoversExactly(RasterDrawQuad({RasterVertexAt(beyond[0]), RasterVertexAt(beyond[1]),
                                          RasterVertexAt(beyond[2]), RasterVertexAt(beyond[3])},
                                         inner),
                          16, 8, 48, 24));
}

TEST(ReferenceRasteriser, InsidePixelsLieAPixelWithinTheTriangle) {
  const ReferenceFrame frame = RasterDrawScreenRect(0, 0, 64, 64);
  const struct {
    uint32_t x, y;
    bool inside;
  } cases[] = {
      {0, 10, false},   // on the left edge
      {1, 10, true},    // one pixel in
      {63, 10, true},   // one pixel from the right edge at 64
      {10, 0, false},   // on the top edge
      {5, 5, true},     // far from the diagonal shared by the two triangles
      {31, 31, true},   // 1.4 pixels from the diagonal from (64, 0) to (0, 64)
      {32, 31, false},  // 0.7 pixels from it
      {32, 32, false},  // on it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    EXPECT_TRUE(frame.At(c.x, c.y).covered);
    EXPECT_EQ(frame.At(c.x, c.y).inside, c.inside);
  }
  // A rectangle two pixels wide has no pixel a pixel inside.
  const ReferenceFrame thin = RasterDrawScreenRect(9.5, 19.5, 11.5, 21.5);
  for (const RasterPixel& p : thin.pixels) EXPECT_FALSE(p.inside);
}

TEST(ReferenceRasteriser, DepthIsZOverWAfterTheViewport) {
  const struct {
    float min_z, max_z, z_over_w, want;
  } cases[] = {
      {0.0f, 1.0f, 0.0f, 0.0f},  {0.0f, 1.0f, 0.25f, 0.25f}, {0.5f, 1.0f, 0.0f, 0.5f},
      {0.5f, 1.0f, 0.5f, 0.75f}, {0.2f, 0.4f, 1.0f, 0.4f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.min_z) + " " + std::to_string(c.z_over_w));
    RasterStates states;
    states.viewport.MinZ = c.min_z;
    states.viewport.MaxZ = c.max_z;
    // w = 4 at every corner: depth is z / w.
    std::array<VertexOutputs, 4> corners;
    const double xs[2] = {0, 64};
    for (int i = 0; i < 4; ++i) {
      corners[i] = RasterVertexAt(RasterScreenPoint(xs[i & 1], xs[i >> 1], 4.0f, c.z_over_w));
    }
    const ReferenceFrame frame = RasterDrawQuad(corners, states);
    ASSERT_TRUE(frame.At(7, 40).covered);
    EXPECT_NEAR(frame.At(7, 40).depth, c.want, 1e-6f);
  }
}

TEST(ReferenceRasteriser, ClipsToDepthRangeAndEnabledPlanes) {
  const double xs[2] = {0, 64};
  const struct {
    const char* name;
    float top_z, bottom_z;  // z / w at the top and bottom rows' edges
    DWORD enable;
    int plane_index;  // the plane set (the others stay 0, keeping everything)
    Float4 plane;
    uint32_t first_row, end_row;  // the rows covered
  } cases[] = {
      {"no plane", 0.5f, 0.5f, 0, 0, {}, 0, 64},
      // y >= 0 keeps the upper half: rows 0-31, the clipped edge through row 32's centres
      // being a bottom edge.
      {"plane (0, 1, 0, 0)", 0.5f, 0.5f, 1, 0, {0, 1, 0, 0}, 0, 32},
      {"plane 3 of (0, -1, 0, 0)", 0.5f, 0.5f, 8, 3, {0, -1, 0, 0}, 32, 64},
      {"a plane set but not enabled", 0.5f, 0.5f, 2, 0, {0, 1, 0, 0}, 0, 64},
      // z from -1 at the top to 1 at the bottom: z >= 0 keeps the lower half.
      {"z below 0", -1.0f, 1.0f, 0, 0, {}, 32, 64},
      // z from 0 to 2: z <= w keeps the upper half.
      {"z beyond w", 0.0f, 2.0f, 0, 0, {}, 0, 32},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RasterStates states;
    states.clip_plane_enable = c.enable;
    states.clip_planes[c.plane_index] = c.plane;
    std::array<VertexOutputs, 4> corners;
    for (int i = 0; i < 4; ++i) {
      corners[i] = RasterVertexAt(
          RasterScreenPoint(xs[i & 1], xs[i >> 1], 2.0f, i < 2 ? c.top_z : c.bottom_z));
    }
    EXPECT_TRUE(
        RasterCoversExactly(RasterDrawQuad(corners, states), 0, c.first_row, 64, c.end_row));
  }
}

TEST(ReferenceRasteriser, WindingGivesVFaceAndCulling) {
  const Float4 a = RasterScreenPoint(4, 4), b = RasterScreenPoint(60, 4),
               c = RasterScreenPoint(4, 60);
  const struct {
    bool clockwise;
    DWORD cull;
    bool drawn;
  } cases[] = {
      {true, D3DCULL_NONE, true},  {false, D3DCULL_NONE, true}, {true, D3DCULL_CCW, true},
      {false, D3DCULL_CCW, false}, {true, D3DCULL_CW, false},   {false, D3DCULL_CW, true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::to_string(k.clockwise) + " cull " + std::to_string(k.cull));
    RasterStates states;
    states.cull_mode = k.cull;
    // (4, 4) -> (60, 4) -> (4, 60) turns clockwise on a screen whose y grows downwards.
    const std::vector<VertexOutputs> vertices = {RasterVertexAt(a), RasterVertexAt(b),
                                                 RasterVertexAt(c)};
    const std::vector<uint32_t> indices =
        k.clockwise ? std::vector<uint32_t>{0, 1, 2} : std::vector<uint32_t>{0, 2, 1};
    ReferenceFrame frame(kRasterSize, kRasterSize);
    RasteriseTriangles(vertices, indices, {}, states, &frame);
    EXPECT_EQ(frame.At(10, 10).covered, k.drawn);
    if (k.drawn) {
      EXPECT_EQ(frame.At(10, 10).face, k.clockwise ? 1.0f : -1.0f);
    }
  }

  // The pixel program sees the sign: if_gt vFace, c0.x takes the branch on the clockwise
  // triangle only.
  const ShaderProgram program = RasterLoad(
      "ps_3_0\n"
      "dcl vFace\n"
      "def c0, 0, 0, 0, 0\n"
      "def c1, 1, 0, 0, 1\n"
      "def c2, 0, 0, 1, 1\n"
      "if_gt vFace, c0.x\n"
      "mov oC0, c1\n"
      "else\n"
      "mov oC0, c2\n"
      "endif\n",
      shader::ShaderStage::kPixel);
  const PixelInterpreter interpreter(program, {}, {});
  ASSERT_EQ(interpreter.refusal(), "");
  RasterStates none;
  none.cull_mode = D3DCULL_NONE;
  const std::vector<VertexOutputs> vertices = {RasterVertexAt(a), RasterVertexAt(b),
                                               RasterVertexAt(c),
                                               RasterVertexAt(RasterScreenPoint(60, 60))};
  ReferenceFrame frame(kRasterSize, kRasterSize);
  // Clockwise (0, 1, 2), then counter-clockwise (1, 2, 3) over the lower right.
  const uint32_t indices[] = {0, 1, 2, 1, 2, 3};
  RasteriseTriangles(vertices, indices, {&interpreter, {}}, none, &frame);
  EXPECT_EQ(frame.At(10, 10).outputs.color[0], (Float4{1, 0, 0, 1}));
  EXPECT_EQ(frame.At(50, 50).outputs.color[0], (Float4{0, 0, 1, 1}));
  EXPECT_EQ(frame.At(50, 50).triangle, 1u);
}

TEST(ReferenceRasteriser, InterpolatesPerspectiveCorrectlyAtCentres) {
  // The top corners at w = 1, the bottom ones at w = 3; texture coordinate 0 runs from 0 at
  // the top to 1 at the bottom in clip space, so at screen fraction f down the quad it reads
  // (f / 3) / ((1 - f) + f / 3).
  std::array<VertexOutputs, 4> corners;
  const double xs[2] = {0, 64};
  for (int i = 0; i < 4; ++i) {
    const float w = i < 2 ? 1.0f : 3.0f;
    corners[i] =
        RasterVertexAt(RasterScreenPoint(xs[i & 1], xs[i >> 1], w),
                       {{{DeclUsage::kTexCoord, 0}, {0, static_cast<float>(i >> 1), 0, 1}}});
  }
  const ReferenceFrame frame = RasterDrawQuad(corners);
  for (const uint32_t row : {0u, 17u, 31u, 63u}) {
    SCOPED_TRACE(row);
    const double f = row / 64.0;  // the centre of row r lies at r, not r + 0.5
    const double want = (f / 3) / ((1 - f) + f / 3);
    const RasterPixel& p = frame.At(20, row);
    EXPECT_NEAR(p.inputs.texcoord[0][1], want, 1e-6);
    EXPECT_NEAR(p.inputs.texcoord[0][3], 1.0, 1e-6);
    EXPECT_EQ(p.inputs.color[0], (Float4{}));  // no output writes it
    EXPECT_EQ(p.inputs.position, (Float4{20, static_cast<float>(row), 0, 0}));
  }
}

TEST(ReferenceRasteriser, QuadsGiveDerivativesAtTheTrianglesEdges) {
  // A 2x2 rectangle at odd pixels touches four quads with one covered pixel each; the
  // helpers extend texture coordinate 0 = (x / 64, y / 32) beyond the rectangle.
  std::array<VertexOutputs, 4> corners;
  const double xs[2] = {10.5, 12.5}, ys[2] = {20.5, 22.5};
  for (int i = 0; i < 4; ++i) {
    const double x = xs[i & 1], y = ys[i >> 1];
    corners[i] = RasterVertexAt(RasterScreenPoint(x, y),
                                {{{DeclUsage::kTexCoord, 0},
                                  {static_cast<float>(x / 64), static_cast<float>(y / 32), 0, 0}}});
  }
  const ShaderProgram program = RasterLoad(
      "ps_2_x\n"
      "dcl t0\n"
      "dsx r0, t0\n"
      "dsy r1, t0\n"
      "add r0, r0, r1\n"
      "mov oC0, r0\n",
      shader::ShaderStage::kPixel);
  const PixelInterpreter interpreter(program, {}, {});
  ASSERT_EQ(interpreter.refusal(), "");
  const ReferenceFrame frame = RasterDrawQuad(corners, {}, {&interpreter, {}});
  EXPECT_EQ(RasterCoveredPixels(frame),
            (std::vector<std::string>{"11,21", "12,21", "11,22", "12,22"}));
  for (const uint32_t x : {11u, 12u}) {
    for (const uint32_t y : {21u, 22u}) {
      const Float4& c = frame.At(x, y).outputs.color[0];
      EXPECT_NEAR(c[0], 1 / 64.0, 1e-6);
      EXPECT_NEAR(c[1], 1 / 32.0, 1e-6);
    }
  }
}

// --- Draws through the interpreters: vertex input, linkage and fog ----------------------

// A vertex of the test streams: position (clip space) and one D3DCOLOR.
struct RasterTestVertex {
  float x, y, z, w;
  D3DCOLOR color;
};

class ReferenceDrawTest : public ::testing::Test {
 protected:
  // A full-target quad at z/w = `depth`, w = 2, white.
  void SetQuad(float depth = 0.0f) {
    vertices_.clear();
    const double xs[2] = {0, 64};
    for (int i = 0; i < 4; ++i) {
      const Float4 p = RasterScreenPoint(xs[i & 1], xs[i >> 1], 2.0f, depth);
      vertices_.push_back({p[0], p[1], p[2], p[3], 0xFFFFFFFF});
    }
    bytes_.resize(vertices_.size() * sizeof(RasterTestVertex));
    std::memcpy(bytes_.data(), vertices_.data(), bytes_.size());
    streams_[0] = {bytes_, 0, sizeof(RasterTestVertex)};
    draw_.elements = elements_;
    draw_.streams = streams_;
    draw_.indices = indices_;
  }

  void SetPrograms(std::string_view vertex, std::string_view pixel) {
    vertex_ = RasterLoad(vertex, shader::ShaderStage::kVertex);
    draw_.vertex_program = &vertex_;
    if (pixel.empty()) {
      draw_.pixel_program = nullptr;
    } else {
      pixel_ = RasterLoad(pixel, shader::ShaderStage::kPixel);
      draw_.pixel_program = &pixel_;
    }
  }

  ReferenceFrame Draw() {
    std::string error;
    ReferenceFrame frame = BuildReferenceFrame(draw_, kRasterSize, kRasterSize, &error);
    EXPECT_EQ(error, "");
    return frame;
  }

  const D3DVERTEXELEMENT9 elements_[3] = {
      {0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITION, 0},
      {0, 16, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
      D3DDECL_END,
  };
  const uint32_t indices_[6] = {0, 1, 2, 2, 1, 3};
  std::vector<RasterTestVertex> vertices_;
  std::vector<uint8_t> bytes_;
  ReferenceStream streams_[2];
  ShaderProgram vertex_, pixel_;
  ReferenceDraw draw_;
};

constexpr std::string_view kRasterFogVertex =
    "vs_2_0\n"
    "dcl_position v0\n"
    "dcl_color v1\n"
    "mov oPos, v0\n"
    "mov oD0, v1\n"
    "mov oFog.x, c0.x\n";
constexpr std::string_view kRasterGreenPixels =
    "ps_2_0\n"
    "def c0, 0, 1, 0, 1\n"
    "mov oC0, c0\n";

TEST_F(ReferenceDrawTest, FogAfterModel2ProgramsAndFixedFunctionStages) {
  const float e = std::exp(-1.0f);
  const struct {
    const char* name;
    RasterFogMode table;
    float fog;    // oFog
    float depth;  // z / w (the viewport's MinZ 0, MaxZ 1)
    float start, end, density;
    D3DCOLOR fog_color;
    Float4 want;
  } cases[] = {
      {"vertex fog 0.25, red over green",
       RasterFogMode::kNone,
       0.25f,
       0.5f,
       0,
       1,
       1,
       0xFFFF0000,
       {0.75f, 0.25f, 0, 1}},
      {"vertex fog clamps above 1",
       RasterFogMode::kNone,
       3.0f,
       0.5f,
       0,
       1,
       1,
       0xFFFF0000,
       {0, 1, 0, 1}},
      {"LINEAR 0.2-0.6 at depth 0.4 gives half",
       RasterFogMode::kLinear,
       0,
       0.4f,
       0.2f,
       0.6f,
       1,
       0xFF0000FF,
       {0, 0.5f, 0.5f, 1}},
      {"LINEAR before its start keeps the colour",
       RasterFogMode::kLinear,
       0,
       0.1f,
       0.2f,
       0.6f,
       1,
       0xFF0000FF,
       {0, 1, 0, 1}},
      {"EXP2 density 1 at depth 1 gives e^-1",
       RasterFogMode::kExp2,
       0,
       1.0f,
       0,
       1,
       1.0f,
       0xFF000000,
       {0, e, 0, 1}},
      {"EXP density 2 at depth 0.5 gives e^-1",
       RasterFogMode::kExp,
       0,
       0.5f,
       0,
       1,
       2.0f,
       0xFF000000,
       {0, e, 0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetQuad(c.depth);
    draw_.vertex_constants.f[0] = {c.fog, 0, 0, 0};
    draw_.states.fog_enable = true;
    draw_.states.fog_table_mode = c.table;
    draw_.states.fog_start = c.start;
    draw_.states.fog_end = c.end;
    draw_.states.fog_density = c.density;
    draw_.states.fog_color = c.fog_color;
    for (const bool fixed_function : {false, true}) {
      SCOPED_TRACE(fixed_function ? "fixed-function stages" : "ps_2_0");
      SetPrograms(kRasterFogVertex, fixed_function ? "" : kRasterGreenPixels);
      draw_.fixed_function = [](const PixelInputs&) { return Float4{0, 1, 0, 1}; };
      const ReferenceFrame frame = Draw();
      ASSERT_TRUE(frame.At(20, 20).inside);
      EXPECT_NEAR(frame.At(20, 20).depth, c.depth, 1e-6f);
      for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(frame.At(20, 20).outputs.color[0][i], c.want[i], 1e-6f);
    }
  }
}

TEST_F(ReferenceDrawTest, FogNeverFollowsPs30NorADisabledFog) {
  // Vertex fog from programs that write none reads 0: fully fogged wherever fog applies.
  SetQuad();
  draw_.states.fog_color = 0xFFFF0000;
  SetPrograms(
      "vs_3_0\n"
      "dcl_position v0\n"
      "dcl_position o0\n"
      "mov o0, v0\n",
      "ps_3_0\n"
      "def c0, 0, 1, 0, 1\n"
      "mov oC0, c0\n");
  draw_.states.fog_enable = true;
  EXPECT_EQ(Draw().At(20, 20).outputs.color[0], (Float4{0, 1, 0, 1}));
  // A model 2 program under disabled fog keeps its colour; enabled, it takes the fog colour.
  draw_.states.fog_enable = false;
  SetPrograms(
      "vs_2_0\n"
      "dcl_position v0\n"
      "mov oPos, v0\n",
      kRasterGreenPixels);
  EXPECT_EQ(Draw().At(20, 20).outputs.color[0], (Float4{0, 1, 0, 1}));
  draw_.states.fog_enable = true;
  EXPECT_EQ(Draw().At(20, 20).outputs.color[0], (Float4{1, 0, 0, 1}));
}

TEST_F(ReferenceDrawTest, OutputsReachThePixelSideBySemantic) {
  SetQuad();
  // Model 2 colours are clamped as they leave the vertex program; oT1 reaches t1.
  SetPrograms(
      "vs_2_0\n"
      "dcl_position v0\n"
      "def c0, 2, -1, 0.5, 1\n"
      "def c1, 3, -4, 5, 6\n"
      "mov oPos, v0\n"
      "mov oD0, c0\n"
      "mov oT1, c1\n",
      "ps_2_0\n"
      "dcl v0\n"
      "dcl t1\n"
      "add r0, v0, t1\n"
      "mov oC0, r0\n");
  EXPECT_EQ(Draw().At(20, 20).outputs.color[0], (Float4{4, -4, 5.5f, 7}));
  // vs_3_0 colours are not clamped, and an output keeps only the components its dcl names;
  // the pixel side declares its inputs in another order.
  SetPrograms(
      "vs_3_0\n"
      "dcl_position v0\n"
      "dcl_position o0\n"
      "dcl_texcoord3 o7.xy\n"
      "dcl_color1 o2\n"
      "def c0, 2, -1, 0.5, 1\n"
      "def c1, 3, -4, 5, 6\n"
      "mov o0, v0\n"
      "mov o7, c1\n"
      "mov o2, c0\n",
      "ps_3_0\n"
      "dcl_color1 v0\n"
      "dcl_texcoord3 v5\n"
      "mov r0, v5\n"
      "add oC0, r0, v0\n");
  EXPECT_EQ(Draw().At(20, 20).outputs.color[0], (Float4{5, -5, 0.5f, 1}));
}

TEST_F(ReferenceDrawTest, ReadsTheDeclarationOncePerInstance) {
  SetQuad();
  // Stream 1 holds one x offset per instance; instance 1 moves the quad off the target's
  // left half.
  vertices_.clear();
  const double xs[2] = {0, 16};
  for (int i = 0; i < 4; ++i) {
    const Float4 p = RasterScreenPoint(xs[i & 1], xs[i >> 1] + 8);
    vertices_.push_back({p[0], p[1], p[2], p[3], i == 3 ? 0xFF00FF00u : 0xFFFF0000u});
  }
  std::memcpy(bytes_.data(), vertices_.data(), bytes_.size());
  const float offsets[2] = {0.0f, 1.0f};  // clip x: one is half the target
  std::vector<uint8_t> per_instance(sizeof offsets);
  std::memcpy(per_instance.data(), offsets, sizeof offsets);
  streams_[1] = {per_instance, 0, 4, true, 1};
  const D3DVERTEXELEMENT9 elements[] = {
      {0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITION, 0},
      {0, 16, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
      {1, 0, D3DDECLTYPE_FLOAT1, 0, D3DDECLUSAGE_TEXCOORD, 0},
      D3DDECL_END,
  };
  draw_.elements = elements;
  draw_.instances = 2;
  SetPrograms(
      "vs_3_0\n"
      "dcl_position v0\n"
      "dcl_color v1\n"
      "dcl_texcoord v2\n"
      "dcl_position o0\n"
      "dcl_color o1\n"
      "add o0.x, v0.x, v2.x\n"
      "mov o0.yzw, v0\n"
      "mov o1, v1\n",
      "ps_3_0\n"
      "dcl_color v0\n"
      "mov oC0, v0\n");
  const ReferenceFrame frame = Draw();
  EXPECT_EQ(RasterCoveredPixels(frame).size(), 2u * 16u * 16u);
  for (const uint32_t left : {0u, 32u}) {
    SCOPED_TRACE(left);
    EXPECT_TRUE(frame.At(left, 8).covered);
    EXPECT_TRUE(frame.At(left + 15, 23).covered);
    EXPECT_FALSE(frame.At(left + 16, 8).covered);
    // The colour runs from red at three corners to green at the bottom right.
    EXPECT_EQ(frame.At(left, 8).outputs.color[0], (Float4{1, 0, 0, 1}));
    EXPECT_GT(frame.At(left + 15, 23).outputs.color[0][1], 0.8f);
  }
  EXPECT_EQ(frame.triangles, 4u);
  EXPECT_EQ(frame.At(40, 10).triangle, 2u);
  // The base vertex moves the reads: with 1, index 0 reads vertex 1, and index 3 is past
  // the stream's end.
  draw_.base_vertex = 1;
  std::string error;
  BuildReferenceFrame(draw_, kRasterSize, kRasterSize, &error);
  EXPECT_EQ(error, "the declaration cannot feed vertex 4 of instance 0");
}

TEST_F(ReferenceDrawTest, RefusesWhatItCannotDraw) {
  SetQuad();
  SetPrograms(kRasterFogVertex, kRasterGreenPixels);
  const uint32_t five[] = {0, 1, 2, 2, 1};
  const struct {
    const char* name;
    std::function<void(ReferenceDraw&)> change;
    std::string_view error;
  } cases[] = {
      {"no vertex program", [](ReferenceDraw& d) { d.vertex_program = nullptr; },
       "no vertex program"},
      {"a partial triangle", [&](ReferenceDraw& d) { d.indices = five; },
       "the index list is not whole triangles"},
      {"a negative vertex", [](ReferenceDraw& d) { d.base_vertex = -1; },
       "vertex -1 outside the streams"},
      {"a pixel program as the vertex one", [&](ReferenceDraw& d) { d.vertex_program = &pixel_; },
       "vertex program: not a vertex program"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReferenceDraw draw = draw_;
    c.change(draw);
    ReferenceFrame frame(kRasterSize, kRasterSize);
    EXPECT_EQ(DrawReference(draw, &frame), c.error);
  }
}

// --- The comparison with a read-back ----------------------------------------------------

TEST(ReferenceFrameComparison, ComparesInsidePixelsAndWritesBothFrames) {
  std::array<VertexOutputs, 4> corners;
  const double xs[2] = {8, 40};
  for (int i = 0; i < 4; ++i) {
    corners[i] = RasterVertexAt(RasterScreenPoint(xs[i & 1], xs[i >> 1]),
                                {{{DeclUsage::kColor, 0}, {0.25f * i, 0.5f, 1.0f, 1.0f}}});
  }
  const ReferenceFrame frame = RasterDrawQuad(corners);
  const FrameTolerance tolerance{1e-6f, 1.0f, 15, {0.125f, 0.25f, 0.5f, 1.0f}};
  std::vector<float> target(kRasterSize * kRasterSize * 4);
  uint32_t inside = 0;
  for (uint32_t y = 0; y < kRasterSize; ++y) {
    for (uint32_t x = 0; x < kRasterSize; ++x) {
      const RasterPixel& p = frame.At(x, y);
      inside += p.inside;
      const Float4& v = p.covered ? p.outputs.color[0] : tolerance.background;
      std::copy(v.begin(), v.end(), target.begin() + (y * kRasterSize + x) * 4);
    }
  }
  const FrameComparison same = CompareWithFloatTarget(frame, target, tolerance, "same");
  EXPECT_TRUE(same.ok()) << same.first;
  EXPECT_EQ(same.compared, inside);
  EXPECT_GT(inside, 500u);
  EXPECT_TRUE(std::filesystem::exists(same.frame_png));
  EXPECT_TRUE(std::filesystem::exists(same.reference_png));

  // An edge pixel is not compared; an inside one is, within the relative tolerance.
  std::vector<float> edge = target;
  edge[(8 * kRasterSize + 8) * 4] += 0.5f;
  EXPECT_TRUE(CompareWithFloatTarget(frame, edge, tolerance, "edge").ok());
  std::vector<float> close = target;
  close[(20 * kRasterSize + 20) * 4 + 2] *= 1.0f + 5e-7f;
  EXPECT_TRUE(CompareWithFloatTarget(frame, close, tolerance, "close").ok());
  std::vector<float> wrong = target;
  wrong[(20 * kRasterSize + 21) * 4 + 2] += 1e-4f;
  const FrameComparison differs = CompareWithFloatTarget(frame, wrong, tolerance, "wrong");
  EXPECT_EQ(differs.wrong, 1u);
  EXPECT_EQ(differs.first.rfind("(21,20) channel 2: ", 0), 0u) << differs.first;
  // Blue is left out of the comparison when the program need not define it.
  FrameTolerance no_blue = tolerance;
  no_blue.channels = 0b1011;
  EXPECT_TRUE(CompareWithFloatTarget(frame, wrong, no_blue, "no_blue").ok());
  EXPECT_FALSE(CompareWithFloatTarget(frame, std::vector<float>(12), tolerance, "short").ok());
}

TEST(ReferenceFrameComparison, AKilledPixelKeepsTheBackground) {
  const ShaderProgram program = RasterLoad(
      "ps_2_0\n"
      "def c0, -1, -1, -1, -1\n"
      "def c1, 1, 1, 1, 1\n"
      "mov r0, c0\n"
      "texkill r0\n"
      "mov oC0, c1\n",
      shader::ShaderStage::kPixel);
  const PixelInterpreter interpreter(program, {}, {});
  ASSERT_EQ(interpreter.refusal(), "");
  std::array<VertexOutputs, 4> corners;
  const double xs[2] = {0, 64};
  for (int i = 0; i < 4; ++i) corners[i] = RasterVertexAt(RasterScreenPoint(xs[i & 1], xs[i >> 1]));
  const ReferenceFrame frame = RasterDrawQuad(corners, {}, {&interpreter, {}});
  ASSERT_TRUE(frame.At(5, 5).outputs.killed);
  const FrameTolerance tolerance{1e-6f, 1.0f, 15, {0.5f, 0.5f, 0.5f, 1.0f}};
  std::vector<float> background(kRasterSize * kRasterSize * 4);
  for (size_t i = 0; i < background.size(); ++i) background[i] = i % 4 == 3 ? 1.0f : 0.5f;
  EXPECT_TRUE(CompareWithFloatTarget(frame, background, tolerance, "killed").ok());
  std::vector<float> white(background.size(), 1.0f);
  EXPECT_FALSE(CompareWithFloatTarget(frame, white, tolerance, "killed_drawn").ok());
}

TEST(ReferenceRasterStates, ReadFromTheDevice) {
  std::string why;
  IDirect3D9* d3d = testing::MakeDirect3D(plat::DriverKind::kNull, &why);
  ASSERT_NE(d3d, nullptr) << why;
  testing::DeviceHolder device(d3d, kRasterSize, kRasterSize);
  ASSERT_EQ(device.result(), D3D_OK);
  IDirect3DDevice9* dev = device.get();
  using enum D3DRENDERSTATETYPE;
  const D3DVIEWPORT9 viewport{4, 8, 32, 16, 0.25f, 0.75f};
  ASSERT_EQ(dev->SetViewport(&viewport), D3D_OK);
  const float plane[4] = {0, 1, 0, 0.5f};
  dev->SetClipPlane(2, plane);
  dev->SetRenderState(D3DRS_CLIPPLANEENABLE, 4);
  dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
  dev->SetRenderState(D3DRS_FOGENABLE, 1);
  dev->SetRenderState(D3DRS_FOGCOLOR, 0xFF102030);
  dev->SetRenderState(D3DRS_FOGTABLEMODE, 2);
  const float start = 0.2f, end = 0.6f, density = 1.5f;
  dev->SetRenderState(D3DRS_FOGSTART, std::bit_cast<DWORD>(start));
  dev->SetRenderState(D3DRS_FOGEND, std::bit_cast<DWORD>(end));
  dev->SetRenderState(D3DRS_FOGDENSITY, std::bit_cast<DWORD>(density));
  const RasterStates s = RasterStatesOf(*dev);
  EXPECT_EQ(s.viewport.X, 4u);
  EXPECT_EQ(s.viewport.Height, 16u);
  EXPECT_EQ(s.viewport.MaxZ, 0.75f);
  EXPECT_EQ(s.clip_plane_enable, 4u);
  EXPECT_EQ(s.clip_planes[2], (Float4{0, 1, 0, 0.5f}));
  EXPECT_EQ(s.cull_mode, D3DCULL_CW);
  EXPECT_TRUE(s.fog_enable);
  EXPECT_EQ(s.fog_color, 0xFF102030u);
  EXPECT_EQ(s.fog_table_mode, RasterFogMode::kExp2);
  EXPECT_EQ(s.fog_start, start);
  EXPECT_EQ(s.fog_end, end);
  EXPECT_EQ(s.fog_density, density);
}

// The read-back on OpenGL: a cleared float target reads as its colour.
TEST(ReferenceRasterStates, FloatTargetsReadBackOnOpenGl) {
  std::string why;
  IDirect3D9* d3d = testing::MakeDirect3D(plat::DriverKind::kReal, &why);
  if (!d3d) GTEST_SKIP() << why;
  testing::DeviceHolder device(d3d, 8, 4);
  ASSERT_EQ(device.result(), D3D_OK);
  IDirect3DDevice9* dev = device.get();
  testing::Ref<IDirect3DSurface9> target, back;
  ASSERT_EQ(dev->CreateRenderTarget(8, 4, D3DFORMAT::D3DFMT_A32B32G32R32F,
                                    D3DMULTISAMPLE_TYPE::D3DMULTISAMPLE_NONE, 0, 0, target.out(),
                                    nullptr),
            D3D_OK);
  ASSERT_EQ(dev->SetRenderTarget(0, target.get()), D3D_OK);
  ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0x80FF4000, 1.0f, 0), D3D_OK);
  std::vector<float> pixels;
  ASSERT_TRUE(ReadFloatTargetPixels(*dev, target.get(), &pixels));
  ASSERT_EQ(pixels.size(), 8u * 4u * 4u);
  EXPECT_NEAR(pixels[4 * 9 + 0], 1.0f, 1e-6f);
  EXPECT_NEAR(pixels[4 * 9 + 1], 64 / 255.0f, 1e-6f);
  EXPECT_NEAR(pixels[4 * 9 + 2], 0.0f, 1e-6f);
  EXPECT_NEAR(pixels[4 * 9 + 3], 128 / 255.0f, 1e-6f);
  dev->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE::D3DBACKBUFFER_TYPE_MONO, back.out());
  EXPECT_FALSE(ReadFloatTargetPixels(*dev, back.get(), &pixels));  // not a float target
}

// Pretransformed vertices on OpenGL against the rasteriser: screen positions on whole pixel
// centres and perspective from rhw. Every pixel the rasteriser covers is drawn and no other
// (no centre lies on an edge), and the inside pixels' interpolated coordinates match.
TEST(ReferenceRasteriserOnOpenGl, PretransformedTriangleCoversThePixelsTheRasteriserCovers) {
  std::string why;
  IDirect3D9* d3d = testing::MakeDirect3D(plat::DriverKind::kReal, &why);
  if (!d3d) GTEST_SKIP() << why;
  testing::DeviceHolder device(d3d, kRasterSize, kRasterSize);
  ASSERT_EQ(device.result(), D3D_OK);
  IDirect3DDevice9* dev = device.get();
  using enum D3DRENDERSTATETYPE;

  struct Vertex {
    float x, y, z, rhw;
    float u, v, s, t;
  };
  const Vertex vertices[3] = {
      {5.3f, 3.7f, 0.25f, 1.0f, 0.0f, 0.0f, 0.5f, 1.0f},
      {60.2f, 10.1f, 0.25f, 0.5f, 1.0f, 0.0f, 0.25f, 1.0f},
      {12.4f, 58.9f, 0.25f, 0.25f, 0.0f, 1.0f, 0.75f, 1.0f},
  };
  testing::Ref<IDirect3DVertexBuffer9> buffer;
  ASSERT_EQ(dev->CreateVertexBuffer(sizeof vertices, D3DUSAGE_WRITEONLY, 0,
                                    D3DPOOL::D3DPOOL_MANAGED, buffer.out(), nullptr),
            D3D_OK);
  void* data = nullptr;
  ASSERT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
  std::memcpy(data, vertices, sizeof vertices);
  buffer->Unlock();
  const D3DVERTEXELEMENT9 elements[] = {
      {0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITIONT, 0},
      {0, 16, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_TEXCOORD, 0},
      D3DDECL_END,
  };
  testing::Ref<IDirect3DVertexDeclaration9> declaration;
  ASSERT_EQ(dev->CreateVertexDeclaration(elements, declaration.out()), D3D_OK);
  const fixtures::AssembledShader assembled = fixtures::AssembleShader(
      "ps_2_0\n"
      "dcl t0\n"
      "mov oC0, t0\n");
  ASSERT_TRUE(assembled.ok()) << assembled.error;
  ShaderProgram program;
  ASSERT_FALSE(shader::ReadValidShader(assembled.code, shader::ShaderStage::kPixel, program));
  testing::Ref<IDirect3DPixelShader9> shader;
  ASSERT_EQ(dev->CreatePixelShader(assembled.code.data(), shader.out(), assembled.code.size()),
            D3D_OK);
  testing::Ref<IDirect3DSurface9> target;
  ASSERT_EQ(dev->CreateRenderTarget(kRasterSize, kRasterSize, D3DFORMAT::D3DFMT_A32B32G32R32F,
                                    D3DMULTISAMPLE_TYPE::D3DMULTISAMPLE_NONE, 0, 0, target.out(),
                                    nullptr),
            D3D_OK);
  ASSERT_EQ(dev->SetRenderTarget(0, target.get()), D3D_OK);
  dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  dev->SetRenderState(D3DRS_LIGHTING, 0);
  dev->SetRenderState(D3DRS_ZENABLE, 0);
  dev->SetVertexDeclaration(declaration.get());
  dev->SetStreamSource(0, buffer.get(), 0, sizeof(Vertex));
  dev->SetPixelShader(shader.get());
  ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00000000, 1.0f, 0), D3D_OK);
  ASSERT_EQ(dev->DrawPrimitive(D3DPRIMITIVETYPE::D3DPT_TRIANGLELIST, 0, 1), D3D_OK);
  std::vector<float> pixels;
  ASSERT_TRUE(ReadFloatTargetPixels(*dev, target.get(), &pixels));
  dev->SetPixelShader(nullptr);

  // The same triangle in clip space: w = 1 / rhw.
  std::vector<VertexOutputs> outputs;
  for (const Vertex& v : vertices) {
    const float w = 1.0f / v.rhw;
    outputs.push_back(RasterVertexAt(RasterScreenPoint(v.x, v.y, w, v.z),
                                     {{{DeclUsage::kTexCoord, 0}, {v.u, v.v, v.s, v.t}}}));
  }
  const PixelInterpreter interpreter(program, {}, {});
  ASSERT_EQ(interpreter.refusal(), "");
  RasterStates states;
  states.cull_mode = D3DCULL_NONE;
  ReferenceFrame frame(kRasterSize, kRasterSize);
  const uint32_t indices[] = {0, 1, 2};
  RasteriseTriangles(outputs, indices, {&interpreter, {}}, states, &frame);
  int coverage_differs = 0;
  for (uint32_t y = 0; y < kRasterSize; ++y) {
    for (uint32_t x = 0; x < kRasterSize; ++x) {
      const bool drawn = pixels[(y * kRasterSize + x) * 4 + 3] != 0.0f;  // t0.w = 1
      if (drawn != frame.At(x, y).covered && coverage_differs++ < 4) {
        ADD_FAILURE() << "pixel (" << x << "," << y << ") "
                      << (drawn ? "drawn but not covered" : "covered but not drawn");
      }
    }
  }
  EXPECT_EQ(coverage_differs, 0);
  const FrameComparison compared =
      CompareWithFloatTarget(frame, pixels, {1e-6f, 1.0f, 15, {}}, "pretransformed");
  EXPECT_GT(compared.compared, 400u);
  EXPECT_TRUE(compared.ok()) << compared.wrong << " values differ, first at " << compared.first;
}

}  // namespace
}  // namespace gfx9::reference
