// The battle ground: the fixture grounds read from their files and from the archives, the
// refusals, the layout's filter, the placed objects' table and what it tells the stage, the
// castle's parts, the weather of the site's region, and the terrain grid built over it.
#include "game/battle/setup/kaisen_field.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>

#include "engine/core/memory_allocator.h"
#include "fixtures/map/kaisen_ground_files.h"
#include "fixtures/map/map_archives.h"
#include "fixtures/world/test_world.h"
#include "game/battle/kaisen_stage.h"
#include "game/core/param_table.h"
#include "game/world/bases/chihou.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/map/map_node.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/file/file_object.h"
#include "tests/game/battle/kaisen_stage_double.h"
#include "tests/lib/owinsys/support/temp_dir.h"

namespace {

// Battle types, passed wherever a ground is loaded. Type 0 is an open field without structures;
// type 3 is the lowest of the types that hold a castle's towers, fences and cores.
constexpr std::int32_t kFlat = 0;
constexpr std::int32_t kSloped = 3;

// Keeps a ground's three files as plain byte vectors, so that a test can copy one, shorten or
// spoil it, and pass it on beside the two good ones.
struct GroundFiles {
  explicit GroundFiles(std::int32_t type)
      : terrain(fixtures::KaisenGroundTerrainFile(type)),
        placements(fixtures::KaisenGroundPlacementFile(type)),
        layout(fixtures::KaisenGroundLayoutFile(type)) {}
  KaisenFieldFiles Files() const { return {terrain, placements, layout}; }
  std::vector<std::uint8_t> terrain, placements, layout;
};

// Installs a recording stage of its own for the test's length.
class KaisenGroundTest : public ::testing::Test {
 protected:
  // The stage is process-wide and stage_ is a member of the fixture, so TearDown has to put the
  // previous pointer back before stage_ is destroyed; otherwise the global would point at a dead
  // object.
  void SetUp() override { previous_ = SetKaisenStage(&stage_); }
  void TearDown() override { SetKaisenStage(previous_); }

  // With the default selection the layout filter lets all groups through. Tests of the filter pass
  // a selection of their own.
  bool LoadFixture(std::int32_t type, const BattleGroupSelection& groups = kKaisenAllLayoutGroups) {
    return fixtures::LoadKaisenGround(field_, type, groups);
  }

  CRecordingKaisenStage stage_;
  IKaisenStage* previous_ = nullptr;
  CKaisenField field_;
};

TEST_F(KaisenGroundTest, TheFlatGroundLiesAtItsHeightByteOnTheBattleScale) {
  ASSERT_TRUE(LoadFixture(kFlat)) << field_.Fault();
  EXPECT_TRUE(field_.IsLoaded());
  EXPECT_EQ(field_.BattleType(), kFlat);
  // A height is the file's byte times the battle scale times 0.001. The sample points sit near
  // both ends of the ground and inside it, and a flat ground has to give the same value through
  // the plain and the triangle lookup.
  const float expected = fixtures::kKaisenFlatHeightByte * kBattleHeightScale * 0.001f;
  for (const auto& [x, z] : {std::pair{1.0f, 1.0f}, {320.0f, 200.0f}, {639.0f, 639.0f}}) {
    EXPECT_FLOAT_EQ(field_.GroundHeight(x, z), expected);
    EXPECT_EQ(field_.WaterHeight(x, z), 0.0f);
    float h = 0.0f;
    EXPECT_TRUE(field_.TriangleHeight(x, z, &h));
    EXPECT_FLOAT_EQ(h, expected);
  }
  // Off the ground there is no triangle.
  float h = -1.0f;
  // The ground covers 0 up to but not including 640, so 640.0 itself is already off it, while
  // 639.0 above is still on it. h starts at -1 to show that a failed lookup leaves the caller's
  // value untouched.
  EXPECT_FALSE(field_.TriangleHeight(640.0f, 10.0f, &h));
  EXPECT_FALSE(field_.TriangleHeight(-0.5f, 10.0f, &h));
  EXPECT_EQ(h, -1.0f);
  // Unlike TriangleHeight, this lookup has no way to report a miss: off the ground it answers 0,
  // which a caller can't tell from ground at height 0.
  EXPECT_EQ(field_.GroundHeight(700.0f, 10.0f), 0.0f);
  // An open field holds no structure models.
  for (const std::int32_t type : {30, 31, 35, 38, 39})
    EXPECT_TRUE(field_.ObjectsOfType(type).empty());
  EXPECT_EQ(field_.ObjectCount(), 3u);
}

TEST_F(KaisenGroundTest, TheSlopedGroundFallsToALakeWhoseWaterCoversTheLowGround) {
  ASSERT_TRUE(LoadFixture(kSloped)) << field_.Fault();
  const float step = kBattleHeightScale * 0.001f;
  // Vertex columns on the slope, on the bank and past it.
  for (const std::uint32_t column : {10u, 99u, 102u, 104u, 150u}) {
    // The sample lies exactly on a vertex column, so the expected height is that column's byte
    // alone, with no interpolation between neighbours.
    const float x = float(column) * kKaisenFieldCellSize;
    EXPECT_FLOAT_EQ(field_.GroundHeight(x, 100.0f),
                    fixtures::KaisenGroundHeightByte(kSloped, column) * step)
        << column;
  }
  // Water is stored by squares four terrain columns wide, hence the factor 4. The point is 1 unit
  // past the lake's edge; the last check steps back 2 units, to 1 unit before the edge, where the
  // water height is 0.
  const float lakeX = float(fixtures::kKaisenLakeFirstSquare * 4) * kKaisenFieldCellSize + 1.0f;
  // The stored water byte is shifted by a fixed offset before it is scaled with the same step as
  // the ground, so the two bytes can't be compared directly.
  const float water = (fixtures::kKaisenLakeWaterByte + kTerrainWaterByteOffset) * step;
  EXPECT_FLOAT_EQ(field_.WaterHeight(lakeX, 100.0f), water);
  EXPECT_LT(field_.GroundHeight(lakeX, 100.0f), water);
  // The surface is the water where it stands above the ground. The grid tests below rely on this,
  // since cell heights and steepness are taken from the surface.
  EXPECT_FLOAT_EQ(field_.SurfaceHeight(lakeX, 100.0f), water);
  EXPECT_EQ(field_.WaterHeight(lakeX - 2.0f, 100.0f), 0.0f);
}

TEST_F(KaisenGroundTest, RefusedGroundsClearTheFieldAndSayWhy) {
  ASSERT_TRUE(LoadFixture(kSloped));
  const GroundFiles good(kSloped);
  std::vector<std::uint8_t> shortTerrain = good.terrain;
  shortTerrain.resize(shortTerrain.size() - 1);
  std::vector<std::uint8_t> badMagic = good.terrain;
  badMagic[0] = 'X';
  std::vector<std::uint8_t> shortPlacements = good.placements;
  shortPlacements.resize(shortPlacements.size() - 4);
  std::vector<std::uint8_t> shortLayout = good.layout;
  shortLayout.resize(6);
  struct Case {
    std::int32_t type;
    KaisenFieldFiles files;
    const char* fault;
  };
  // Types 5 and -1 lie just outside the valid range 0 to 4 and come with good files, so the type
  // alone is refused. An empty terrain is reported as not being a terrain, while one that lacks a
  // single byte at its end is reported as too short.
  const Case cases[] = {
      {5, good.Files(), "no battle ground of type 5"},
      {-1, good.Files(), "no battle ground of type -1"},
      {kSloped, {shortTerrain, good.placements, good.layout}, "terrain: shorter"},
      {kSloped, {badMagic, good.placements, good.layout}, "terrain: not a terrain"},
      {kSloped, {{}, good.placements, good.layout}, "terrain: not a terrain"},
      {kSloped, {good.terrain, shortPlacements, good.layout}, "placements:"},
      {kSloped, {good.terrain, good.placements, shortLayout}, "layout:"},
  };
  for (const Case& c : cases) {
    // A good ground is loaded again before each refusal. Without it, the checks for an empty field
    // would pass from the second case on merely because the previous refusal had cleared it.
    ASSERT_TRUE(LoadFixture(kSloped));
    EXPECT_FALSE(field_.LoadFromBytes(c.type, c.files)) << c.fault;
    // rfind with position 0 tests for a prefix, so the fault text may go on with details after the
    // expected words.
    EXPECT_EQ(field_.Fault().rfind(c.fault, 0), 0u) << field_.Fault();
    EXPECT_FALSE(field_.IsLoaded());
    EXPECT_EQ(field_.ObjectCount(), 0u);
    EXPECT_EQ(field_.GroundHeight(100.0f, 100.0f), 0.0f);
  }
  // A ground without placements or layout still loads.
  EXPECT_TRUE(field_.LoadFromBytes(kSloped, {good.terrain, {}, {}}));
  EXPECT_EQ(field_.ObjectCount(), 0u);
  // The loop's last refusal left a layout fault behind, so the empty text here shows that a
  // successful load also wipes the old fault.
  EXPECT_TRUE(field_.Fault().empty());
}

TEST_F(KaisenGroundTest, TheLayoutKeepsTheSelectedGroupsStructuresInFileOrder) {
  ASSERT_TRUE(LoadFixture(kSloped));
  EXPECT_EQ(field_.ObjectsOfType(35).size(), fixtures::kKaisenCastleTowers);
  EXPECT_EQ(field_.ObjectsOfType(30).size(), fixtures::kKaisenCastleShortFences);
  EXPECT_EQ(field_.ObjectsOfType(31).size(), fixtures::kKaisenCastleLongFences);
  EXPECT_EQ(field_.ObjectsOfType(38).size() + field_.ObjectsOfType(39).size(),
            fixtures::kKaisenCastleCores);
  // The table keeps the file's order: three trees and props, the site, then the towers.
  const std::vector<std::int32_t> towers = field_.ObjectsOfType(35);
  // The numbers are table indices: 0 to 2 are the trees and the prop, 3 is the site, so the three
  // towers take 4, 5 and 6. Later tests use 3, 4 and 5 directly and depend on this order.
  EXPECT_EQ(towers, (std::vector<std::int32_t>{4, 5, 6}));
  EXPECT_EQ(field_.Object(3).type, fixtures::kKaisenCastleSiteKind);
  EXPECT_FLOAT_EQ(field_.Object(5).x, fixtures::kKaisenCastleSiteX + 20.0f);
  // Object 7 is the first one after the towers; its rotation is a quarter turn in radians.
  EXPECT_FLOAT_EQ(field_.Object(7).rotation, 1.5707964f);
  for (std::size_t i = 0; i < field_.ObjectCount(); ++i) EXPECT_TRUE(field_.IsShown(i)) << i;

  // Group 8 (the next run's first group) shows the fourth tower; selecting no group of the
  // first run drops every structure.
  ASSERT_TRUE(LoadFixture(kSloped, {1, 0, -1, 0, 0}));
  EXPECT_EQ(field_.ObjectsOfType(35).size(), 1u);
  EXPECT_TRUE(field_.ObjectsOfType(38).empty());
  ASSERT_TRUE(LoadFixture(kSloped, {0, -1, -1, 0, 0}));
  // Three trees and props plus the site make 4: the group selection filters structures and leaves
  // the other placements alone, whatever is selected.
  EXPECT_EQ(field_.ObjectCount(), 4u);  // the trees, the prop and the site
}

TEST_F(KaisenGroundTest, ShowingAndMovingAnObjectChangesItsRecordAndTellsTheStage) {
  ASSERT_TRUE(LoadFixture(kSloped));
  // The second tower of the list, which is table index 5. ObjectsOfType returns indices into the
  // table, not the objects themselves.
  const std::size_t tower = std::size_t(field_.ObjectsOfType(35)[1]);
  // Drops whatever the stage recorded so far, so that the call indices 0 to 2 below belong to the
  // three changes made here.
  stage_.Clear();
  field_.SetShown(tower, false);
  EXPECT_FALSE(field_.IsShown(tower));
  EXPECT_EQ(field_.Object(tower).flags & kKaisenObjectShown, 0);
  field_.MoveObject(tower, {300.0f, 12.0f, 301.0f, 1.0f}, 0.75f);
  EXPECT_FLOAT_EQ(field_.Object(tower).x, 300.0f);
  EXPECT_FLOAT_EQ(field_.Object(tower).y, 12.0f);
  EXPECT_FLOAT_EQ(field_.Object(tower).z, 301.0f);
  EXPECT_FLOAT_EQ(field_.Object(tower).rotation, 0.75f);
  field_.SetShown(tower, true);
  EXPECT_TRUE(field_.IsShown(tower));
  ASSERT_EQ(stage_.Calls().size(), 3u);
  EXPECT_EQ(stage_.Calls()[0].call, KaisenStageCall::kSetPlacedObjectShown);
  EXPECT_EQ(stage_.Calls()[0].a, std::int32_t(tower));
  EXPECT_EQ(stage_.Calls()[0].b, 0);
  EXPECT_EQ(stage_.Calls()[1].call, KaisenStageCall::kMovePlacedObject);
  // The move reaches the stage as one vector whose w is the rotation: the 1.0 passed as the
  // position's w is replaced by 0.75.
  EXPECT_FLOAT_EQ(stage_.Calls()[1].v.w, 0.75f);
  EXPECT_EQ(stage_.Calls()[2].b, 1);
  // Past the table nothing changes and the stage hears nothing.
  field_.SetShown(field_.ObjectCount(), false);
  // ObjectCount() is the first index past the table. Changes there are ignored, ObjectAt gives
  // null and IsShown gives false, so the call count stays at 3.
  field_.MoveObject(field_.ObjectCount(), {}, 0.0f);
  EXPECT_EQ(field_.ObjectAt(field_.ObjectCount()), nullptr);
  EXPECT_FALSE(field_.IsShown(field_.ObjectCount()));
  EXPECT_EQ(stage_.Calls().size(), 3u);
  // The pick is the stage's.
  Vector4 world{};
  // The recording stage answers false and the field hands that answer on; the count below shows
  // that the question was put to the stage once.
  EXPECT_FALSE(field_.PickMouseWorldPoint(&world));
  EXPECT_EQ(stage_.Count(KaisenStageCall::kPickMouseWorldPoint), 1u);
}

TEST_F(KaisenGroundTest, TheTableHoldsAtMost4096Objects) {
  ASSERT_TRUE(LoadFixture(kFlat));
  // The loop ends because AddObject returns false once the table is full. The flat ground already
  // fills three places, so it adds the capacity less three.
  while (field_.AddObject({})) {}
  EXPECT_EQ(field_.ObjectCount(), kKaisenPlacedObjectCapacity);
  // A full table takes no castle parts but still hides the site.
  field_.ObjectAt(0)->type = fixtures::kKaisenCastleSiteKind;
  fixtures::TestWorld world;
  CKyoten* base = world.PlaceKyoten(3, &world.Seiryoku(1));
  // Zero parts added doesn't mean nothing happened: the site is hidden even when none of the parts
  // found a place.
  EXPECT_EQ(field_.AddCastleParts(base, fixtures::KaisenCastlePose()), 0u);
  EXPECT_FALSE(field_.IsShown(0));
}

TEST_F(KaisenGroundTest, ACastleStandsOnTheSiteAsItsPosesParts) {
  fixtures::TestWorld world;
  CKyoten* base = world.PlaceKyoten(3, &world.Seiryoku(1));
  ASSERT_TRUE(LoadFixture(kSloped));
  // Parts are appended behind the existing objects, so the old count is also the index of the
  // first part, and before + 1 that of the second. The indices of the towers stay valid.
  const std::size_t before = field_.ObjectCount();
  // Without a base no part is added and the table keeps its length.
  EXPECT_EQ(field_.AddCastleParts(nullptr, fixtures::KaisenCastlePose()), 0u);
  EXPECT_EQ(field_.ObjectCount(), before);
  EXPECT_EQ(field_.AddCastleParts(base, fixtures::KaisenCastlePose()), 2u);
  ASSERT_EQ(field_.ObjectCount(), before + 2);
  EXPECT_EQ(field_.Object(before).type, 160);
  EXPECT_FLOAT_EQ(field_.Object(before).z, fixtures::kKaisenCastleSiteZ + 4.0f);
  EXPECT_EQ(field_.Object(before + 1).type, 148);
  EXPECT_TRUE(field_.IsShown(before));
  EXPECT_FALSE(field_.IsShown(3));  // the site
  // The structures are unchanged by the parts.
  EXPECT_EQ(field_.ObjectsOfType(35).size(), fixtures::kKaisenCastleTowers);
  // A ground without a site builds nothing.
  ASSERT_TRUE(LoadFixture(kFlat));
  // Base and pose are the same as before; only the site is missing, and that alone is enough to
  // get no parts.
  EXPECT_EQ(field_.AddCastleParts(base, fixtures::KaisenCastlePose()), 0u);
}

TEST_F(KaisenGroundTest, TheWeatherIsTheSiteRegionsAndTheUnitScaleTheMapSquare) {
  fixtures::TestWorld world;
  CKyoten* base = world.PlaceKyoten(6, &world.Seiryoku(2));
  CKuni* province = world.World().GetKuni(12);
  // The weather is found through a chain: the base's node index, that map node's province, the
  // province's region, and the region's weather. The test first leaves out the link from province
  // to region, then adds it.
  base->SetNodeIndex(44);
  world.World().GetMapNode(44)->SetKuni(province);
  CChihou* region = world.World().GetChihou(3);
  region->SetWeather(2);
  // Region 4 gets a different weather from region 3, so that a lookup in the wrong region would
  // show.
  world.World().GetChihou(4)->SetWeather(3);
  field_.FromSite(base);
  // A broken link in the chain gives region -1, and region -1 gives weather 0.
  EXPECT_EQ(field_.SiteRegion(), -1);  // the province has no region yet
  EXPECT_EQ(field_.Weather(), 0);
  province->SetChihou(region);
  field_.FromSite(base);
  EXPECT_EQ(field_.SiteRegion(), 3);
  EXPECT_EQ(field_.Weather(), 2);
  field_.SetSiteRegion(4);
  EXPECT_EQ(field_.Weather(), 3);
  // Region 4 with weather 3 was in force until here, so the 0 shows that a null site resets the
  // region instead of keeping the last one.
  field_.FromSite(nullptr);
  EXPECT_EQ(field_.Weather(), 0);

  // The parameter table is shared with other tests, so the old value is put back at the end. The
  // check in between is an EXPECT, which lets the test run on to that restore even if it fails.
  const std::int32_t square = GetParam(ParamId::szSQUARE);
  SetParam(ParamId::szSQUARE, 768);
  EXPECT_EQ(field_.UnitScale(), 768);
  SetParam(ParamId::szSQUARE, square);
}

TEST_F(KaisenGroundTest, LoadReadsTheGroundsFromTheArchives) {
  owtest::TempDir dir;
  SetHostFolder(dir.Path().string());
  fixtures::MapArchiveFiles files;
  files.kaisenGrounds = true;
  ASSERT_TRUE(fixtures::WriteMapArchives(dir.Path().string(), files));
  // The archives are written at this point but not opened. Load refuses with a fault of its own
  // instead of opening them itself.
  EXPECT_FALSE(field_.Load(kSloped));
  EXPECT_EQ(field_.Fault(), "the archives are not open");
  ASSERT_TRUE(CDataFileLoader::Init());
  ASSERT_TRUE(field_.Load(kSloped)) << field_.Fault();
  EXPECT_EQ(field_.ObjectsOfType(35).size(), fixtures::kKaisenCastleTowers);
  // The same ground as from the files' bytes.
  const GroundFiles bytes(kSloped);
  // A second field loaded straight from the bytes serves as the reference. The two are compared by
  // surface height at four points along x and by object count.
  CKaisenField fromBytes;
  ASSERT_TRUE(fromBytes.LoadFromBytes(kSloped, bytes.Files()));
  for (const float x : {30.0f, 255.0f, 262.0f, 500.0f})
    EXPECT_EQ(field_.SurfaceHeight(x, 30.0f), fromBytes.SurfaceHeight(x, 30.0f)) << x;
  EXPECT_EQ(field_.ObjectCount(), fromBytes.ObjectCount());
  ASSERT_TRUE(field_.Load(kFlat)) << field_.Fault();
  // The count of 3 shows that loading replaces the sloped ground's objects rather than adding to
  // them.
  EXPECT_EQ(field_.ObjectCount(), 3u);
  // Type 1 has no terrain in these archives; type 5 is no battle type.
  EXPECT_FALSE(field_.Load(1));
  EXPECT_FALSE(field_.Fault().empty());
  EXPECT_FALSE(field_.Load(5));
  // Loader and host folder are process-wide, so both are reset before the temporary folder goes
  // out of scope.
  CDataFileLoader::Destroy();
  SetHostFolder("");
}

TEST_F(KaisenGroundTest, EveryBattleTypeOfTheDemoDataHasAGround) {
  std::map<std::uint32_t, std::vector<std::uint8_t>> entries;
  fixtures::AddDemoKaisenGrounds(entries);
  // Five battle types with three files each: terrain, placements and layout.
  EXPECT_EQ(entries.size(), 15u);
  for (std::int32_t type = 0; type < kKaisenBattleTypes; ++type) {
    // The entries are looked up by the file ids the field computes for a type. at() throws on a
    // missing id, so a gap in the data fails the test instead of passing as an empty file.
    const KaisenFieldFiles files{entries.at(CKaisenField::TerrainFileId(type)),
                                 entries.at(CKaisenField::PlacementFileId(type)),
                                 entries.at(CKaisenField::LayoutFileId(type))};
    ASSERT_TRUE(field_.LoadFromBytes(type, files)) << type << ": " << field_.Fault();
    // The castle types hold the castle's structures, the others none.
    EXPECT_EQ(field_.ObjectsOfType(35).size(), type >= 3 ? fixtures::kKaisenCastleTowers : 0u)
        << type;
  }
}

TEST_F(KaisenGroundTest, ALoadKeepsTheSitesRegionAndClearForgetsIt) {
  field_.SetSiteRegion(5);
  ASSERT_TRUE(LoadFixture(kFlat));
  // This load is refused, since 7 is no battle type. A refusal empties the ground but keeps the
  // site's region; it takes Clear to set that back to -1.
  EXPECT_FALSE(field_.LoadFromBytes(7, GroundFiles(kFlat).Files()));
  EXPECT_EQ(field_.SiteRegion(), 5);
  field_.Clear();
  EXPECT_EQ(field_.SiteRegion(), -1);
  EXPECT_FALSE(field_.IsLoaded());
}

// The terrain grid over the ground: its land and steep flags follow the field's heights.
class KaisenGroundGridTest : public KaisenGroundTest {
 protected:
  // The grid's memory comes from this block through the allocator. The result is checked with
  // EXPECT because the ASSERT macros return from the function, which a constructor doesn't allow.
  KaisenGroundGridTest() : block_(new std::uint8_t[kArea]) {
    EXPECT_TRUE(allocator_.Initialize(block_.get(), kArea, 4, 4, 16));
  }
  void SetUp() override {
    KaisenGroundTest::SetUp();
    square_ = GetParam(ParamId::szSQUARE);
    // One grid cell is 1024 battle units wide in these tests, which is why the points below are
    // written as cell * 1024 + offset.
    SetParam(ParamId::szSQUARE, 1024);
  }
  void TearDown() override {
    // The grid goes first, while its allocator and memory still exist. A test may have released it
    // already, so Release has to accept a second call.
    grid_.Release();
    SetParam(ParamId::szSQUARE, square_);
    KaisenGroundTest::TearDown();
  }
  // What the grid's rules give from the field's heights: land where the ground stands above
  // the water at the cell's centre, steep where a corner differs from a neighbour's by more
  // than 0.7.
  bool ExpectedLand(std::int32_t x, std::int32_t z) {
    const Vector4 c =
        grid_.GridToWorld(CKaisenTerrainGrid::CellCenter(x, z), false, KaisenHeightMode::Cells);
    // Strictly above: ground exactly level with the water doesn't count as land. Where there is no
    // water its height is 0, so dry ground must still stand higher than 0.
    return field_.GroundHeight(c.x, c.z) > field_.WaterHeight(c.x, c.z);
  }
  bool ExpectedSteep(std::int32_t x, std::int32_t z) {
    // The last row and column have no neighbour on the far side to compare with and so are not
    // steep.
    if (x + 1 >= kKaisenGridCells || z + 1 >= kKaisenGridCells) return false;
    const auto h = [this](std::int32_t cx, std::int32_t cz) {
      const Vector4 c =
          grid_.GridToWorld(CKaisenTerrainGrid::CellCorner(cx, cz), false, KaisenHeightMode::Cells);
      // Corners are compared by surface, not ground, so a lake bed's slope under level water
      // doesn't make a cell steep, while a drop from the bank to the water does.
      return field_.SurfaceHeight(c.x, c.z);
    };
    const float here = h(x, z);
    return std::max({std::abs(here - h(x + 1, z)), std::abs(here - h(x, z + 1)),
                     std::abs(here - h(x + 1, z + 1))}) > 0.7f;
  }

  static constexpr std::size_t kArea = 1 << 20;
  // Members are destroyed in reverse order, so the block has to be declared before the allocator
  // and the grid that work in it.
  std::unique_ptr<std::uint8_t[]> block_;
  obgl::CMemoryAllocator allocator_;
  CKaisenTerrainGrid grid_;
  std::int32_t square_ = 0;
};

TEST_F(KaisenGroundGridTest, OverTheSlopedGroundTheGridsFlagsFollowTheFieldsHeights) {
  ASSERT_TRUE(LoadFixture(kSloped));
  // Init fills the cells from the field, so the ground must be loaded before it.
  ASSERT_EQ(grid_.Init(&allocator_, &field_), 1);
  // Grid column x lies over terrain column 74 + x: the bank (columns 100..104) under grid
  // columns 26..29, the lake (from column 160) from grid column 86 on.
  struct Case {
    std::int32_t x, z;
    bool land, steep;
  };
  // Grid column 26 is terrain column 100, the start of the bank, and 29 is 103, whose next corner
  // is still on it; 30 is 104, where the bank has ended. Column 85 is terrain column 159: its
  // centre is land, but its next corner lies on the lake, so it is steep. Column 86 has water at
  // its centre and level water around it, so it is neither land nor steep.
  const Case cases[] = {
      {0, 0, true, false},     {10, 50, true, false},    {25, 60, true, false},
      {26, 60, true, true},    {29, 5, true, true},      {30, 5, true, false},
      {84, 70, true, false},   {85, 70, true, true},     {86, 70, false, false},
      {100, 20, false, false}, {106, 106, false, false},
  };
  for (const Case& c : cases) {
    const KaisenTerrainCell* cell = grid_.CellAt(c.x, c.z);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ((cell->flags & kKaisenCellLand) != 0, c.land) << c.x << "," << c.z;
    EXPECT_EQ((cell->flags & kKaisenCellSteep) != 0, c.steep) << c.x << "," << c.z;
    const Vector4 corner =
        grid_.GridToWorld(CKaisenTerrainGrid::CellCorner(c.x, c.z), false, KaisenHeightMode::Cells);
    // A cell stores the surface height at its corner, whereas its land flag is judged at its
    // centre.
    EXPECT_FLOAT_EQ(cell->height, field_.SurfaceHeight(corner.x, corner.z));
  }
  // Each tested row is checked in full because the ground changes along x; every seventh row is
  // enough along z.
  for (std::int32_t z = 0; z < kKaisenGridCells; z += 7)
    for (std::int32_t x = 0; x < kKaisenGridCells; ++x) {
      const KaisenTerrainCell* cell = grid_.CellAt(x, z);
      EXPECT_EQ((cell->flags & kKaisenCellLand) != 0, ExpectedLand(x, z)) << x << "," << z;
      EXPECT_EQ((cell->flags & kKaisenCellSteep) != 0, ExpectedSteep(x, z)) << x << "," << z;
    }
  // The exact height at a battle point is the field's triangle.
  const Vector4 world =
      grid_.GridToWorld({40 * 1024 + 300, 12 * 1024 + 700}, true, KaisenHeightMode::Exact);
  // The point lies inside cell (40, 12), off its corner, so the corner's stored height wouldn't
  // do. Grid column 40 is terrain column 114, between bank and lake, where the surface is the
  // ground.
  EXPECT_FLOAT_EQ(world.y, field_.GroundHeight(world.x, world.z));
}

TEST_F(KaisenGroundGridTest, OverTheFlatGroundEveryCellIsFlatLand) {
  ASSERT_TRUE(LoadFixture(kFlat));
  ASSERT_EQ(grid_.Init(&allocator_, &field_), 1);
  // The loops stop before the last row and column, whose cells lack a neighbour on the far side.
  for (std::int32_t z = 0; z + 1 < kKaisenGridCells; z += 5)
    for (std::int32_t x = 0; x + 1 < kKaisenGridCells; x += 3) {
      const std::uint8_t flags = grid_.CellAt(x, z)->flags;
      EXPECT_TRUE(flags & kKaisenCellLand);
      EXPECT_TRUE(flags & kKaisenCellFlat);
      EXPECT_FALSE(flags & kKaisenCellSteep);
    }
  EXPECT_FLOAT_EQ(grid_.LowestHeight(), grid_.HighestHeight());
}

TEST_F(KaisenGroundGridTest, AnotherStageDrawsTheSameGroundAndStructuresOfIt) {
  // The ground, its objects and the grid built over it with the recording stage, then again
  // with a stage that answers every drawing call otherwise.
  ASSERT_TRUE(LoadFixture(kSloped));
  ASSERT_EQ(grid_.Init(&allocator_, &field_), 1);
  field_.SetShown(4, false);
  field_.MoveObject(5, {310.0f, 20.0f, 305.0f, 1.0f}, 0.5f);
  // Copies the cells out before Release gives their memory back. This relies on the grid keeping
  // them in one unbroken run that starts at cell (0, 0).
  std::vector<KaisenTerrainCell> recorded(grid_.CellAt(0, 0),
                                          grid_.CellAt(0, 0) + kKaisenGridCells * kKaisenGridCells);
  std::vector<KaisenPlacedObject> objects;
  for (std::size_t i = 0; i < field_.ObjectCount(); ++i) objects.push_back(field_.Object(i));
  grid_.Release();

  COtherKaisenStage other;
  SetKaisenStage(&other);
  CKaisenField drawnOtherwise;
  const GroundFiles files(kSloped);
  // No groups are named here, so the result has to match the first pass, which loaded with all
  // groups selected. The object count below would differ otherwise.
  ASSERT_TRUE(drawnOtherwise.LoadFromBytes(kSloped, files.Files()));
  ASSERT_EQ(grid_.Init(&allocator_, &drawnOtherwise), 1);
  drawnOtherwise.SetShown(4, false);
  drawnOtherwise.MoveObject(5, {310.0f, 20.0f, 305.0f, 1.0f}, 0.5f);
  for (std::int32_t i = 0; i < kKaisenGridCells * kKaisenGridCells; ++i) {
    const KaisenTerrainCell& cell = *grid_.CellAtIndex(i);
    // ASSERT stops at the first differing cell; EXPECT could report every cell of the grid.
    ASSERT_EQ(cell.flags, recorded[std::size_t(i)].flags) << i;
    ASSERT_EQ(cell.height, recorded[std::size_t(i)].height) << i;
  }
  ASSERT_EQ(drawnOtherwise.ObjectCount(), objects.size());
  for (std::size_t i = 0; i < objects.size(); ++i) {
    EXPECT_EQ(drawnOtherwise.Object(i).type, objects[i].type);
    EXPECT_EQ(drawnOtherwise.Object(i).flags, objects[i].flags);
    EXPECT_EQ(drawnOtherwise.Object(i).x, objects[i].x);
    EXPECT_EQ(drawnOtherwise.Object(i).rotation, objects[i].rotation);
  }
  // One call for SetShown and one for MoveObject. Loading the ground and building the grid add
  // none.
  EXPECT_EQ(other.calls, 2u);  // it was told, and only told
  // The grid was built over the local field, so it is released before that field goes out of
  // scope; the stage is switched back for the same reason.
  grid_.Release();
  SetKaisenStage(&stage_);
}

}  // namespace
