// The map renderer's device events on the recording device: the forwarding orders, the
// field-battle hold-back, the vertex-index check, the backdrop objects and the backdrop's
// vertices and colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/gfx/streams.h"
#include "engine/shaders/map/static_illumination_shader.h"
#include "fixtures/shader/map_shader_libraries_layers.h"
#include "game/map/stage/render_options.h"
#include "game/map/stage/renderer/stage_render.h"
#include "game/map/stage/stage_root.h"
#include "game/world/map/ground/stage_terrain_file.h"
#include "platform/gfx9/call_log.h"
#include "tests/engine/gfx/device_fixture.h"
#include "tests/engine/shaders/shader_fixture.h"

namespace {

using Role = StageDeviceRole;
// The standard E_FAIL code. The cast is needed because the literal does not fit the signed type as
// it stands; as an HRESULT it is negative, which marks a failure.
constexpr gfx9::HRESULT kFail = gfx9::HRESULT(0x80004005);

struct RoleName {
  Role role;
  const char* name;
};
// Ties each role to the name it has in the log. The expected lists in the tests use these names,
// and RecordMembers installs one double per row.
constexpr RoleName kRoleNames[] = {
    {Role::kShaderSet, "shaders"}, {Role::kModelLibrary, "models"},
    {Role::kFarBlocks, "far"},     {Role::kSecondFarBlocks, "far2"},
    {Role::kNearDetail, "near"},   {Role::kSecondNearDetail, "near2"},
    {Role::kGround, "ground"},     {Role::kOverlay, "overlay"},
    {Role::kState, "sky"},         {Role::kZoomScaled, "borders"},
    {Role::kRoad, "road"},         {Role::kLine, "line"},
};

// Writes "<event> <name>" for each event it hears.
class RecordingMember final : public IDeviceObject {
 public:
  RecordingMember(std::vector<std::string>& log, const char* name) : log_(log), name_(name) {}
  gfx9::HRESULT CreateDeviceObjects() override { return Note("create"); }
  gfx9::HRESULT RestoreDeviceObjects() override { return Note("restore"); }
  gfx9::HRESULT InvalidateDeviceObjects() override { return Note("invalidate"); }
  gfx9::HRESULT DeleteDeviceObjects() override { return Note("delete"); }

 private:
  gfx9::HRESULT Note(const char* event) {
    log_.push_back(std::string(event) + " " + name_);
    // A member's failure does not stop the renderer's forwarding.
    return kFail;
  }
  std::vector<std::string>& log_;
  const char* name_;
};

// Builds the strings in the same form as the doubles write them: "create" with "far" gives "create
// far".
std::vector<std::string> Events(const char* event, std::initializer_list<const char*> names) {
  std::vector<std::string> out;
  for (const char* name : names) out.push_back(std::string(event) + " " + name);
  return out;
}

class StageDeviceEventsTest : public obgl::testing::DeviceTest {
 protected:
  // This limit is far above the 0xFFFC that a restore needs, so the check does not disturb tests
  // about other things.
  void SetUp() override { SetUpWithMaxVertexIndex(0xFFFFFF); }
  // Takes the limit as a parameter so that a derived fixture can run the same setup with a device
  // of its own choice.
  void SetUpWithMaxVertexIndex(gfx9::DWORD maxVertexIndex) {
    // The stage reads the published render options: start from their defaults, whatever a
    // test before this one published.
    ResetRenderOptionsForTest();
    gfx9::MachineProfile profile = gfx9::DefaultMachineProfile();
    // The limit has to be in the profile before the device is made from it.
    profile.adapters[0].caps.MaxVertexIndex = maxVertexIndex;
    SetUpWith(std::move(profile));
    ASSERT_TRUE(ResetDevice());
    stage_ = std::make_unique<CStageRender>();
  }
  // The stage gives up its stream and declaration while the device is still there. The null check
  // covers a setup that stopped before the stage was made.
  void TearDown() override {
    if (stage_) stage_->InvalidateDeviceObjects();
    stage_.reset();
    DeviceTest::TearDown();
    ResetRenderOptionsForTest();
  }
  // Every device role answered by a recording double.
  void RecordMembers() {
    for (const RoleName& r : kRoleNames) {
      members_.push_back(std::make_unique<RecordingMember>(log_, r.name));
      stage_->SetDeviceMember(r.role, members_.back().get());
    }
  }
  // The field-battle map over a battle-sized terrain set.
  void SelectBattleMap() {
    // Kept in the fixture because the stage receives pointers to the arrays. They are installed
    // before the map is selected, so the selection finds them.
    battleArrays_ = std::make_unique<StageTerrainStorage>(256, 256);
    stage_->SetTerrainArrays(StageMapSet::kBattle, battleArrays_->Arrays());
    stage_->SelectMap(1);
  }

  std::unique_ptr<CStageRender> stage_;
  std::vector<std::unique_ptr<RecordingMember>> members_;
  std::vector<std::string> log_;
  std::unique_ptr<StageTerrainStorage> battleArrays_;
};

// Seven of the twelve roles take part; near2, sky, borders, road and line get neither event. The
// stage answers 0 although each double answers a failure.
TEST_F(StageDeviceEventsTest, CreateAndDeleteReachTheirSevenMembersInOrderOnceBuilt) {
  RecordMembers();
  EXPECT_EQ(stage_->CreateDeviceObjects(), 0);
  EXPECT_EQ(stage_->DeleteDeviceObjects(), 0);
  EXPECT_TRUE(log_.empty());  // not built: nothing is forwarded
  stage_->SetBuiltForTest(1);
  EXPECT_EQ(stage_->CreateDeviceObjects(), 0);
  EXPECT_EQ(log_,
            Events("create", {"shaders", "models", "far", "far2", "near", "ground", "overlay"}));
  log_.clear();
  EXPECT_EQ(stage_->DeleteDeviceObjects(), 0);
  EXPECT_EQ(log_,
            Events("delete", {"shaders", "models", "far", "far2", "near", "ground", "overlay"}));
}

// Shaders and models are invalidated last and restored first, so they are in place again before
// the layers come back.
TEST_F(StageDeviceEventsTest, InvalidateAndRestoreForwardInTheirOrdersOnTheMap) {
  RecordMembers();
  stage_->SetBuiltForTest(1);
  EXPECT_EQ(stage_->InvalidateDeviceObjects(), 0);
  EXPECT_EQ(log_, Events("invalidate", {"near", "near2", "overlay", "sky", "borders", "far", "far2",
                                        "ground", "shaders", "models"}));
  log_.clear();
  // The count is taken beforehand, so the check measures the one clear that belongs to this
  // restore.
  const std::int32_t clears = stage_->UnitDisplay().CallCounts().clear;
  EXPECT_EQ(stage_->RestoreDeviceObjects(), 0);
  EXPECT_EQ(log_, Events("restore", {"shaders", "models", "near", "near2", "overlay", "sky",
                                     "borders", "far", "far2", "ground", "road", "line"}));
  // The unit display is cleared and rebuilt in full after the blocks.
  EXPECT_EQ(stage_->UnitDisplay().CallCounts().clear, clears + 1);
  EXPECT_EQ(stage_->UnitDisplay().CallCounts().rebuild, 1);
  EXPECT_EQ(stage_->InvalidatePending(), 0);
  EXPECT_EQ(stage_->RestorePending(), 0);
}

TEST_F(StageDeviceEventsTest, AResetDuringAFieldBattleHoldsTheMapLayersBack) {
  RecordMembers();
  stage_->SetBuiltForTest(1);
  SelectBattleMap();
  EXPECT_EQ(stage_->InvalidateDeviceObjects(), 0);
  EXPECT_EQ(stage_->RestoreDeviceObjects(), 0);
  // The map's lists without far, far2 and ground, and on the restore also without road and line.
  std::vector<std::string> expected =
      Events("invalidate", {"near", "near2", "overlay", "sky", "borders", "shaders", "models"});
  for (const std::string& e :
       Events("restore", {"shaders", "models", "near", "near2", "overlay", "sky", "borders"}))
    expected.push_back(e);
  EXPECT_EQ(log_, expected);
  EXPECT_EQ(stage_->InvalidatePending(), 1);
  EXPECT_EQ(stage_->RestorePending(), 1);
  // The map part on its own, as the return to the map runs it.
  log_.clear();
  // Both calls forward although the battle map is still selected: the choice to hold back is made
  // by the device events and not in these two methods.
  stage_->InvalidateMapLayers();
  stage_->RestoreMapLayers();
  EXPECT_EQ(log_, (std::vector<std::string>{"invalidate far", "invalidate far2",
                                            "invalidate ground", "restore far", "restore far2",
                                            "restore ground", "restore road", "restore line"}));
}

TEST_F(StageDeviceEventsTest, BeforeBuildOnlyTheBackdropObjectsComeAndGo) {
  RecordMembers();
  EXPECT_EQ(stage_->BackdropStream(), nullptr);
  EXPECT_EQ(stage_->RestoreDeviceObjects(), 0);
  ASSERT_NE(stage_->BackdropStream(), nullptr);
  // Eight vertices of 16 bytes each: three floats for the position and a 32-bit colour.
  EXPECT_EQ(stage_->BackdropStream()->Length(), 128);
  EXPECT_NE(stage_->BackdropDeclaration(), nullptr);
  EXPECT_TRUE(log_.empty());
  EXPECT_EQ(stage_->InvalidateDeviceObjects(), 0);
  EXPECT_EQ(stage_->BackdropStream(), nullptr);
  EXPECT_EQ(stage_->BackdropDeclaration(), nullptr);
  // A second invalidation finds nothing to release.
  EXPECT_EQ(stage_->InvalidateDeviceObjects(), 0);
  EXPECT_EQ(stage_->BackdropStream(), nullptr);
  EXPECT_TRUE(log_.empty());
}

TEST_F(StageDeviceEventsTest, ARestoreMakesTheBackdropAnew) {
  ASSERT_EQ(stage_->RestoreDeviceObjects(), 0);
  // Runs without an invalidation between the two, so the second restore has to release the first
  // stream itself.
  ASSERT_EQ(stage_->RestoreDeviceObjects(), 0);
  ASSERT_NE(stage_->BackdropStream(), nullptr);
  // The first restore's stream was released: the device holds one backdrop stream.
  EXPECT_EQ(stage_->BackdropStream()->GetRefCount(), 1);
}

struct VertexIndexCase {
  gfx9::DWORD maxVertexIndex;
  gfx9::HRESULT result;
};

// Replaces the setup so that the device gets the case's limit instead of the generous one.
class StageRenderVertexIndexTest : public StageDeviceEventsTest,
                                   public ::testing::WithParamInterface<VertexIndexCase> {
 protected:
  void SetUp() override { SetUpWithMaxVertexIndex(GetParam().maxVertexIndex); }
};

// The cases lie around the bound: 0xFFFB is one too few and fails, 0xFFFC is just enough, and
// 0xFFFF is above it.
TEST_P(StageRenderVertexIndexTest, RestoreNeedsADeviceThatIndexes0xFFFCVertices) {
  RecordMembers();
  stage_->SetBuiltForTest(1);
  EXPECT_EQ(stage_->RestoreDeviceObjects(), GetParam().result);
  const bool passes = GetParam().result == 0;
  // The check comes before any object is made, so a refused restore leaves no backdrop stream.
  EXPECT_EQ(stage_->BackdropStream() != nullptr, passes);
  // A failed restore leaves every member unrestored.
  EXPECT_EQ(log_.empty(), !passes);
}

INSTANTIATE_TEST_SUITE_P(Limits, StageRenderVertexIndexTest,
                         ::testing::Values(VertexIndexCase{0xFFFB, kFail},
                                           VertexIndexCase{0xFFFC, 0}, VertexIndexCase{0xFFFF, 0}));

// ---- the backdrop

std::uint32_t Argb(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  // Opaque alpha in the top byte, then red, green and blue. Argb(50, 25, 40) is 0xFF321928. Each
  // channel must be at most 255, or it would spill into the one above.
  return 0xFF000000u | r << 16 | g << 8 | b;
}

// The sky colour must stay the same for all factors; the factor changes only the top colour.
TEST(StageBackdropColours, TheHorizonFactorDarkensTheTopBand) {
  StageBackdropSky sky;
  // Colours are fractions of 1 here and bytes in the result, hence the division by 255.
  sky.skyColours[0] = {200.0f / 255.0f, 100.0f / 255.0f, 60.0f / 255.0f};
  struct Case {
    float factor;
    std::uint32_t top;
  };
  // R / 4, G / 4 and 2 B / 3 at 0; the sky colour itself at 1; halfway at 0.5.
  const Case cases[] = {
      {0.0f, Argb(50, 25, 40)}, {1.0f, Argb(200, 100, 60)}, {0.5f, Argb(125, 62, 50)}};
  for (const Case& c : cases) {
    sky.horizonFactor = c.factor;
    const StageBackdropColours colours = BackdropColours(sky, 0, 0, 0);
    EXPECT_EQ(colours.sky, Argb(200, 100, 60)) << c.factor;
    EXPECT_EQ(colours.top, c.top) << c.factor;
  }
}

TEST(StageBackdropColours, TheGraphicsSettingsPickTheSkyTriple) {
  StageBackdropSky sky;
  // Each triple is a pure red, green or blue, so the resulting colour tells which of the three was
  // picked.
  sky.skyColours = {{{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}};
  struct Case {
    std::int32_t highDetail;
    std::uint8_t altFlag;
    std::int32_t option;
    std::uint32_t sky;
  };
  // With high detail on and the flag at 0, option 2 picks the second triple, 0 the third and 1 the
  // first. The first two rows use option 2 to show that it is ignored on the other paths.
  const Case cases[] = {
      {0, 0, 2, Argb(255, 0, 0)},  // standard path: the first triple
      {1, 1, 2, Argb(255, 0, 0)},  // a limited device: the first triple
      {1, 0, 2, Argb(0, 255, 0)}, {1, 0, 0, Argb(0, 0, 255)}, {1, 0, 1, Argb(255, 0, 0)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BackdropColours(sky, c.highDetail, c.altFlag, c.option).sky, c.sky)
        << c.highDetail << " " << int(c.altFlag) << " " << c.option;
}

class StageBackdropTest : public StageDeviceEventsTest {
 protected:
  // Adds a stage root with a camera, since the fill needs the camera's view and projection to
  // place the vertices.
  void SetUp() override {
    StageDeviceEventsTest::SetUp();
    root_ = std::make_unique<CStageRoot>();
    stage_->SetStageRoot(root_.get());
    root_->GetCamera().Setup({100, 80, -50, 1}, {300, 0, 200, 1}, {0, 1, 0, 0}, 0.0f, 0.8f, 1.0f,
                             5000.0f, 16.0f / 9.0f, 0.0f);
  }
  // The stage holds a plain pointer to the root, so it is cleared before the root is destroyed;
  // the base teardown still uses the stage afterwards.
  void TearDown() override {
    stage_->InvalidateDeviceObjects();
    stage_->SetStageRoot(nullptr);
    root_.reset();
    StageDeviceEventsTest::TearDown();
  }
  // Reads the filled vertices back from the stream. It needs a stream, so a restore must have run,
  // and the lock is closed again once the bytes are copied.
  std::vector<StageBackdropVertex> Vertices() {
    std::vector<StageBackdropVertex> out(kStageBackdropVertices);
    const void* data = stage_->BackdropStream()->Lock(0);
    std::memcpy(out.data(), data, out.size() * sizeof(StageBackdropVertex));
    stage_->BackdropStream()->Unlock();
    return out;
  }
  std::unique_ptr<CStageRoot> root_;
};

// No restore has run, so there is no stream to write to; the fill must return with the count still
// at 0.
TEST_F(StageBackdropTest, WithoutAStreamTheFillChangesNothing) {
  stage_->FillBackdrop();
  EXPECT_EQ(stage_->BackdropVertexCount(), 0);
}

TEST_F(StageBackdropTest, EightVerticesProjectBackOntoTheScreensEdgesAtTheFarPlane) {
  // The colours are written into the vertices by the fill, so the sky has to be set before it.
  stage_->BackdropSky().skyColours[0] = {200.0f / 255.0f, 100.0f / 255.0f, 60.0f / 255.0f};
  stage_->BackdropSky().horizonFactor = 0.0f;
  ASSERT_EQ(stage_->RestoreDeviceObjects(), 0);
  stage_->FillBackdrop();
  ASSERT_EQ(stage_->BackdropVertexCount(), 8);
  struct Clip {
    float x, y;
    bool top;
  };
  // Four rows of two, left then right, reaching 0.01 past the screen's edges at 1 and -1. The row
  // at 0.75 is there twice, so the strip's two middle triangles have no area: the colour blends
  // from top to sky above it and is plain sky below it.
  const Clip expected[8] = {{-1.01f, 1.01f, true},   {1.01f, 1.01f, true},   {-1.01f, 0.75f, false},
                            {1.01f, 0.75f, false},   {-1.01f, 0.75f, false}, {1.01f, 0.75f, false},
                            {-1.01f, -1.01f, false}, {1.01f, -1.01f, false}};
  const Matrix44& vp = root_->GetCamera().viewProjectionMatrix;
  const std::vector<StageBackdropVertex> vertices = Vertices();
  for (int i = 0; i < 8; ++i) {
    const StageBackdropVertex& v = vertices[std::size_t(i)];
    float clip[4];
    // Row-vector convention: the position with w = 1 is multiplied from the left, so the
    // translation is in row 3. Dividing by the fourth component afterwards gives screen
    // coordinates.
    for (int c = 0; c < 4; ++c)
      clip[c] = v.x * vp.m[0][c] + v.y * vp.m[1][c] + v.z * vp.m[2][c] + vp.m[3][c];
    EXPECT_NEAR(clip[0] / clip[3], expected[i].x, 1e-4) << i;
    EXPECT_NEAR(clip[1] / clip[3], expected[i].y, 1e-4) << i;
    // Just in front of the far plane at 1, so the strip passes a less-equal test against a depth
    // buffer cleared to 1.
    EXPECT_NEAR(clip[2] / clip[3], 0.9999, 1e-4) << i;
    EXPECT_EQ(v.colour, expected[i].top ? Argb(50, 25, 40) : Argb(200, 100, 60)) << i;
  }
}

// The stream is restored and filled, so the missing shader is the one thing left that can make the
// draw fail.
TEST_F(StageBackdropTest, DrawingFailsWithoutABackdropShader) {
  ASSERT_EQ(stage_->RestoreDeviceObjects(), 0);
  stage_->FillBackdrop();
  EXPECT_EQ(stage_->DrawBackdrop(*device_), kFail);
}

// Built on the shader fixture instead of the device events fixture, because a real draw needs a
// compiled shader from a library.
class StageBackdropDrawTest : public obgl::testing::ShaderTest {
 protected:
  void SetUp() override {
    ShaderTest::SetUp();
    shader_ = Make<obgl::CStaticIlluminationShader>(fixtures::RoadShaderLibrary());
    ASSERT_NE(shader_, nullptr);
    root_ = std::make_unique<CStageRoot>();
    stage_ = std::make_unique<CStageRender>();
    stage_->SetStageRoot(root_.get());
    root_->GetCamera().Setup({0, 50, 0, 1}, {0, 50, 100, 1}, {0, 1, 0, 0}, 0.0f, 0.8f, 1.0f,
                             3000.0f, 4.0f / 3.0f, 0.0f);
  }
  // Unbinds first, so the device no longer refers to the stream, declaration and shader that are
  // released next. The texture array goes before the shader, which may be gone after its own
  // release.
  void TearDown() override {
    device_->UnbindAll();
    stage_->InvalidateDeviceObjects();
    stage_.reset();
    root_.reset();
    shader_->ReleaseTextureArray();
    shader_->Release();
    ShaderTest::TearDown();
  }
  obgl::CShader* shader_ = nullptr;
  std::unique_ptr<CStageRoot> root_;
  std::unique_ptr<CStageRender> stage_;
};

TEST_F(StageBackdropDrawTest, TheStripIsDrawnDepthTestedWithItsStreamAndDeclaration) {
  ASSERT_EQ(stage_->RestoreDeviceObjects(), 0);
  stage_->FillBackdrop();
  // One shader is enough for this draw; the second may be null.
  stage_->SetBackdropShaders(shader_, nullptr);
  // Clears the depth to 1, the value the strip's depth is tested against.
  ASSERT_TRUE(device_->BeginFrame(obgl::kClearDepth, 0, 1.0f, 0));
  Log().SetEnabled(true);
  // Marked after the preparation, so the calls examined below are those of the draw and the end of
  // the frame.
  const std::size_t mark = Log().Mark();
  EXPECT_EQ(stage_->DrawBackdrop(*device_), 0);
  device_->EndFrame();
  const std::span<const gfx9::Call> calls = Log().CallsSince(mark);
  const auto draw = std::find_if(calls.begin(), calls.end(), [](const gfx9::Call& c) {
    return c.op == gfx9::Op::kDrawPrimitive;
  });
  ASSERT_NE(draw, calls.end());
  EXPECT_EQ(draw->Arg(0), std::uint64_t(gfx9::D3DPRIMITIVETYPE::D3DPT_TRIANGLESTRIP));
  // A strip of n vertices makes n - 2 triangles, and the two without area are counted as well.
  EXPECT_EQ(draw->Arg(2), 6u);  // eight vertices: six triangles
  EXPECT_EQ(RS(gfx9::D3DRENDERSTATETYPE::D3DRS_ZENABLE), 1u);
  EXPECT_EQ(RS(gfx9::D3DRENDERSTATETYPE::D3DRS_ZFUNC), 4u);  // less-equal
  EXPECT_EQ(RS(gfx9::D3DRENDERSTATETYPE::D3DRS_ALPHABLENDENABLE), 0u);
  EXPECT_EQ(RS(gfx9::D3DRENDERSTATETYPE::D3DRS_ALPHATESTENABLE), 0u);
  // The declaration is still bound after the frame has ended, so the draw itself must have set it.
  EXPECT_EQ(device_->GetCurrentVertexDeclaration(), stage_->BackdropDeclaration());
}

}  // namespace
