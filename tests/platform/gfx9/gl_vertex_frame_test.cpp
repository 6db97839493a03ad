// Translated vertex programs checked frame against interpreter: the OpenGL backend (Mesa's
// software renderer) draws a mesh whose vertices each carry their own inputs, the reference
// interpreter runs the same programs over the same vertex-buffer bytes and rasterises the
// outputs, and every pixel lying at least one pixel inside a triangle must match. Edge
// pixels are pinned by the hand-worked tests of gl_vertex_program_test.cpp. Both frames go
// out as PNGs for a reviewer.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/shader/shader_assembler.h"
#include "platform/gfx9/device.h"
#include "platform/gfx9/direct3d.h"
#include "platform/gfx9/shader/shader_validator.h"
#include "tests/platform/gfx9/backends.h"
#include "tests/platform/gfx9/shader/reference_rasteriser.h"
#include "tests/platform/gfx9/test_device.h"

namespace gfx9 {
namespace {

using testing::DeviceHolder;
using testing::Ref;
using enum D3DFORMAT;
using enum D3DRENDERSTATETYPE;
using reference::Float4;

// The mesh: a grid of kGridSide x kGridSide vertices over most of the target, each with its
// own clip w (so interpolation is perspective-correct) and two attributes (TEXCOORD0-1) that
// differ from vertex to vertex.
constexpr int kGridSide = 5;
// The three groups sit at byte offsets 0, 16 and 32, the offsets kMeshElements declares. A field
// added or moved here needs the same change there, because the vertices reach both sides as raw
// bytes.
struct MeshVertex {
  float x, y, z, w;
  Float4 a, b;
};

// A small deterministic sequence in [lo, hi).
class MeshValues {
 public:
  // The unsigned multiply and add wrap modulo 2^32, which is well defined, so the same sequence
  // comes out on every platform.
  float Next(float lo, float hi) {
    state_ = state_ * 1664525u + 1013904223u;
    // Dropping the low 8 bits leaves a 24-bit number, which a float holds exactly. Dividing by
    // 2^24 then gives a fraction below 1 that is scaled into the range; a fraction of 0.25 between
    // -2 and 2 gives -1.
    return lo + (hi - lo) * static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24);
  }

 private:
  // The seed is fixed, so each new MeshValues object replays the same sequence.
  uint32_t state_ = 12345;
};

// Each vertex takes nine values in a fixed order: w, then four for a, then four for b. The
// sequence restarts on each call, so two meshes built with different ranges share the same w
// values and positions, and their attributes are the same fractions of another range. Changing the
// order of the draws changes the mesh of every test here.
std::vector<MeshVertex> MakeMesh(float lo, float hi) {
  MeshValues values;
  std::vector<MeshVertex> mesh;
  for (int row = 0; row < kGridSide; ++row) {
    for (int column = 0; column < kGridSide; ++column) {
      const float w = values.Next(1.0f, 2.0f);
      // Columns 0 to 4 land on -0.9, -0.45, 0, 0.45 and 0.9 after the perspective divide, which
      // keeps the undisplaced mesh inside the viewport and clear of its border.
      const float x = -0.9f + 1.8f * static_cast<float>(column) / (kGridSide - 1);
      const float y = 0.9f - 1.8f * static_cast<float>(row) / (kGridSide - 1);
      // Position is given in clip space. Multiplying x, y and z by w cancels in the divide, so the
      // grid stays regular on screen at depth 0.5 while w still varies and bends the interpolation
      // of the attributes.
      MeshVertex v{x * w, y * w, 0.5f * w, w, {}, {}};
      for (float& c : v.a) c = values.Next(lo, hi);
      for (float& c : v.b) c = values.Next(lo, hi);
      mesh.push_back(v);
    }
  }
  return mesh;
}

// Splits each of the 4 x 4 cells into two triangles, 32 triangles and 96 indices in all. The first
// cell gives 0, 1, 5 and 1, 6, 5: both run the same way round and share the edge 1-5, so cells
// neither overlap nor leave gaps.
std::vector<uint32_t> MeshIndices() {
  std::vector<uint32_t> indices;
  // Testing row + 1 stops one short of the last row, whose vertices are already the bottom corners
  // of the cells above; going on would index past the 25 vertices.
  for (uint32_t row = 0; row + 1 < kGridSide; ++row) {
    for (uint32_t column = 0; column + 1 < kGridSide; ++column) {
      const uint32_t i = row * kGridSide + column;
      indices.insert(indices.end(),
                     {i, i + 1, i + kGridSide, i + 1, i + kGridSide + 1, i + kGridSide});
    }
  }
  return indices;
}

constexpr D3DVERTEXELEMENT9 kMeshElements[] = {
    {0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITION, 0},
    {0, 16, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_TEXCOORD, 0},
    {0, 32, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_TEXCOORD, 1},
    D3DDECL_END};

// One frame: the programs' texts, the vertex input, the constants and states both sides get.
struct FrameDraw {
  std::string vertex, pixel;  // empty pixel: the fixed-function stages (diffuse)
  // The copy includes the D3DDECL_END entry. CreateVertexDeclaration gets a bare pointer with no
  // count, so any replacement list must end with it too.
  std::vector<D3DVERTEXELEMENT9> elements{std::begin(kMeshElements), std::end(kMeshElements)};
  std::vector<uint8_t> bytes;  // stream 0
  // Elements, bytes and stride describe one layout together. A test with its own vertex type must
  // set all three, as the palette test does.
  uint32_t stride = sizeof(MeshVertex);
  std::vector<uint32_t> indices = MeshIndices();
  reference::ShaderConstants vertex_constants;
  reference::PixelConstants pixel_constants;
  reference::RasterStates states;
  reference::FrameTolerance tolerance;
  reference::FixedFunctionPixels fixed_function;
};

// Copies the object representation, so T has to be trivially copyable. Any padding inside T is
// copied as well, which is why the stride is sizeof(T) and not the sum of the fields.
template <class T>
std::vector<uint8_t> BytesOf(const std::vector<T>& items) {
  std::vector<uint8_t> bytes(items.size() * sizeof(T));
  std::memcpy(bytes.data(), items.data(), bytes.size());
  return bytes;
}

DWORD FloatBits(float f) {
  DWORD bits;
  std::memcpy(&bits, &f, 4);
  return bits;
}

class GlVertexFrameTest : public ::testing::Test {
 protected:
  // The device, the render target and the reference frame all use this size, so pixel positions
  // correspond one to one.
  static constexpr UINT kSize = 64;

  void SetUp() override {
    std::string why;
    IDirect3D9* d3d = testing::MakeDirect3D(plat::DriverKind::kReal, &why);
    // Skipping leaves device_ empty. GoogleTest still calls TearDown after a skipped SetUp, hence
    // the null check there.
    if (!d3d) GTEST_SKIP() << why;
    device_ = std::make_unique<DeviceHolder>(d3d, kSize, kSize);
    ASSERT_EQ(device_->result(), D3D_OK);
    // A float target keeps results that an 8-bit one would lose: negative values, values above 1
    // and differences far below 1/255, which the tight tolerances depend on.
    ASSERT_EQ(dev()->CreateRenderTarget(kSize, kSize, D3DFMT_A32B32G32R32F,
                                        D3DMULTISAMPLE_TYPE::D3DMULTISAMPLE_NONE, 0, 0,
                                        target_.out(), nullptr),
              D3D_OK);
    dev()->SetRenderTarget(0, target_.get());
    dev()->SetRenderState(D3DRS_ZENABLE, 0);
    dev()->SetRenderState(D3DRS_LIGHTING, 0);
  }
  // Unbinds the programs that the last frame left set on the device; ExpectFrameMatches itself
  // unbinds just the index and vertex buffers.
  void TearDown() override {
    if (!device_ || !dev()) return;
    dev()->SetVertexShader(nullptr);
    dev()->SetPixelShader(nullptr);
  }

  IDirect3DDevice9* dev() const { return device_->get(); }

  // Assembles and reads a program as the device does; false (with a failure) when it cannot.
  bool Load(const std::string& text, shader::ShaderStage stage, shader::ShaderProgram* program,
            std::vector<uint32_t>* code) {
    const fixtures::AssembledShader assembled = fixtures::AssembleShader(text);
    EXPECT_TRUE(assembled.ok()) << assembled.error << "\n" << text;
    if (!assembled.ok()) return false;
    // An engaged result is the refusal; an empty one means the program was accepted and read into
    // *program. The code words are handed back only in that case, so a caller must stop when this
    // returns false.
    if (const auto refusal = shader::ReadValidShader(assembled.code, stage, *program)) {
      ADD_FAILURE() << shader::ShaderRefusalText(refusal->reason) << " at word " << refusal->offset
                    << "\n"
                    << text;
      return false;
    }
    *code = assembled.code;
    return true;
  }

  // Sets every one of these states for each frame, including the ones a test left at their
  // defaults. Tests draw many frames on one device, and a state skipped here would carry over from
  // the frame before.
  void ApplyStates(const reference::RasterStates& s) {
    dev()->SetViewport(&s.viewport);
    dev()->SetRenderState(D3DRS_CULLMODE, s.cull_mode);
    dev()->SetRenderState(D3DRS_CLIPPLANEENABLE, s.clip_plane_enable);
    for (DWORD i = 0; i < s.clip_planes.size(); ++i)
      dev()->SetClipPlane(i, s.clip_planes[i].data());
    dev()->SetRenderState(D3DRS_FOGENABLE, s.fog_enable);
    dev()->SetRenderState(D3DRS_FOGCOLOR, s.fog_color);
    // The enum is passed on by its number, so the values of RasterFogMode have to equal those of
    // D3DFOGMODE.
    dev()->SetRenderState(D3DRS_FOGTABLEMODE, static_cast<DWORD>(s.fog_table_mode));
    dev()->SetRenderState(D3DRS_FOGSTART, FloatBits(s.fog_start));
    dev()->SetRenderState(D3DRS_FOGEND, FloatBits(s.fog_end));
    dev()->SetRenderState(D3DRS_FOGDENSITY, FloatBits(s.fog_density));
  }

  // Draws the frame on the device and in the interpreter and compares them; `least` inside
  // pixels at least must have been compared.
  void ExpectFrameMatches(const FrameDraw& draw, const std::string& name, uint32_t least = 1500) {
    SCOPED_TRACE(name);
    shader::ShaderProgram vertex_program, pixel_program;
    std::vector<uint32_t> vertex_code, pixel_code;
    ASSERT_TRUE(Load(draw.vertex, shader::ShaderStage::kVertex, &vertex_program, &vertex_code));
    const bool has_pixel = !draw.pixel.empty();
    if (has_pixel) {
      ASSERT_TRUE(Load(draw.pixel, shader::ShaderStage::kPixel, &pixel_program, &pixel_code));
    }

    // The device.
    Ref<IDirect3DVertexShader9> vs;
    Ref<IDirect3DPixelShader9> ps;
    // The third argument is the length of the code in 32-bit words, not bytes.
    ASSERT_EQ(dev()->CreateVertexShader(vertex_code.data(), vs.out(), vertex_code.size()), D3D_OK);
    if (has_pixel) {
      ASSERT_EQ(dev()->CreatePixelShader(pixel_code.data(), ps.out(), pixel_code.size()), D3D_OK);
    }
    dev()->SetVertexShader(vs.get());
    // A null pixel shader selects the fixed-function stages. It has to be set explicitly, since
    // the previous case may have left a program bound.
    dev()->SetPixelShader(has_pixel ? ps.get() : nullptr);
    const auto& vc = draw.vertex_constants;
    // The whole register file is sent, so no constant survives from an earlier frame. The count is
    // in registers of four values, and the rows are read as one contiguous block starting at the
    // first.
    dev()->SetVertexShaderConstantF(0, vc.f[0].data(), static_cast<UINT>(vc.f.size()));
    dev()->SetVertexShaderConstantI(0, vc.i[0].data(), static_cast<UINT>(vc.i.size()));
    // The bool file is widened element by element because the device reads an array of BOOL, which
    // is an int and not a C++ bool.
    std::array<BOOL, 16> vb{}, pb{};
    for (size_t i = 0; i < vb.size(); ++i) vb[i] = vc.b[i];
    dev()->SetVertexShaderConstantB(0, vb.data(), static_cast<UINT>(vb.size()));
    const auto& pc = draw.pixel_constants;
    dev()->SetPixelShaderConstantF(0, pc.f[0].data(), static_cast<UINT>(pc.f.size()));
    dev()->SetPixelShaderConstantI(0, pc.i[0].data(), static_cast<UINT>(pc.i.size()));
    for (size_t i = 0; i < pb.size(); ++i) pb[i] = pc.b[i];
    dev()->SetPixelShaderConstantB(0, pb.data(), static_cast<UINT>(pb.size()));
    ApplyStates(draw.states);
    if (!has_pixel) {
      // Stage 0 passes the interpolated diffuse colour through untouched, so the pixel shows what
      // the vertex program wrote to oD0 and no texture is needed.
      dev()->SetTextureStageState(0, D3DTEXTURESTAGESTATETYPE::D3DTSS_COLOROP, D3DTOP_SELECTARG1);
      dev()->SetTextureStageState(0, D3DTEXTURESTAGESTATETYPE::D3DTSS_COLORARG1, D3DTA_DIFFUSE);
      dev()->SetTextureStageState(0, D3DTEXTURESTAGESTATETYPE::D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
      dev()->SetTextureStageState(0, D3DTEXTURESTAGESTATETYPE::D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    }
    Ref<IDirect3DVertexDeclaration9> declaration;
    ASSERT_EQ(dev()->CreateVertexDeclaration(draw.elements.data(), declaration.out()), D3D_OK);
    Ref<IDirect3DVertexBuffer9> buffer;
    ASSERT_EQ(dev()->CreateVertexBuffer(static_cast<UINT>(draw.bytes.size()), 0, 0,
                                        D3DPOOL::D3DPOOL_MANAGED, buffer.out(), nullptr),
              D3D_OK);
    void* memory = nullptr;
    buffer->Lock(0, 0, &memory, 0);
    std::memcpy(memory, draw.bytes.data(), draw.bytes.size());
    buffer->Unlock();
    Ref<IDirect3DIndexBuffer9> index_buffer;
    // The indices are 32-bit, so the size in bytes is four times the count, here and in the copy
    // below; the format must agree with both.
    ASSERT_EQ(
        dev()->CreateIndexBuffer(static_cast<UINT>(draw.indices.size() * 4), 0, D3DFMT_INDEX32,
                                 D3DPOOL::D3DPOOL_MANAGED, index_buffer.out(), nullptr),
        D3D_OK);
    index_buffer->Lock(0, 0, &memory, 0);
    std::memcpy(memory, draw.indices.data(), draw.indices.size() * 4);
    index_buffer->Unlock();
    dev()->SetVertexDeclaration(declaration.get());
    dev()->SetStreamSource(0, buffer.get(), 0, draw.stride);
    dev()->SetIndices(index_buffer.get());
    dev()->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    // The vertex count follows from the data: the grid's 1200 bytes at a stride of 48 give 25.
    const UINT vertices = static_cast<UINT>(draw.bytes.size() / draw.stride);
    ASSERT_EQ(dev()->DrawIndexedPrimitive(D3DPRIMITIVETYPE::D3DPT_TRIANGLELIST, 0, 0, vertices, 0,
                                          static_cast<UINT>(draw.indices.size() / 3)),
              D3D_OK);
    std::vector<float> pixels;
    ASSERT_TRUE(reference::ReadFloatTargetPixels(*dev(), target_.get(), &pixels));
    // The buffers are locals of this function, so they are taken off the device before their
    // references go away.
    dev()->SetIndices(nullptr);
    dev()->SetStreamSource(0, nullptr, 0, 0);

    // The interpreter.
    const reference::ReferenceStream streams[] = {{draw.bytes, 0, draw.stride}};
    reference::ReferenceDraw model;
    model.elements = draw.elements;
    model.streams = streams;
    model.indices = draw.indices;
    // This is the program Load read from the same code words that CreateVertexShader received.
    model.vertex_program = &vertex_program;
    model.vertex_constants = draw.vertex_constants;
    // Null stands for the fixed-function stages, mirroring the null pixel shader on the device
    // side.
    model.pixel_program = has_pixel ? &pixel_program : nullptr;
    model.pixel_constants = draw.pixel_constants;
    model.fixed_function = draw.fixed_function;
    model.states = draw.states;
    std::string error;
    const reference::ReferenceFrame frame =
        reference::BuildReferenceFrame(model, kSize, kSize, &error);
    ASSERT_TRUE(error.empty()) << error;
    const reference::FrameComparison comparison =
        reference::CompareWithFloatTarget(frame, pixels, draw.tolerance, name);
    EXPECT_TRUE(comparison.ok()) << comparison.wrong << " values differ, first " << comparison.first
                                 << "\n"
                                 << draw.vertex << "\n"
                                 << draw.pixel;
    // Without a lower bound a frame with nothing to compare would pass. The undisplaced grid
    // covers about 57.6 x 57.6 pixels, some 3300, and loses the pixels close to triangle edges, so
    // 1500 leaves room.
    EXPECT_GE(comparison.compared, least);
  }

  std::unique_ptr<DeviceHolder> device_;
  // Declared after device_ and therefore destroyed before it, so the surface reference does not
  // outlive the device holder.
  Ref<IDirect3DSurface9> target_;
};

// Bodies appended to this text find the attributes in v1 and v2 and write o1. The position is
// already passed through, so a body has no need to touch o0.
constexpr const char* kMeshVertexHead =
    "vs_3_0\n"
    "dcl_position v0\n"
    "dcl_texcoord0 v1\n"
    "dcl_texcoord1 v2\n"
    "dcl_position o0\n"
    "dcl_texcoord0 o1\n"
    "dcl_texcoord1 o2\n"
    "mov o0, v0\n";
// Shows o1 unchanged: the pixel value is the vertex result after interpolation, so an error in any
// one vertex spreads over the triangles around it.
constexpr const char* kCopyPixel =
    "ps_3_0\n"
    "dcl_texcoord0 v0\n"
    "mov oC0, v0\n";

// Runs one short body per instruction in the vertex stage and compares whole frames, so each
// instruction is tried on 25 different inputs instead of one.
TEST_F(GlVertexFrameTest, EveryVertexInstructionOnInputsThatVaryPerVertex) {
  struct Case {
    const char* what;
    const char* body;             // from v1, v2 (and c0-c15) to o1
    // Narrowed where the instruction needs it: rcp and rsq stay away from 0, log and the base of
    // pow stay positive. For mova, -1.9 to 1.9 rounds to -2 to 2, so c[a0.x + 4] picks from c2 to
    // c6, all of them set below.
    float lo = -2.0f, hi = 2.0f;  // the attributes' range
    // Looser for the instructions that approximate: 1e-4 for exp, log, pow, lit and sincos, and
    // 1e-3 for the partial-precision expp and logp.
    float relative = 1e-5f;
    float magnitude = 4.0f;
  };
  // Instructions that write part of a register, such as crs or m3x2, have the remaining components
  // filled by a mov, so that all four channels of o1 are defined when they are compared. The sub
  // case negates and swizzles its second source, so it computes v1 + v2.yxwz.
  const Case cases[] = {
      {"add", "add o1, v1, v2\n"},
      {"sub", "sub o1, v1, -v2.yxwz\n"},
      {"mul", "mul o1, v1, v2\n"},
      {"mad", "mad o1, v1, v2, c0\n"},
      {"dp3", "dp3 o1, v1, v2\n"},
      {"dp4", "dp4 o1, v1, v2\n"},
      {"rcp", "rcp o1, v1.x\n", 0.5f, 2.0f},
      {"rsq", "rsq o1, v1.y\n", 0.5f, 2.0f},
      {"min", "min o1, v1, v2\n"},
      {"max", "max o1, v1, v2\n"},
      {"slt", "slt o1, v1, v2\n"},
      {"sge", "sge o1, v1, v2\n"},
      {"sgn", "sgn o1, v1\n"},
      {"abs", "abs o1, v1\n"},
      {"frc", "frc o1, v1\n"},
      {"exp", "exp o1, v1.x\n", -2.0f, 2.0f, 1e-4f},
      {"expp", "expp o1, v1.x\n", -2.0f, 2.0f, 1e-3f},
      {"log", "log o1, v1.z\n", 0.25f, 4.0f, 1e-4f},
      {"logp", "logp o1, v1.z\n", 0.25f, 4.0f, 1e-3f},
      {"pow", "pow o1, v1.x, v2.y\n", 0.5f, 2.0f, 1e-4f},
      {"lit", "lit o1, v1\n", -1.0f, 2.0f, 1e-4f},
      {"dst", "dst o1, v1, v2\n"},
      {"lrp", "lrp o1, v1, v2, c0\n"},
      {"nrm", "nrm r0, v1\nmov o1, r0\n", 0.5f, 2.0f},
      {"crs", "crs r0.xyz, v1, v2\nmov r0.w, v1.w\nmov o1, r0\n"},
      {"sincos", "sincos r0.xy, v1.x\nmov r0.zw, v2\nmov o1, r0\n", -2.0f, 2.0f, 1e-4f},
      {"mova", "mova a0.x, v1.x\nmov o1, c[a0.x + 4]\n", -1.9f, 1.9f},
      {"m4x4", "m4x4 o1, v1, c4\n"},
      {"m4x3", "m4x3 o1.xyz, v1, c4\nmov o1.w, v2.w\n"},
      {"m3x4", "m3x4 o1, v1, c4\n"},
      {"m3x3", "m3x3 o1.xyz, v1, c4\nmov o1.w, v2.w\n"},
      {"m3x2", "m3x2 o1.xy, v1, c4\nmov o1.zw, v2\n"},
  };
  for (const Case& c : cases) {
    FrameDraw draw;
    draw.vertex = std::string(kMeshVertexHead) + c.body;
    draw.pixel = kCopyPixel;
    draw.bytes = BytesOf(MakeMesh(c.lo, c.hi));
    // c0 is the addend of mad and the third source of lrp; its four components differ, so a
    // mixed-up component would show.
    draw.vertex_constants.f[0] = {0.25f, 0.5f, 0.75f, -0.5f};
    // c2..c7: distinct rows for the matrix macros and for mova's picks around c4.
    for (int r = 2; r < 8; ++r) {
      // Row 4, for example, is 2, -1, 0.6, 0.5. The matrix macros read upwards from c4, and m4x4
      // goes as far as c7.
      draw.vertex_constants.f[r] = {0.5f * r, -0.25f * r, 1.0f - 0.1f * r, 0.125f * r};
    }
    // Nothing is culled, so the comparison does not depend on the winding of the grid's triangles.
    draw.states.cull_mode = D3DCULL_NONE;
    draw.tolerance.relative = c.relative;
    draw.tolerance.magnitude = c.magnitude;
    ExpectFrameMatches(draw, c.what);
  }
}

// The flow-control table of both stages. A body reads A and B (the two attributes: v1, v2 in
// the vertex program, v0, v1 interpolated in the pixel program) and writes OUT; c0-c15 and
// the int and bool files are set alike on both stages.
TEST_F(GlVertexFrameTest, FlowControlInEachStage) {
  struct Case {
    const char* what;
    const char* body;
    // Values of b0 and b1. Cases that leave them out get false for both, which is how the "off"
    // and "not taken" variants work.
    std::array<bool, 2> bools{};
  };
  // Worked results: both break cases count 1, 2, 3 and leave when 3 exceeds 2.5, before the add,
  // so B is added twice. The subroutine halves r0 and adds B in three rounds per call, six in all,
  // giving A / 64 + 1.96875 B. The defi case adds B twice, although i0 is set to 5.
  const Case cases[] = {
      {"if b0 on", "if b0\nadd r0, A, B\nelse\nmul r0, A, B\nendif\nmov OUT, r0\n", {true, false}},
      {"if b0 off", "if b0\nadd r0, A, B\nelse\nmul r0, A, B\nendif\nmov OUT, r0\n"},
      {"rep i0 adds five times", "mov r0, A\nrep i0\nadd r0, r0, B\nendrep\nmov OUT, r0\n"},
      {"loop aL i1 reads c2 c5 c8 c11",
       "mov r0, A\nloop aL, i1\nadd r0, r0, c[aL]\nendloop\nmov OUT, r0\n"},
      {"breakc_gt leaves after the third round",
       "mov r0, A\nmov r1, c0.x\nrep i0\nadd r1.x, r1.x, c1.x\nbreakc_gt r1.x, c1.y\n"
       "add r0, r0, B\nendrep\nmov OUT, r0\n"},
      {"ifc_lt with else", "ifc_lt A.x, B.x\nmov r0, A\nelse\nmov r0, B\nendif\nmov OUT, r0\n"},
      {"a subroutine holding a loop called twice",
       "mov r0, A\ncall l0\ncall l0\nmov OUT, r0\nret\n"
       "label l0\nrep i2\nmad r0, r0, c1.z, B\nendrep\nret\n"},
      {"callnz b1 taken",
       "mov r0, A\ncallnz l1, b1\nmov OUT, r0\nret\nlabel l1\nadd r0, r0, B\nret\n",
       {false, true}},
      {"callnz b1 not taken",
       "mov r0, A\ncallnz l1, b1\nmov OUT, r0\nret\nlabel l1\nadd r0, r0, B\nret\n"},
      {"setp_gt with predicated add and mov",
       "mov r0, A\nsetp_gt p0, A, B\n(p0.y) add r0, r0, c1.x\n(!p0) mov r0.zw, B\nmov OUT, r0\n"},
      {"breakp",
       "mov r0, A\nmov r1, c0.x\nrep i0\nadd r1.x, r1.x, c1.x\nsetp_gt p0.x, r1.x, c1.y\n"
       "breakp p0.x\nadd r0, r0, B\nendrep\nmov OUT, r0\n"},
      {"defi beats the set value",
       "defi i0, 2, 0, 0, 0\nmov r0, A\nrep i0\nadd r0, r0, B\nendrep\nmov OUT, r0\n"},
      {"nested if in a loop",
       "mov r0, c0.x\nloop aL, i1\nif b0\nadd r0, r0, c[aL]\nelse\nadd r0, r0, A\nendif\nendloop\n"
       "mov OUT, r0\n",
       {true, false}},
  };
  // Turns the neutral names of a body into the registers of one stage: "add r0, A, B" becomes "add
  // r0, v1, v2" for the vertex program and "add r0, v0, v1" for the pixel program.
  auto substitute = [](std::string text, bool pixel) {
    const std::pair<const char*, const char*> names[] = {
        {"A", pixel ? "v0" : "v1"}, {"B", pixel ? "v1" : "v2"}, {"OUT", pixel ? "oC0" : "o1"}};
    for (const auto& [from, to] : names) {
      // The loop has no step of its own; both branches below move the position forward, or it
      // would find the same match forever. A name at the very end of the text is fine, as indexing
      // a std::string at its size yields a null character.
      for (size_t at = 0; (at = text.find(from, at)) != std::string::npos;) {
        // Whole names only: A and B stand alone, never inside an opcode.
        const bool alone = (at == 0 || !std::isalnum(static_cast<unsigned char>(text[at - 1]))) &&
                           !std::isalnum(static_cast<unsigned char>(text[at + std::strlen(from)]));
        if (alone) {
          text.replace(at, std::strlen(from), to);
          // Continues after the replacement, so inserted text is not searched again for the same
          // name.
          at += std::strlen(to);
        } else {
          at += std::strlen(from);
        }
      }
    }
    return text;
  };
  // The same table runs in both stages. In the vertex stage a condition such as A.x < B.x is
  // decided per vertex and the results are interpolated; in the pixel stage it is decided per
  // pixel on interpolated inputs, so neighbouring pixels can take different branches.
  for (const bool pixel : {false, true}) {
    for (const Case& c : cases) {
      FrameDraw draw;
      const std::string body = substitute(c.body, pixel);
      if (pixel) {
        // When the pixel stage is under test, the vertex program just forwards both attributes, in
        // the outputs the pixel program declares as v0 and v1.
        draw.vertex = std::string(kMeshVertexHead) + "mov o1, v1\nmov o2, v2\n";
        draw.pixel = "ps_3_0\ndcl_texcoord0 v0\ndcl_texcoord1 v1\n" + body;
      } else {
        draw.vertex = std::string(kMeshVertexHead) + body;
        draw.pixel = kCopyPixel;
      }
      draw.bytes = BytesOf(MakeMesh(-1.0f, 1.0f));
      std::array<Float4, 16> rows{};
      // c1 holds the counter step 1, the limit 2.5 that lies between two counts, and the factor
      // 0.5 of the subroutine. c0 stays zero, which is where the counters start.
      rows[1] = {1, 2.5f, 0.5f, 0};
      // Each row differs, so a wrong loop index shows in the sum: c2, c5, c8 and c11 add up to 2.6
      // in x, a sum that shifts if any index is off by one.
      for (int r = 2; r < 16; ++r) rows[r] = {0.1f * r, -0.05f * r, 0.02f * r, 0.5f};
      std::copy(rows.begin(), rows.end(), draw.vertex_constants.f.begin());
      std::copy(rows.begin(), rows.end(), draw.pixel_constants.f.begin());
      // i0 is five rounds and i2 three. i1 is four rounds starting at 2 in steps of 3, which makes
      // aL run through 2, 5, 8 and 11.
      const reference::Int4 ints[3] = {{5, 0, 0, 0}, {4, 2, 3, 0}, {3, 0, 0, 0}};
      for (int i = 0; i < 3; ++i) {
        draw.vertex_constants.i[i] = ints[i];
        draw.pixel_constants.i[i] = ints[i];
      }
      for (int b = 0; b < 2; ++b) {
        draw.vertex_constants.b[b] = c.bools[b];
        draw.pixel_constants.b[b] = c.bools[b];
      }
      draw.states.cull_mode = D3DCULL_NONE;
      draw.tolerance.relative = 1e-5f;
      // Results grow larger here than in the instruction test's simple sums: five rounds of adding
      // B to A reach a magnitude of 6 with attributes between -1 and 1.
      draw.tolerance.magnitude = 8.0f;
      ExpectFrameMatches(draw, std::string(pixel ? "pixel " : "vertex ") + c.what);
    }
  }
}

TEST_F(GlVertexFrameTest, LinkageBySemanticAcrossRegistersAndModels) {
  // Outputs and inputs pair up by usage and index, never by register number, so the register
  // numbers differ on purpose between the two programs. In the first case r0.z is the colour's x +
  // z and r0.w its y + w, so all four colour components reach the result along with the two
  // texture coordinates.
  const struct {
    const char* what;
    const char* vertex;
    const char* pixel;
  } cases[] = {
      // Texture coordinate 3 in o7.xy and colour 1 in o2, read back in another order.
      {"model 3 in another order",
       "vs_3_0\ndcl_position v0\ndcl_texcoord0 v1\ndcl_texcoord1 v2\n"
       "dcl_position o0\ndcl_color1 o2\ndcl_texcoord3 o7.xy\n"
       "mov o0, v0\nmov o2, v1\nmov o7.xy, v2.wzyx\n",
       "ps_3_0\ndcl_texcoord3 v0.xy\ndcl_color1 v5\n"
       "mov r0.xy, v0\nadd r0.zw, v5.xyxy, v5.zwzw\nmov oC0, r0\n"},
      // 2.0's oD0 and oT1 reach v0 and t1; colours are clamped to 0..1 on the way.
      {"model 2 colour and texcoord",
       "vs_2_0\ndcl_position v0\ndcl_texcoord0 v1\ndcl_texcoord1 v2\n"
       "mov oPos, v0\nmov oD0, v1\nmov oT1, v2\n",
       "ps_2_0\ndcl v0\ndcl t1\nmad r0, t1, c0.x, v0\nmov oC0, r0\n"},
      // A model 2 program's outputs read by a ps_3_0 through their semantics; the colour
      // nobody wrote reads 0.
      {"model 2 into model 3",
       "vs_2_0\ndcl_position v0\ndcl_texcoord0 v1\ndcl_texcoord1 v2\n"
       "mov oPos, v0\nmov oT2, v1\nmov oD1, v2\n",
       "ps_3_0\ndcl_color1 v3\ndcl_texcoord2 v1\ndcl_color0 v2\n"
       "add r0, v1, v3\nadd oC0, r0, v2\n"},
  };
  for (const auto& c : cases) {
    FrameDraw draw;
    draw.vertex = c.vertex;
    draw.pixel = c.pixel;
    // The range goes below 0 and above 1 so that the clamping of model 2 colours is exercised at
    // both ends, while texture coordinates must pass through unclamped.
    draw.bytes = BytesOf(MakeMesh(-1.0f, 1.5f));
    // Read by the ps_2_0 program alone, which computes t1 * 0.5 + v0.
    draw.pixel_constants.f[0] = {0.5f, 0, 0, 0};
    draw.states.cull_mode = D3DCULL_NONE;
    draw.tolerance.relative = 1e-5f;
    draw.tolerance.magnitude = 4.0f;
    ExpectFrameMatches(draw, c.what);
  }
}

TEST_F(GlVertexFrameTest, PalettePickedPerVertexByAnIndexElement) {
  // 96 rows (c0-c95): each vertex's UBYTE4 index picks a row through a0 that moves the
  // vertex and the row after it that colours it.
  struct PaletteVertex {
    // 16 bytes of position and 4 of index make a stride of 20, matching the offset 16 of the
    // UBYTE4 element below.
    float x, y, z, w;
    uint8_t index[4];
  };
  std::vector<PaletteVertex> mesh;
  MeshValues values;
  for (const MeshVertex& v : MakeMesh(0.0f, 1.0f)) {
    // The cast truncates, so 37.8 becomes 37. The cap at 94 matters because the program also reads
    // the row after the picked one, and c95 is the last row set.
    const auto index = static_cast<uint8_t>(std::min(94.0f, values.Next(0.0f, 95.0f)));
    mesh.push_back({v.x, v.y, v.z, v.w, {index, 0, 0, 0}});
  }
  FrameDraw draw;
  draw.vertex =
      "vs_3_0\ndcl_position v0\ndcl_blendindices v1\ndcl_position o0\ndcl_color0 o1\n"
      "mova a0.x, v1.x\nmad o0, c[a0.x], v0.w, v0\nmov o1, c[a0.x + 1]\n";
  draw.pixel = "ps_3_0\ndcl_color0 v0\nmov oC0, v0\n";
  // UBYTE4 delivers the bytes as plain whole numbers, not scaled to 0..1, so an index of 37
  // reaches mova as 37.0.
  draw.elements = {{0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITION, 0},
                   {0, 16, D3DDECLTYPE_UBYTE4, 0, D3DDECLUSAGE_BLENDINDICES, 0},
                   D3DDECL_END};
  draw.bytes = BytesOf(mesh);
  draw.stride = sizeof(PaletteVertex);
  for (int r = 0; r < 96; ++r) {
    // The program scales the row by the vertex's w, so x and y act as offsets of at most 0.04
    // before the divide, a little over one pixel.
    draw.vertex_constants.f[r] = {values.Next(-0.04f, 0.04f), values.Next(-0.04f, 0.04f),
                                  values.Next(0.0f, 0.1f), 0.0f};
    // As part of a position row this also multiplies the vertex's w by 1 + r / 96: row 48 makes it
    // 1.5 times as large and pulls the vertex a third of the way towards the centre. As part of a
    // colour row it gives each row its own alpha.
    draw.vertex_constants.f[r][3] = static_cast<float>(r) / 96.0f;
  }
  draw.states.cull_mode = D3DCULL_NONE;
  draw.tolerance.relative = 1e-5f;
  // The altered w values shrink and distort the grid, leaving fewer pixels well inside a triangle,
  // hence the lower minimum.
  ExpectFrameMatches(draw, "palette", 600);
}

TEST_F(GlVertexFrameTest, FogAfterModelTwoAndFixedFunctionStagesButNeverAfterModelThree) {
  // The depth varies per vertex (z = v1.x w), the fog value per vertex from v1.y, the
  // colour from v2.
  constexpr const char* kFogVertex =
      "vs_2_0\ndcl_position v0\ndcl_texcoord0 v1\ndcl_texcoord1 v2\n"
      "mov r0, v0\nmul r0.z, v1.x, v0.w\nmov oPos, r0\nmov oFog.x, v1.y\nmov oT0, v2\nmov oD0, "
      "v2\n";
  // With table mode kNone the fog factor comes from oFog.x; the other modes derive it from depth.
  // The last case keeps fog enabled with a linear table and still expects plain colours, because
  // fog does not apply after a ps_3_0 program.
  const struct {
    const char* what;
    const char* pixel;  // null: the fixed-function stages, diffuse
    reference::RasterFogMode mode;
  } cases[] = {
      {"vertex fog after ps_2_0", "ps_2_0\ndcl t0\nmov oC0, t0\n", reference::RasterFogMode::kNone},
      {"linear table fog after ps_2_0", "ps_2_0\ndcl t0\nmov oC0, t0\n",
       reference::RasterFogMode::kLinear},
      {"exp table fog after ps_2_0", "ps_2_0\ndcl t0\nmov oC0, t0\n",
       reference::RasterFogMode::kExp},
      {"exp2 table fog after the fixed-function stages", nullptr, reference::RasterFogMode::kExp2},
      {"vertex fog after the fixed-function stages", nullptr, reference::RasterFogMode::kNone},
      {"never after ps_3_0", "ps_3_0\ndcl_texcoord0 v0\nmov oC0, v0\n",
       reference::RasterFogMode::kLinear},
  };
  for (const auto& c : cases) {
    FrameDraw draw;
    draw.vertex = kFogVertex;
    // A null pointer must not be assigned to a std::string. Leaving the text empty is what makes
    // ExpectFrameMatches use the fixed-function stages.
    if (c.pixel) draw.pixel = c.pixel;
    // Values between 0 and 1 keep v1.x a valid depth, so nothing is clipped, and leave the colour
    // unchanged by clamping. The colour is written to both oT0 and oD0, so the same values arrive
    // whether the pixel side reads the texture coordinate or the diffuse colour.
    draw.bytes = BytesOf(MakeMesh(0.0f, 1.0f));
    draw.states.cull_mode = D3DCULL_NONE;
    draw.states.fog_enable = true;
    // Red, green and blue are 0xC0, 0x40 and 0x20, all different, so swapped channels would show.
    draw.states.fog_color = 0xFFC04020;
    draw.states.fog_table_mode = c.mode;
    // Start and end serve the linear mode and density the two exponential ones. With linear fog a
    // depth of 0.55 gives (0.9 - 0.55) / 0.7 = 0.5, an even mix, and depths outside 0.2 to 0.9
    // reach the clamped ends.
    draw.states.fog_start = 0.2f;
    draw.states.fog_end = 0.9f;
    draw.states.fog_density = 1.5f;
    draw.tolerance.relative = 1e-4f;
    ExpectFrameMatches(draw, c.what);
  }
  dev()->SetRenderState(D3DRS_FOGENABLE, 0);
}

}  // namespace
}  // namespace gfx9
