// The skinned limb drawn on the OpenGL backend (Mesa's software renderer): posed by the bend
// motion of either format, its matrix palette read by a vertex program through a0, seen by
// an orthographic camera 4 units wide. The upper half turns about the joint at (0, 1); the
// lower half stays.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/input_stream.h"
#include "engine/gfx/graphics_device.h"
#include "engine/gfx/streams.h"
#include "engine/model/model_data.h"
#include "engine/model/model_object.h"
#include "engine/model/motion_data.h"
#include "engine/model/motion_data2.h"
#include "engine/scene/camera.h"
#include "fixtures/model/model_file_writer.h"
#include "fixtures/model/motion2_file_writer.h"
#include "fixtures/model/motion_file_writer.h"
#include "fixtures/shader/shader_assembler.h"
#include "tests/engine/gfx/gl_device_test.h"

namespace obgl {
namespace {

// Loads one skinned model and its bend in two motion formats, draws it at chosen frames and checks
// single pixels of the result. SetUp builds the files in memory, loads them and creates the two
// programs. Draw poses the shared object, turns the pose into a palette, uploads it with the
// camera and reads the frame back before it unbinds. The sample points depend on the 64-pixel
// side, the camera's extent and the scale in AtWorld together, so a change to one of them needs
// the others changed too.
constexpr int kLimbSide = 64;
constexpr int32_t kLimbTriangleList = 3;  // the engine's primitive type
// Used both as the clear colour, where the engine keeps red in the low byte, and as the value
// compared with PixelAt, which has red in bits 16 to 23. Black reads the same in either order.
constexpr uint32_t kLimbBackground = 0xFF000000u;
constexpr uint32_t kLowerColour = 0xFFC02020u;
constexpr uint32_t kUpperColour = 0xFF20C020u;

// World position -> palette-skinned position -> clip space; the palette (three rows an
// entry) from c4, the view-projection's columns in c0..c3.
constexpr const char* kSkinningProgram =
    "vs_3_0\n"
    "dcl_position v0\ndcl_blendindices v1\ndcl_color0 v2\n"
    "dcl_position o0\ndcl_color0 o1\n"
    "def c100, 3, 0, 0, 1\n"
    "mul r0.x, v1.x, c100.x\n"
    "mova a0.x, r0.x\n"
    "dp4 r1.x, v0, c[a0.x + 4]\n"
    "dp4 r1.y, v0, c[a0.x + 5]\n"
    "dp4 r1.z, v0, c[a0.x + 6]\n"
    "mov r1.w, c100.w\n"
    "dp4 o0.x, r1, c0\n"
    "dp4 o0.y, r1, c1\n"
    "dp4 o0.z, r1, c2\n"
    "dp4 o0.w, r1, c3\n"
    "mov o1, v2\n";

class SkinnedLimbPixels : public testing::GlDeviceTest {
 protected:
  void SetUp() override {
    GlDeviceTest::SetUp();
    // A skip or fatal failure in the base SetUp returns from that function alone, so it is asked
    // for here before the device is used.
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(ResetBackBuffer(kLimbSide, kLimbSide));

    const std::vector<uint8_t> model =
        fixtures::ModelFileWriter::Write(fixtures::SkinnedLimbModel());
    const std::vector<uint8_t> bend = fixtures::BuildMotionFile(fixtures::BendMotion());
    const std::vector<uint8_t> bend2 = fixtures::BuildMotion2File(fixtures::BendMotion2());
    CByteArrayInputStream stream;
    stream.Open(model.data(), 0, static_cast<uint32_t>(model.size()));
    model_ = CModelData::CreateModelData(stream, device_, &heap_, nullptr);
    stream.Open(bend.data(), 0, static_cast<uint32_t>(bend.size()));
    motion_ = CMotionData::Load(stream, &heap_);
    stream.Open(bend2.data(), 0, static_cast<uint32_t>(bend2.size()));
    motion2_ = CMotionData2::Load(stream, &heap_);
    ASSERT_TRUE(model_ && motion_ && motion2_);
    object_.SetModel(model_);

    // Draw writes the constants by register number and looks none up by name, so one empty table
    // serves both programs.
    const fixtures::ShaderConstantTable table;
    const fixtures::AssembledShader assembled = fixtures::AssembleShader(kSkinningProgram, &table);
    ASSERT_TRUE(assembled.ok()) << assembled.error;
    program_ = device_->CreateVertexShader(assembled.code.data(), assembled.code.size());
    const fixtures::AssembledShader colour =
        fixtures::AssembleShader("ps_3_0\ndcl_color0 v0\nmov oC0, v0\n", &table);
    ASSERT_TRUE(colour.ok()) << colour.error;
    pixelProgram_ = device_->CreatePixelShader(colour.code.data(), colour.code.size());
    ASSERT_TRUE(program_ && pixelProgram_);

    // Looking down -z at the limb, 4 units wide and high, centred on (0, 1).
    camera_.SetOrthographic(true);
    // The eye is 5 units from its target, so an angle of 2 x atan(0.4) gives a half height of 5 x
    // 0.4 = 2 units, and the aspect of 1 gives the same width. 64 pixels over 4 units are the 16 a
    // unit that AtWorld counts with.
    camera_.Setup({0, 1, 5, 1}, {0, 1, 0, 1}, {0, 1, 0, 0}, 0.0f, 2.0f * std::atan(0.4f), 0.1f,
                  10.0f, 1.0f, 0.0f);
  }
  // Runs after a skipped or failed SetUp too, hence the null checks. The object gives up its
  // resources before the model it was set to is released.
  void TearDown() override {
    object_.ReleaseResources();
    if (program_ != nullptr) program_->Release();
    if (pixelProgram_ != nullptr) pixelProgram_->Release();
    if (motion_ != nullptr) motion_->Release();
    if (motion2_ != nullptr) motion2_->Release();
    if (model_ != nullptr) model_->Release();
    GlDeviceTest::TearDown();
  }

  // The limb after `frames` frames at 30 a second, drawn; the frame as B, G, R, A.
  std::vector<uint8_t> Draw(int frames, bool compact, const std::string& name) {
    // The pose outlives the call: the compact run starts at frame 0 straight after the other
    // format's frame 30, so its upright samples also need the new motion to replace what the last
    // one left.
    const float time = static_cast<float>(frames) / 30.0f;
    if (compact) {
      ApplyMotion2(object_.Pose(), *motion2_, time);
    } else {
      ApplyMotion(object_.Pose(), *motion_, 0, time);
    }
    object_.ComputeWorldMatrices(nullptr);
    // Two entries of three rows of four floats. That is the six registers uploaded below: entry 0
    // in c4 to c6, entry 1 in c7 to c9, where the program's index times 3 finds it.
    float palette[2 * 12] = {};
    EXPECT_EQ(object_.BuildSkinPalette(SkinPaletteFormat::kMatrix, palette, sizeof palette), 2u);
    float columns[16];
    for (int c = 0; c < 4; ++c) {
      // Each dp4 in the program needs a whole column in one register, so the matrix is transposed
      // on the way: m[3][0] becomes float 3, which is c0.w.
      for (int r = 0; r < 4; ++r) columns[c * 4 + r] = camera_.viewProjectionMatrix.m[r][c];
    }
    EXPECT_TRUE(device_->BeginFrame(kClearColour | kClearDepth, kLimbBackground, 1.0f, 0));
    device_->SetZEnable(false);
    device_->SetCullMode(gfx9::D3DCULL_NONE);
    const S_MODEL_VERTEX_STREAM_ENTRY& vertices = model_->GetVertexBuffers()->entries[0];
    device_->SetVertexDeclaration(model_->GetVertexLayouts()->layouts[0].declaration);
    device_->SetStreamSource(0, vertices.stream, static_cast<int32_t>(vertices.stride), 0);
    device_->SetIndices(model_->GetIndexBuffers()->entries[0].stream);
    device_->SetVertexShader(program_);
    device_->SetPixelShader(pixelProgram_);
    device_->D3DDevice()->SetVertexShaderConstantF(0, columns, 4);
    device_->D3DDevice()->SetVertexShaderConstantF(4, palette, 6);
    EXPECT_EQ(device_->DrawIndexedPrimitive(kLimbTriangleList, 0, 8, 0, 12), gfx9::D3D_OK);
    std::vector<uint8_t> pixels = ReadFrame("SkinnedLimb_" + name);
    // Clears the bindings so that neither the programs nor the model's buffers are still bound
    // when TearDown releases them.
    device_->SetVertexShader(nullptr);
    device_->SetPixelShader(nullptr);
    device_->SetIndices(nullptr);
    device_->SetStreamSource(0, nullptr, 0, 0);
    device_->SetVertexDeclaration(nullptr);
    device_->EndFrame();
    return pixels;
  }
  // The pixel that shows world point (x, y): 16 pixels a unit, x from -2, y from 3 down.
  uint32_t AtWorld(const std::vector<uint8_t>& pixels, float x, float y) const {
    // For (-0.6, 1.6) both axes give 1.4 x 16 = 22.4, so pixel (22, 22). The casts cut towards
    // zero, so a point less than a pixel beyond the left or top edge would still read column or
    // row 0.
    return PixelAt(pixels, static_cast<int>((x + 2.0f) * 16.0f),
                   static_cast<int>((3.0f - y) * 16.0f));
  }

  CModelData* model_ = nullptr;
  CMotionData* motion_ = nullptr;
  CMotionData2* motion2_ = nullptr;
  CDX9HLVertexShader* program_ = nullptr;
  CDX9HLPixelShader* pixelProgram_ = nullptr;
  CModelObject object_;
  CCamera camera_;
};

TEST_F(SkinnedLimbPixels, TheUpperHalfBendsAboutTheJointInBothFormats) {
  std::vector<uint8_t> firstHalf, firstQuarter;
  for (const bool compact : {false, true}) {
    SCOPED_TRACE(compact ? "_A2G" : "_A1G");
    const std::string format = compact ? "a2g_" : "a1g_";
    const auto upright = Draw(0, compact, format + "frame0");
    EXPECT_EQ(AtWorld(upright, 0.0f, 1.6f), kUpperColour);
    EXPECT_EQ(AtWorld(upright, -0.6f, 1.6f), kLimbBackground);
    const auto half = Draw(15, compact, format + "frame15");
    // This point is 0.6 left of the joint and 0.6 above it, so the limb has turned 45 degrees by
    // frame 15. At frame 30 the sample lies level with the joint, a turn of 90 degrees.
    EXPECT_EQ(AtWorld(half, -0.6f, 1.6f), kUpperColour);
    EXPECT_EQ(AtWorld(half, 0.0f, 1.6f), kLimbBackground);
    const auto quarter = Draw(30, compact, format + "frame30");
    EXPECT_EQ(AtWorld(quarter, -0.85f, 1.0f), kUpperColour);
    EXPECT_EQ(AtWorld(quarter, 0.0f, 1.6f), kLimbBackground);
    for (const auto* frame : {&upright, &half, &quarter}) {
      EXPECT_EQ(AtWorld(*frame, 0.0f, 0.5f), kLowerColour);
      EXPECT_EQ(AtWorld(*frame, 0.05f, 0.1f), kLowerColour);
      EXPECT_EQ(AtWorld(*frame, 0.3f, 0.5f), kLimbBackground);
    }
    // The loop takes the other format first, so its frames are there to compare with. The match is
    // byte for byte over the whole image, stricter than the samples above.
    if (compact) {
      EXPECT_EQ(half, firstHalf);
      EXPECT_EQ(quarter, firstQuarter);
    } else {
      firstHalf = half;
      firstQuarter = quarter;
    }
  }
}

}  // namespace
}  // namespace obgl
