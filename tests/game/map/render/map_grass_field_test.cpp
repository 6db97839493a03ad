// The field battle's grass field on the recording device over a 256 x 256-cell ground with the
// renderer's grass description: what Create sets up, the level of a block from the share of
// its grass cells, the neighbour fill and the stream it draws from, the counted window, the
// block cap, the built blocks' draw calls and states, the wind, Clear, a missing device or
// shader, and the release.
#include "game/map/render/map_grass_field.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "engine/core/input_stream.h"
#include "engine/gfx/streams.h"
#include "engine/gfx/texture.h"
#include "engine/shaders/standard_shaders.h"
#include "fixtures/gfx/grass_atlas_texture.h"
#include "fixtures/map/stage_material_libraries.h"
#include "fixtures/map/terrain_builder.h"
#include "fixtures/shader/grass_shader_library.h"
#include "game/map/layers/stage_layer_records.h"
#include "game/map/stage/renderer/stage_render.h"
#include "game/map/terrain/terrain_height_field.h"
#include "lib/owinsys/system/game_heap.h"
#include "lib/owinsys/system/process_log.h"
#include "lib/owinsys/system/random.h"
#include "platform/gfx9/call_log.h"
#include "tests/engine/shaders/shader_fixture.h"

namespace {

using gfx9::Call;
using gfx9::Op;
using obgl::grass::CScene;

constexpr std::int32_t kBlocks = 128;
// A level-0 block of 5 x 5 world units: 37 + 112 quads.
constexpr std::uint32_t kLevel0Quads = 149;

std::array<float, 4> Four(const Vector4& v) { return {v.x, v.y, v.z, v.w}; }

TEST(MapGrassThresholds, LevelsFollowTheShareOfGrassCells) {
  struct Case {
    std::int32_t cells, count, rank;
  };
  constexpr std::int32_t none = MapGrassThresholds::kNone;
  const Case cases[] = {
      // A block of 100 cells: 80 percent level 0, 60 percent level 1, 30 percent level 2; the
      // thresholds themselves belong to the level below.
      {100, 80, 0},
      {100, 76, 0},
      {100, 75, 1},
      {100, 60, 1},
      {100, 51, 1},
      {100, 50, 2},
      {100, 30, 2},
      {100, 26, 2},
      {100, 25, none},
      {100, 0, none},
      // The battle's blocks of 2 x 2 cells.
      {4, 4, 0},
      {4, 3, 1},
      {4, 2, 2},
      {4, 1, none},
      {4, 0, none}};
  for (const Case& c : cases)
    EXPECT_EQ(MapGrassThresholds::ForArea(c.cells).Rank(c.count), c.rank)
        << c.count << " of " << c.cells;
}

class MapGrassFieldTest : public obgl::testing::ShaderTest {
 protected:
  void SetUp() override {
    ShaderTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(terrain_.Init(builder_.Desc()), 1);
    shader_ = Make<obgl::CGrassShader>(fixtures::GrassShaderLibrary());
    ASSERT_NE(shader_, nullptr);
    sources_.device = device_;
    sources_.terrain = &terrain_;
    sources_.shader = shader_;
  }
  void TearDown() override {
    field_.Release();
    device_->UnbindAll();
    if (shader_ != nullptr) {
      shader_->ReleaseTextureArray();
      shader_->Release();
    }
    terrain_.Release();
    ShaderTest::TearDown();
  }

  void Create() { ASSERT_EQ(field_.Create(CStageRender::GrassDescription(), sources_), 1); }
  // The first n of block (row, column)'s four cells grow grass (ground type 1 or 2).
  void GrassCells(std::int32_t row, std::int32_t column, std::int32_t n, std::uint8_t type = 1) {
    const std::uint32_t x = std::uint32_t(2 * column), z = std::uint32_t(2 * row);
    const std::array<std::array<std::uint32_t, 2>, 4> cells = {
        {{x, z}, {x + 1, z}, {x, z + 1}, {x + 1, z + 1}}};
    for (std::int32_t i = 0; i < 4; ++i)
      builder_.Cell(cells[std::size_t(i)][0], cells[std::size_t(i)][1]).material = i < n ? type : 0;
  }
  void AllGrass() { builder_.Material({0, 0, 256, 256}, 1); }
  // The resource id of a level, 0 for none.
  std::int32_t Id(std::int32_t level) const {
    return level < 0 ? 0 : field_.ResourceIds()[std::size_t(level)];
  }
  std::int32_t Block(std::int32_t row, std::int32_t column) const {
    return field_.Scene()->CellValue(std::uint32_t(row), std::uint32_t(column));
  }
  // The camera 30 units over the centre of block (row, column), looking down.
  void UpdateOver(std::int32_t row, std::int32_t column) {
    const float x = (float(column) + 0.5f) * 5.0f, z = (float(row) + 0.5f) * 5.0f;
    obgl::CCamera camera;
    camera.Setup(Vector4{x, 30.0f, z - 0.01f, 1}, Vector4{x, 0.0f, z, 1}, Vector4{0, 1, 0, 0}, 0.0f,
                 0.9f, 1.0f, 1000.0f, 1.0f, 0.0f);
    frame_.camera = camera;
    field_.Update(frame_);
  }
  obgl::CGrassShader& Grass() const { return *static_cast<obgl::CGrassShader*>(shader_); }
  std::vector<Call> CallsSince(std::size_t mark, Op op) {
    std::vector<Call> out;
    for (const Call& c : Log().CallsSince(mark))
      if (c.op == op) out.push_back(c);
    return out;
  }

  fixtures::TerrainBuilder builder_{256, 256, 32};
  CTerrainHeightField terrain_;
  obgl::CShader* shader_ = nullptr;
  MapGrassFieldSources sources_;
  StageFrameState frame_;
  CRandomStream random_{7};
  CMapGrassField field_;
};

TEST_F(MapGrassFieldTest, CreateSetsUpTheSceneTheLevelsTheGustAndTheWind) {
  Create();
  EXPECT_TRUE(field_.HasBlock());
  EXPECT_EQ(field_.PlacedBlocks(), 0);
  EXPECT_EQ(field_.CellsPerBlockX(), 2);
  EXPECT_EQ(field_.CellsPerBlockZ(), 2);
  EXPECT_EQ(field_.ShaderValues(), (std::array<float, 3>{1.0f, 20.0f, 40.0f}));
  EXPECT_EQ(field_.Shader(), shader_);

  const CScene* scene = field_.Scene();
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->Rows(), std::uint32_t(kBlocks));
  EXPECT_EQ(scene->Columns(), std::uint32_t(kBlocks));
  EXPECT_FLOAT_EQ(scene->CellWidth(), 5.0f);  // 256 cells of 2.5 over 128 blocks
  EXPECT_FLOAT_EQ(scene->CellDepth(), 5.0f);
  EXPECT_EQ(scene->MaximumBlocks(), 160u);
  EXPECT_EQ(scene->InstancesPerBlock(), 1024u);
  EXPECT_FLOAT_EQ(scene->MaximumDistance(), 40.0f);
  EXPECT_EQ(scene->Pool().budget, 8'388'608u);
  EXPECT_TRUE(scene->KeepsNearest());
  EXPECT_EQ(Four(scene->Origin()), (std::array<float, 4>{0, 0, 0, 0}));
  // The ground's height at a cell's centre, in hundreds.
  EXPECT_EQ(scene->CellHeight(10, 10),
            std::int16_t(std::trunc(terrain_.GetHeightAt(52.5f, 52.5f) / 100.0f)));

  // One resource per level, its atlas one column of two rows, two elements in each.
  ASSERT_EQ(field_.ResourceIds().size(), 4u);
  ASSERT_EQ(field_.Elements().size(), 4u);
  const float densities[4][2] = {{15000, 45000}, {5000, 15000}, {2500, 7500}, {1250, 3750}};
  for (std::size_t level = 0; level < 4; ++level) {
    SCOPED_TRACE(level);
    EXPECT_EQ(field_.ResourceIds()[level], 31 - level);
    const obgl::grass::CGrassResource* resource = scene->Resource(Id(std::int32_t(level)));
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(resource->AtlasRows(), 2u);
    EXPECT_EQ(resource->AtlasColumns(), 1u);
    ASSERT_EQ(resource->ElementCount(), 2u);
    ASSERT_EQ(field_.Elements()[level].size(), 2u);
    EXPECT_EQ(field_.Elements()[level][0], resource->Element(0));
    EXPECT_EQ(field_.Elements()[level][0]->Parameters().density, densities[level][0]);
    EXPECT_EQ(field_.Elements()[level][1]->Parameters().density, densities[level][1]);
    EXPECT_EQ(field_.Elements()[level][1]->Parameters().atlasRow, 1);
  }

  const obgl::CGust* gust = field_.Gust();
  ASSERT_NE(gust, nullptr);
  EXPECT_FLOAT_EQ(gust->PhaseSpeed(), 0.01f);
  EXPECT_EQ(Four(gust->TargetDirection()), (std::array<float, 4>{1, 0, 1, 0}));
  EXPECT_FLOAT_EQ(gust->BlendRate(), 0.1f);
  EXPECT_FLOAT_EQ(gust->Frequency(), 0.6f);
  EXPECT_FLOAT_EQ(gust->MinimumStrength(), 1.0f);
  EXPECT_FLOAT_EQ(gust->MaximumStrength(), 2.0f);
  EXPECT_FLOAT_EQ(gust->HoldTime(), 3.0f);
  const obgl::grass::CWind* wind = field_.Wind();
  ASSERT_NE(wind, nullptr);
  EXPECT_FLOAT_EQ(wind->MinimumFrequency(), 1.0f);
  EXPECT_FLOAT_EQ(wind->MaximumFrequency(), 5.0f);
  EXPECT_FLOAT_EQ(wind->MinimumAmplitude(), 0.5f);
  EXPECT_FLOAT_EQ(wind->MaximumAmplitude(), 2.0f);
  EXPECT_EQ(wind->Attribute().x, 10.0f);
  EXPECT_EQ(wind->Attribute().y, 1.3f);
  EXPECT_EQ(wind->Attribute().w, 0.5f);

  // The scene, its resources, gust and wind live in the field's own allocator.
  EXPECT_GT(field_.Allocator().GetAllocatedBlockCount(), 4 + 8 + 2);
}

TEST_F(MapGrassFieldTest, RefreshSceneMovesTheOriginHomeAndSetsTheDistanceFromTheFadeValue) {
  GrassCells(60, 60, 4);
  Create();
  field_.Place(random_);
  UpdateOver(60, 60);
  ASSERT_GT(field_.Scene()->BlockCount(), 0u);
  CScene& scene = *field_.Scene();
  scene.SetOrigin(Vector4{5.0f, 1.0f, 7.0f, 1.0f});
  field_.RefreshScene();
  EXPECT_EQ(Four(scene.Origin()), (std::array<float, 4>{0, 0, 0, 0}));
  EXPECT_FLOAT_EQ(scene.MaximumDistance(), 42.075f);
  // The built blocks are dropped; the next frame makes them again.
  EXPECT_EQ(scene.BlockCount(), 0u);
  field_.Tunables().fadeValue = 200;
  field_.RefreshScene();
  EXPECT_FLOAT_EQ(scene.MaximumDistance(), 51.0f);
}

TEST_F(MapGrassFieldTest, ABlocksLevelFollowsTheShareOfItsGrassCells) {
  struct Case {
    std::int32_t row, column, cells;
    std::uint8_t type;
    std::int32_t level;  // -1: none
  };
  // Blocks far apart, so that none fills another.
  const Case cases[] = {{30, 40, 4, 1, 0}, {30, 50, 4, 2, 0},  {40, 40, 3, 1, 1},
                        {40, 50, 2, 2, 2}, {50, 40, 1, 1, -1}, {50, 50, 4, 3, -1},
                        {60, 60, 0, 1, -1}};
  for (const Case& c : cases) GrassCells(c.row, c.column, c.cells, c.type);
  Create();
  field_.Place(random_);
  for (const Case& c : cases)
    EXPECT_EQ(Block(c.row, c.column), Id(c.level)) << c.row << ", " << c.column;
}

TEST_F(MapGrassFieldTest, AnEmptyBlockTakesOneLevelBelowItsDensestNeighbour) {
  struct Neighbour {
    std::int32_t dr, dc, cells;
  };
  struct Case {
    std::vector<Neighbour> neighbours;
    std::int32_t level;  // of the empty block (50, 50); -1: none
  };
  const Case cases[] = {
      {{{0, 1, 4}}, 1},               // next to level 0
      {{{-1, -1, 4}}, 1},             // diagonally too
      {{{1, 0, 3}}, 2},               // next to level 1
      {{{0, -1, 2}}, 3},              // next to level 2
      {{{1, 1, 1}, {-1, 0, 1}}, -1},  // next to blocks of at most 25 percent
      {{{0, 1, 2}, {1, -1, 4}, {-1, 1, 3}}, 1},
      {{{0, 2, 4}}, -1},  // two columns away is no neighbour
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.neighbours.size());
    builder_.Material({0, 0, 256, 256}, 0);
    for (const Neighbour& n : c.neighbours) GrassCells(50 + n.dr, 50 + n.dc, n.cells);
    Create();
    field_.Place(random_);
    EXPECT_EQ(Block(50, 50), Id(c.level));
  }
}

TEST_F(MapGrassFieldTest, TheNeighbourFillDrawsFromTheStageStreamNotFromTheGame) {
  GrassCells(50, 51, 4);
  GrassCells(70, 70, 2);
  Create();
  // Blocks of more than 25 percent draw nothing; every other block one step.
  constexpr std::int32_t kDraws = kBlocks * kBlocks - 2;
  SetRandomState(12345);
  CRandomStream expected = random_;
  for (std::int32_t i = 0; i < kDraws; ++i) expected.Next();
  field_.Place(random_);
  EXPECT_EQ(random_.State(), expected.State());
  EXPECT_EQ(GetRandomState(), 12345u);
  EXPECT_EQ(Block(50, 50), Id(1));
  EXPECT_EQ(Block(69, 69), Id(3));
  // The eight blocks around each of the two.
  EXPECT_EQ(field_.PlacedBlocks(), 2 + 8 + 8);

  // Without the chance an empty block stays empty.
  field_.Tunables().neighbourFillChance = 0;
  field_.Rebuild(random_);
  EXPECT_EQ(Block(50, 50), 0);
  EXPECT_EQ(Block(50, 51), Id(0));
  EXPECT_EQ(field_.PlacedBlocks(), 2);
}

TEST_F(MapGrassFieldTest, OnlyTheCountedWindowGrowsGrassOfItsOwn) {
  AllGrass();
  Create();
  field_.Place(random_);
  struct Case {
    std::int32_t row, column, level;
  };
  const Case cases[] = {{60, 10, -1},  {0, 10, -1},   {127, 10, -1}, {10, 60, -1}, {30, 28, -1},
                        {23, 60, -1},  {25, 30, 0},   {104, 99, 0},  {60, 60, 0},  {60, 29, 1},
                        {60, 100, 1},  {24, 60, 1},   {105, 60, 1},  {24, 29, 1},  {105, 100, 1},
                        {106, 60, -1}, {60, 101, -1}, {127, 127, -1}};
  for (const Case& c : cases)
    EXPECT_EQ(Block(c.row, c.column), Id(c.level)) << c.row << ", " << c.column;
  // The 70 x 80 counted blocks and the ring of 304 around them: the cap is not reached.
  EXPECT_EQ(field_.PlacedBlocks(), 70 * 80 + 304);
}

TEST_F(MapGrassFieldTest, PlacementStopsAtTheCapAndLaterBlocksKeepWhatTheSceneHeld) {
  AllGrass();
  Create();
  for (std::int32_t row = 0; row < kBlocks; ++row)
    for (std::int32_t column = 0; column < kBlocks; ++column)
      field_.Scene()->SetCellValue(std::uint32_t(row), std::uint32_t(column), 9);
  field_.Tunables().blockCap = 100;
  field_.Place(random_);
  EXPECT_EQ(field_.PlacedBlocks(), 100);
  // Row 24 holds 72 blocks of the ring, row 25 the ring's block 29 and then the counted
  // blocks from column 30: the 100th is block (25, 56).
  EXPECT_EQ(Block(0, 0), 0);
  EXPECT_EQ(Block(24, 28), 0);
  EXPECT_EQ(Block(24, 29), Id(1));
  EXPECT_EQ(Block(24, 100), Id(1));
  EXPECT_EQ(Block(25, 10), 0);
  EXPECT_EQ(Block(25, 29), Id(1));
  EXPECT_EQ(Block(25, 56), Id(0));
  EXPECT_EQ(Block(25, 57), 9);
  EXPECT_EQ(Block(60, 60), 9);
  EXPECT_EQ(Block(127, 127), 9);

  // With the program's cap every block is decided.
  field_.Tunables().blockCap = 6000;
  field_.Rebuild(random_);
  EXPECT_EQ(field_.PlacedBlocks(), 5904);
  EXPECT_EQ(Block(25, 57), Id(0));
  EXPECT_EQ(Block(127, 127), 0);
}

TEST_F(MapGrassFieldTest, DrawBindsEachBuiltBlockAtStride64AndDrawsItsQuads) {
  AllGrass();
  Create();
  field_.Place(random_);
  UpdateOver(60, 60);
  const CScene& scene = *field_.Scene();
  // The blocks in view up to the scene's 160, nearest first, each a level-0 block of
  // 37 + 112 quads (38,144 bytes: the 8 MiB budget holds them all).
  ASSERT_GT(scene.BlockCount(), 9u);
  ASSERT_LE(scene.BlockCount(), 160u);
  EXPECT_EQ(field_.BuiltBlocks(), std::int32_t(scene.BlockCount()));
  for (std::uint32_t i = 0; i < scene.BlockCount(); ++i)
    EXPECT_EQ(scene.Block(i)->InstanceCount(), kLevel0Quads);

  ASSERT_TRUE(device_->BeginFrame(0, 0, 1.0f, 0));
  const std::size_t mark = Log().Mark();
  field_.Draw(frame_);
  device_->EndFrame();
  const std::uint32_t passes = shader_->GetPassCount();
  ASSERT_GT(passes, 0u);
  const std::vector<Call> draws = CallsSince(mark, Op::kDrawIndexedPrimitive);
  ASSERT_EQ(draws.size(), scene.BlockCount() * passes) << Log().Dump(mark);
  for (const Call& draw : draws) {
    EXPECT_EQ(draw.Arg(0), std::uint64_t(gfx9::D3DPRIMITIVETYPE::D3DPT_TRIANGLELIST));
    EXPECT_EQ(draw.Arg(3), std::uint64_t(4 * kLevel0Quads));
    EXPECT_EQ(draw.Arg(4), 0u);
    EXPECT_EQ(draw.Arg(5), std::uint64_t(6 * kLevel0Quads / 3));
  }
  const std::vector<Call> binds = CallsSince(mark, Op::kSetStreamSource);
  ASSERT_GE(binds.size(), scene.BlockCount());
  for (const Call& bind : binds) {
    if (bind.Arg(1) != 0) {
      EXPECT_EQ(bind.Arg(3), 64u);
    }
  }
  EXPECT_EQ(device_->GetCurrentVertexDeclaration(), scene.VertexDeclaration());

  // Culling off, alpha test greater than 128, depth test less-equal, no blending.
  EXPECT_EQ(device_->GetCullMode(), gfx9::D3DCULL_NONE);
  EXPECT_TRUE(device_->GetAlphaTestEnable());
  EXPECT_EQ(device_->GetAlphaFunc(), 4);
  EXPECT_EQ(device_->GetAlphaRef(), 128);
  EXPECT_EQ(device_->GetZFunc(), 3);
  EXPECT_TRUE(device_->GetZEnable());
  EXPECT_FALSE(device_->GetAlphaBlendEnable(0));
  EXPECT_EQ(frame_.currentShader, shader_);
}

TEST_F(MapGrassFieldTest, DrawSamplesTheStageAtlasOnSamplerZeroInTheWorldAsItStands) {
  // The stage's grass library and the demo data's atlas.
  shader_->Release();
  shader_ = Make<obgl::CGrassShader>(fixtures::StageGrassShaderLibrary());
  ASSERT_NE(shader_, nullptr);
  sources_.shader = shader_;
  const std::vector<std::uint8_t> file = fixtures::StageGrassAtlasFile();
  obgl::CByteArrayInputStream stream;
  ASSERT_TRUE(stream.Open(file.data(), 0, std::uint32_t(file.size())));
  obgl::CDX9TexContext* atlas = device_->LoadTexture(stream, 0, 0x7fffffff);
  ASSERT_NE(atlas, nullptr);
  const std::uint64_t serial = atlas->Record(0)->texture->Serial();
  sources_.textures = atlas;
  GrassCells(60, 60, 4);
  Create();
  EXPECT_EQ(field_.Textures(), atlas);
  // The field holds its own reference: drawing still finds the atlas once the set let go.
  EXPECT_EQ(atlas->GetRefCount(), 2);
  atlas->Release();
  field_.Place(random_);
  UpdateOver(60, 60);
  Vector4* world = shader_->GetStateManager()->BoneStorage();
  for (std::uint32_t row = 0; row < 3; ++row) world[row] = Vector4{7, 7, 7, 7};

  ASSERT_TRUE(device_->BeginFrame(0, 0, 1.0f, 0));
  const std::size_t mark = Log().Mark();
  field_.Draw(frame_);
  device_->EndFrame();
  std::uint64_t stageZero = 0;
  std::vector<std::uint64_t> atDraw;
  for (const Call& c : Log().CallsSince(mark)) {
    if (c.op == Op::kSetTexture && c.Arg(0) == 0) stageZero = c.Arg(1);
    if (c.op == Op::kDrawIndexedPrimitive) atDraw.push_back(stageZero);
  }
  ASSERT_EQ(atDraw.size(), 9u * shader_->GetPassCount()) << Log().Dump(mark);
  EXPECT_EQ(atDraw, std::vector<std::uint64_t>(atDraw.size(), serial)) << Log().Dump(mark);
  // The blocks hold world positions: the world matrix is the identity, three rows.
  EXPECT_EQ(Four(world[0]), (std::array<float, 4>{1, 0, 0, 0}));
  EXPECT_EQ(Four(world[1]), (std::array<float, 4>{0, 1, 0, 0}));
  EXPECT_EQ(Four(world[2]), (std::array<float, 4>{0, 0, 1, 0}));
  // Release lets go of the field's reference.
  field_.Release();
  EXPECT_EQ(field_.Textures(), nullptr);
}

TEST_F(MapGrassFieldTest, UpdateMovesTheWindAndGivesTheShaderItsValues) {
  GrassCells(60, 60, 4);
  Create();
  field_.Place(random_);
  CProcessLog::Instance().Flush();  // kept lines are dropped at 500: start clear of that
  const std::size_t lines = CProcessLog::Instance().PendingCount();
  UpdateOver(60, 60);
  // The log tells the built blocks once, when their number changes.
  EXPECT_EQ(CProcessLog::Instance().PendingCount(), lines + 1);
  const float phase = field_.Wind()->Phase();
  UpdateOver(60, 60);
  EXPECT_EQ(CProcessLog::Instance().PendingCount(), lines + 1);
  // Calm or gusting, the sway phase moves on every frame.
  EXPECT_GT(field_.Wind()->Phase(), phase);
  using namespace obgl::grass_slot;
  EXPECT_EQ(Grass().Register(kPhase).x, field_.Wind()->Phase());
  EXPECT_EQ(Grass().Register(kWindCurrentDir).x, field_.Wind()->Direction().x);
  EXPECT_EQ(Grass().Register(kWindCurrentPower).x, field_.Wind()->Strength());
  EXPECT_EQ(Grass().Register(kFarClipBegin).x, 20.0f);
  EXPECT_EQ(Grass().Register(kFarClipEnd).x, 40.0f);
  EXPECT_EQ(Grass().Register(kNearClip).x, 1.0f);
  EXPECT_EQ(Grass().Register(kWidthScale).x, 0.0f);
  EXPECT_EQ(Four(Grass().Register(kEyePosition)), Four(frame_.camera.eye));
  // The one block with grass and its eight neighbours are built.
  EXPECT_EQ(field_.Scene()->BlockCount(), 9u);
  EXPECT_EQ(field_.BuiltBlocks(), 9);
}

TEST_F(MapGrassFieldTest, AfterClearNothingIsUpdatedOrDrawn) {
  GrassCells(60, 60, 4);
  Create();
  field_.Place(random_);
  UpdateOver(60, 60);
  const float phase = field_.Wind()->Phase();
  field_.Clear();
  EXPECT_EQ(field_.PlacedBlocks(), 0);
  // Far away the scene would drop the blocks; it is not asked.
  UpdateOver(0, 0);
  EXPECT_EQ(field_.Wind()->Phase(), phase);
  EXPECT_EQ(field_.Scene()->BlockCount(), 9u);
  const std::size_t mark = Log().Mark();
  field_.Draw(frame_);
  EXPECT_EQ(Log().CountSince(mark), 0u) << Log().Dump(mark);
  EXPECT_EQ(frame_.currentShader, nullptr);
  // The next placement brings the grass back.
  field_.Rebuild(random_);
  EXPECT_EQ(field_.PlacedBlocks(), 9);
}

TEST_F(MapGrassFieldTest, WithoutDeviceOrGroundTheFieldStaysEmpty) {
  AllGrass();
  MapGrassFieldSources noDevice = sources_;
  noDevice.device = nullptr;
  MapGrassFieldSources noGround = sources_;
  noGround.terrain = nullptr;
  for (const MapGrassFieldSources& sources : {noDevice, noGround}) {
    SCOPED_TRACE(sources.device == nullptr ? "no device" : "no ground");
    EXPECT_EQ(field_.Create(CStageRender::GrassDescription(), sources), 1);
    EXPECT_EQ(field_.Scene(), nullptr);
    EXPECT_TRUE(field_.ResourceIds().empty());
    field_.Place(random_);
    EXPECT_EQ(field_.PlacedBlocks(), 0);
    const std::size_t mark = Log().Mark();
    field_.Update(frame_);
    field_.Draw(frame_);
    EXPECT_EQ(Log().CountSince(mark), 0u);
    field_.Release();
  }
}

TEST_F(MapGrassFieldTest, AShaderOfAnotherClassLeavesTheGrassUndrawn) {
  obgl::CShader* plain =
      Make<obgl::CConstantColorShader>(fixtures::StageConstantColourShaderLibrary());
  ASSERT_NE(plain, nullptr);
  sources_.shader = plain;
  GrassCells(60, 60, 4);
  Create();
  EXPECT_EQ(field_.Shader(), nullptr);
  field_.Place(random_);
  UpdateOver(60, 60);
  EXPECT_EQ(field_.Scene()->BlockCount(), 9u);
  const std::size_t mark = Log().Mark();
  field_.Draw(frame_);
  EXPECT_EQ(CallsSince(mark, Op::kDrawIndexedPrimitive).size(), 0u);
  field_.Release();
  plain->Release();
}

TEST_F(MapGrassFieldTest, SetLevelsReplacesEveryResourceWithItsElements) {
  Create();
  const int before = field_.Allocator().GetAllocatedBlockCount();
  const obgl::grass::S_GRASS_ELEMENT_PARAMETERS thin[1] = {
      {0, 0, 0.8f, 0.05f, 0.5f, 0.05f, 100, 0, 0}};
  const std::span<const obgl::grass::S_GRASS_ELEMENT_PARAMETERS> levels[2] = {thin, thin};
  field_.SetLevels(levels);
  ASSERT_EQ(field_.ResourceIds().size(), 2u);
  EXPECT_EQ(field_.ResourceIds()[0], 31);
  EXPECT_EQ(field_.ResourceIds()[1], 30);
  EXPECT_EQ(field_.Scene()->Resource(29), nullptr);
  EXPECT_EQ(field_.Scene()->Resource(31)->ElementCount(), 1u);
  // Four resources with their element arrays and two elements each became two with one:
  // 4 x 4 blocks became 2 x 3.
  EXPECT_EQ(field_.Allocator().GetAllocatedBlockCount(), before - 16 + 6);
}

TEST_F(MapGrassFieldTest, ReleaseGivesTheBlockBackAndASecondCreateReleasesTheFirst) {
  const int heap = GameHeap::Instance().Validate();
  Create();
  EXPECT_EQ(GameHeap::Instance().Validate(), heap + 1);
  AllGrass();
  field_.Place(random_);
  // The count table of the placement is gone again.
  EXPECT_EQ(GameHeap::Instance().Validate(), heap + 1);
  Create();
  EXPECT_EQ(GameHeap::Instance().Validate(), heap + 1);
  EXPECT_EQ(field_.PlacedBlocks(), 0);
  field_.Release();
  EXPECT_EQ(GameHeap::Instance().Validate(), heap);
  EXPECT_FALSE(field_.HasBlock());
  EXPECT_EQ(field_.Scene(), nullptr);
  EXPECT_EQ(field_.Gust(), nullptr);
  EXPECT_TRUE(field_.Elements().empty());
}

}  // namespace
