// The cell sheet on the recording device: index lists rebuilt on Update for the edge cases and
// kept through a device loss and reset, the single strip draw, and its texture slots.
#include "game/map/render/terrain_sheet_mesh.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/gfx/texture.h"
#include "engine/shaders/map/static_illumination_shader.h"
#include "fixtures/map/terrain_builder.h"
#include "fixtures/map/terrain_cell_shader_library.h"
#include "game/map/layers/stage_layer_records.h"
#include "game/map/terrain/terrain_height_field.h"
#include "platform/gfx9/call_log.h"
#include "tests/engine/shaders/shader_fixture.h"
#include "tests/game/map/render/terrain_cells_test_support.h"

namespace {

using terrain_cells_test::MaterialDouble;
using terrain_cells_test::ReadStream;

// Checks the sheet, one mesh that covers the flagged cells of a whole field, against a device that
// logs its calls. Flags set through SetCellFlag only mark the sheet dirty; Update turns them into
// the index list, and Draw issues that list as a single call. The tests read both streams back and
// compare them with the free index builder or with an earlier copy. Textures are a separate path:
// they are looked up in materials_ when BindTextures runs.
class SheetMesh : public obgl::testing::ShaderTest {
 protected:
  void SetUp() override {
    ShaderTest::SetUp();
    terrain_.Hills(20, 40);
    ASSERT_EQ(field_.Init(terrain_.Desc()), 1);
  }
  // The sheet lets go of its streams and textures before the device is unbound, and contexts are
  // released before the textures their records point into.
  void TearDown() override {
    sheet_.Release();
    device_->UnbindAll();
    for (obgl::CDX9TexContext* context : contexts_) context->Release();
    for (obgl::CDX9Texture* texture : textures_) texture->Release();
    if (obgl::CShader* shader = materials_.shaders[1]) {
      shader->ReleaseTextureArray();
      shader->Release();
    }
    field_.Release();
    ShaderTest::TearDown();
  }
  obgl::CDX9TexContext* Textures(std::uint32_t count) {
    obgl::CDX9TexContext* context = device_->CreateTexContext(count, 0, 0);
    EXPECT_NE(context, nullptr);
    for (std::uint32_t i = 0; context != nullptr && i < count; ++i) {
      textures_.push_back(device_->CreateTexture(4, 4, 1, 1, 0, 0));
      context->Records()[i] = &textures_.back()->Record();
    }
    contexts_.push_back(context);
    return context;
  }
  // Reads the indices in use, not the capacity, which may be larger.
  std::vector<std::uint16_t> StreamIndices() const {
    return ReadStream<std::uint16_t>(sheet_.Indices(), sheet_.IndexCount());
  }
  std::vector<TerrainCellVertex> StreamVertices() const {
    return ReadStream<TerrainCellVertex>(sheet_.Vertices(), sheet_.VertexCount());
  }

  // Four columns and two rows of 32 x 32-quad cells.
  fixtures::TerrainBuilder terrain_{128, 64, 32};
  CTerrainHeightField field_;
  MaterialDouble materials_;
  CTerrainSheetMesh sheet_;
  std::vector<obgl::CDX9TexContext*> contexts_;
  std::vector<obgl::CDX9Texture*> textures_;
};

TEST_F(SheetMesh, IndexListsOfTheEdgeCasesSurviveADeviceLossAndReset) {
  using Cells = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
  struct Case {
    const char* name;
    Cells cells;
    std::uint32_t count;
  };
  // A run of n cells in a row takes 2 x (n + 1) indices, each further row 2 more to join it, and
  // each cell 12 for its walls. Two cells side by side give 6 + 24 = 30. One cell in each of two
  // rows gives 4 + 2 + 4 + 24 = 34. All eight give 10 + 2 + 10 + 96 = 118, the same as the sum
  // written below.
  const Case cases[] = {
      {"no bit set", {}, 0},
      {"side by side", {{1, 0}, {2, 0}}, 6 + 2 * 12},
      {"two rows", {{3, 0}, {0, 1}}, 4 + 2 + 4 + 2 * 12},
      // 14 a cell and 4 a row, less the first row's join.
      {"every cell",
       {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1}},
       8 * 14 + 2 * 4 - 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Init runs again on a sheet that still carries the flags of the case before. The checks that
    // follow require it to start over, with an empty list and not dirty.
    ASSERT_EQ(sheet_.Init(field_, materials_, TerrainRole::kMain), 1);
    ASSERT_EQ(sheet_.VertexCount(), 2u * 5 * 3);
    EXPECT_EQ(sheet_.IndexCount(), 0u);
    EXPECT_FALSE(sheet_.IsDirty());
    for (auto [j, i] : c.cells) sheet_.SetCellFlag(j, i, true);
    EXPECT_EQ(sheet_.IsDirty(), !c.cells.empty());
    sheet_.Update();
    EXPECT_FALSE(sheet_.IsDirty());
    ASSERT_EQ(sheet_.IndexCount(), c.count);
    std::vector<std::uint16_t> want(sheet_.Shape().MaxIndices());
    std::vector<std::uint8_t> bits(1);
    // Bits run row by row, four columns to a row, so eight cells fill one byte: (3, 0) is bit 3
    // and (0, 1) is bit 4.
    for (auto [j, i] : c.cells) bits[0] = std::uint8_t(bits[0] | 1u << (j + 4 * i));
    want.resize(BuildSheetIndices(sheet_.Shape(), bits, want));
    const std::vector<std::uint16_t> before = StreamIndices();
    EXPECT_EQ(before, want);
    const std::vector<TerrainCellVertex> vertices = StreamVertices();

    EXPECT_EQ(sheet_.InvalidateDeviceObjects(), 0);
    EXPECT_EQ(sheet_.Vertices(), nullptr);
    EXPECT_EQ(sheet_.Indices(), nullptr);
    // No Update is called after the restore, so the sheet must refill both streams from what it
    // kept. Success is 0 here and in InvalidateDeviceObjects, but 1 in Init.
    EXPECT_EQ(sheet_.RestoreDeviceObjects(), 0);
    ASSERT_NE(sheet_.Vertices(), nullptr);
    ASSERT_NE(sheet_.Indices(), nullptr);
    EXPECT_EQ(sheet_.IndexCount(), c.count);
    EXPECT_EQ(StreamIndices(), before);
    const std::vector<TerrainCellVertex> restored = StreamVertices();
    // Fatal, because memcmp below reads as many bytes from restored as vertices holds.
    ASSERT_EQ(restored.size(), vertices.size());
    EXPECT_EQ(
        std::memcmp(restored.data(), vertices.data(), vertices.size() * sizeof(TerrainCellVertex)),
        0);
  }
  // Clearing the last bits empties the list.
  for (std::uint32_t j = 0; j < 4; ++j) {
    // The last case left all eight flags set, so both rows are cleared for each column.
    sheet_.SetCellFlag(j, 0, false);
    sheet_.SetCellFlag(j, 1, false);
  }
  sheet_.Update();
  EXPECT_EQ(sheet_.IndexCount(), 0u);
}

TEST_F(SheetMesh, AOneColumnSheetHoldsTheListOfEveryCell) {
  // One column of two cells flagged: 2 x 4 + 2 + 2 x 12 = 34 indices, more than 15 a cell.
  fixtures::TerrainBuilder narrow(32, 64, 32);
  CTerrainHeightField field;
  ASSERT_EQ(field.Init(narrow.Desc()), 1);
  ASSERT_EQ(sheet_.Init(field, materials_, TerrainRole::kMain), 1);
  // A narrow sheet has the most row overhead per cell: a capacity of 15 a cell would be 30 and
  // fall 4 short.
  EXPECT_GE(sheet_.IndexCapacity(), 34u);
  sheet_.SetCellFlag(0, 0, true);
  sheet_.SetCellFlag(0, 1, true);
  sheet_.Update();
  ASSERT_EQ(sheet_.IndexCount(), 34u);
  const std::vector<std::uint16_t> list = StreamIndices();
  EXPECT_EQ(list.front(), 0u);
  // One column has two corners to a row, so the corner in row 1, column 0 is vertex 1 x 2 + 0 = 2.
  EXPECT_EQ(list.back(), 2u);  // the second cell's wall closes on its corner A(1, 0)
  // The sheet was set up on the local field, which is gone before TearDown runs.
  sheet_.Release();
  field.Release();
}

TEST_F(SheetMesh, TheWholeLevelIsOneStripOverEveryCornerVertex) {
  materials_.shaders[1] =
      Make<obgl::CStaticIlluminationShader>(fixtures::TerrainCellShaderLibrary());
  ASSERT_NE(materials_.shaders[1], nullptr);
  ASSERT_EQ(sheet_.Init(field_, materials_, TerrainRole::kMain), 1);
  StageFrameState frame;
  Log().SetEnabled(true);
  std::size_t mark = Log().Mark();
  sheet_.Draw(frame);  // nothing flagged: nothing drawn
  EXPECT_EQ(Log().CountSince(mark, gfx9::Op::kDrawIndexedPrimitive), 0u);

  sheet_.SetCellFlag(0, 0, true);
  sheet_.SetCellFlag(2, 1, true);
  sheet_.Update();
  // A fresh mark keeps the calls made by Update out of the count.
  mark = Log().Mark();
  sheet_.Draw(frame);
  std::vector<gfx9::Call> draws;
  for (const gfx9::Call& call : Log().CallsSince(mark))
    if (call.op == gfx9::Op::kDrawIndexedPrimitive) draws.push_back(call);
  ASSERT_EQ(draws.size(), 1u);
  // The call names the full vertex range, 2 x 5 x 3 = 30, though only two cells are flagged. With
  // one cell in each row the list has 34 indices, so the strip makes 32 triangles.
  EXPECT_EQ(draws[0].Arg(3), 30u);                      // 2 x V vertices
  EXPECT_EQ(draws[0].Arg(5), sheet_.IndexCount() - 2);  // a strip over the whole list
  // The sheet's vertices already stand at their place in the field, so no translation is needed.
  const Vector4* rows = manager_->BoneStorage();
  EXPECT_FLOAT_EQ(rows[0].w, 0.0f);  // identity world
  EXPECT_FLOAT_EQ(rows[0].x, 1.0f);
}

TEST_F(SheetMesh, TexturesComeFromTheSheetColourAndTheGroundSets) {
  obgl::CDX9TexContext* seasonA = Textures(2);
  obgl::CDX9TexContext* seasonF = Textures(1);
  obgl::CDX9TexContext* empty = Textures(0);
  obgl::CDX9TexContext* ground = Textures(5);
  obgl::CDX9TexContext* shortGround = Textures(2);
  const auto slots = [&] {
    obgl::CDX9TexContext* t = sheet_.Textures();
    return std::array<obgl::S_DX9_GD_TEX_RECORD*, 4>{t->Record(0), t->Record(1), t->Record(2),
                                                     t->Record(3)};
  };
  using Slots = std::array<obgl::S_DX9_GD_TEX_RECORD*, 4>;
  struct Case {
    TerrainRole role;
    obgl::CDX9TexContext* colour;
    obgl::CDX9TexContext* groundSet;
    Slots want;
  };
  // The main role takes its colour from season set A and the second from set F, in both cases
  // record 0. Ground records 1 and 3 fill the slots of the same number and slot 2 stays null. In
  // the last case an empty colour set and a ground set of two leave only slot 1 filled.
  const Case cases[] = {
      {TerrainRole::kMain,
       seasonA,
       ground,
       {seasonA->Record(0), ground->Record(1), nullptr, ground->Record(3)}},
      {TerrainRole::kSecond,
       seasonF,
       ground,
       {seasonF->Record(0), ground->Record(1), nullptr, ground->Record(3)}},
      {TerrainRole::kMain, empty, shortGround, {nullptr, shortGround->Record(1), nullptr, nullptr}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.role));
    ASSERT_EQ(sheet_.Init(field_, materials_, c.role), 1);
    materials_.Set(c.role == TerrainRole::kMain ? TerrainTextureSet::kSeasonTexturesA
                                                : TerrainTextureSet::kSeasonTexturesF,
                   c.colour);
    materials_.Set(TerrainTextureSet::kGroundTextures, c.groundSet);
    sheet_.BindTextures();
    EXPECT_EQ(slots(), c.want);
  }
  // A missing set changes nothing.
  const Slots bound = slots();
  // Slot 0 is null at this point, so season set A would show there if the colour were bound on its
  // own. It stays null: without the ground set nothing is bound.
  materials_.Set(TerrainTextureSet::kSeasonTexturesA, seasonA);
  materials_.Set(TerrainTextureSet::kGroundTextures, nullptr);
  sheet_.BindTextures();
  EXPECT_EQ(slots(), bound);
}

}  // namespace
