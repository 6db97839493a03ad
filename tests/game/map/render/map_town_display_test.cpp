// The town display's records and buildings over the fixture stage: the records a rebuild
// sizes, cell buildings and filler houses, covered cells, the facility models and their
// ground marks, decorations, and the town effects with their sound.
#include "game/map/render/map_town_display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/map/render/building_footprint.h"
#include "game/map/scenery/scenery_lookups.h"
#include "tests/game/map/render/town_display_fixture.h"

namespace {

using town_display_test::TownDisplayTest;

// The district facility code whose model has the instance kind; -1 when none has.
std::int32_t FacilityCodeOfKind(std::int32_t kind) {
  // The codes 0 to 255 are all that the one-byte facility.kind can hold; the lowest match is
  // returned.
  for (std::int32_t code = 0; code < 256; ++code)
    if (FacilityKindToSceneryKind(std::uint32_t(code)) == kind) return code;
  return -1;
}

TEST_F(TownDisplayTest, ARebuildSizesTheRecordsOfTheTownWithNoInstanceInThem) {
  // An entry of another owner at id 0: a fresh record must not take it for its own.
  SceneryDesc other;
  other.kind = 3;
  other.x = 10.0f;
  other.z = 10.0f;
  // The table is empty, so the first entry gets id 0, the value a zero-filled record would hold.
  ASSERT_EQ(table_->Add(other), 0);
  // Each pair is a district's cell count and class: 7 + 4 = 11 cells in 2 districts, the sizes
  // expected below.
  LayOut({{7, 0}, {4, 1}});
  const CKyotenTownEntry& entry = Entry();
  EXPECT_EQ(entry.cellInstances, std::vector<std::int32_t>(11, kNoTownInstance));
  EXPECT_EQ(entry.decorInstances, std::vector<std::int32_t>(11, kNoTownInstance));
  EXPECT_EQ(entry.facilityInstances, std::vector<std::int32_t>(2, kNoTownInstance));
  EXPECT_EQ(entry.specialInstances, std::vector<std::int32_t>(2, kNoTownInstance));
  EXPECT_EQ(entry.districtLines.size(), 2u);
  EXPECT_TRUE(entry.coveredCells.none());
  // With every id at kNoTownInstance there is nothing to release, so the foreign entry at id 0 has
  // to survive.
  display_.ReleaseTownInstances(*base_);
  EXPECT_TRUE(table_->Entry(0)->IsUsed());
}

TEST_F(TownDisplayTest, ABaseWithoutCastleModelOrLayoutHasNoTownDisplay) {
  // The two conditions are taken away one at a time: first the castle model with the layout
  // present, then the layout with the castle alive again.
  castles_->SetAlive(town_display_test::kTownCastleSlot, false);
  LayOut({{4, 0}});
  EXPECT_EQ(display_.FindEntry(town_display_test::kTownNode), nullptr);
  castles_->SetAlive(town_display_test::kTownCastleSlot, true);
  GetTownLayouts()->Erase(town_display_test::kTownNode);
  display_.RebuildTown(*base_);
  EXPECT_EQ(display_.FindEntry(town_display_test::kTownNode), nullptr);
  base_->Cell(0).value = 300;
  // Without a record a built cell is ignored altogether: no table entry and no effect.
  display_.OnCellBuilt(*base_, 0);
  EXPECT_EQ(UsedSceneryEntries(), 0);
  EXPECT_TRUE(played_.empty());
}

// Follows a built cell into the table and the effect callback: the class becomes the kind, the
// growth level the entry's level, and the plot's position both the entry's and the effect's
// position.
TEST_F(TownDisplayTest, ABuiltCellShowsItsClassAtItsGrowthStageAndPlaysTheBuildingEffect) {
  LayOut({{4, 0}, {4, 2}});
  BuildCell(1, 0, 500);  // level 2
  BuildCell(5, 2, 300);  // level 1
  const SceneryEntry* house = CellInstance(1);
  ASSERT_NE(house, nullptr);
  EXPECT_EQ(house->kind, 0);
  // Levels count from 1 and the entry's level from 0, so value 500 at level 2 is stored as 1.
  EXPECT_EQ(house->level, 1);
  EXPECT_FLOAT_EQ(house->x, 77.5f);
  EXPECT_FLOAT_EQ(house->z, 50.0f);
  // The variant is the parity of the truncated coordinate sum: 77.5 + 50 = 127.5, cut to 127,
  // gives 1. The same plot therefore gets the same variant each time.
  EXPECT_EQ(house->variant, std::int32_t(std::trunc(77.5f + 50.0f)) & 1);
  EXPECT_EQ(house->detailState, kSceneryDetailNone);
  const SceneryEntry* barracks = CellInstance(5);
  ASSERT_NE(barracks, nullptr);
  EXPECT_EQ(barracks->kind, 2);
  EXPECT_EQ(barracks->level, 0);
  ASSERT_EQ(played_.size(), 2u);
  EXPECT_EQ(played_[0].id, kTownEffectBuilt);
  EXPECT_EQ(played_[0].owner, base_);
  // The diagonal carries the effect's scale, and row 3 its position.
  EXPECT_FLOAT_EQ(played_[0].transform.m[0][0], 0.5f);
  EXPECT_FLOAT_EQ(played_[0].transform.m[3][0], 77.5f);
  // The effect sits 0.001 above the terrain height at the plot.
  EXPECT_FLOAT_EQ(played_[0].transform.m[3][1], stage_.Field().GetHeightAt(77.5f, 50.0f) + 0.001f);
  EXPECT_FLOAT_EQ(played_[0].transform.m[3][2], 50.0f);
  // A cell of no class places nothing.
  base_->Cell(2).category = -1;
  display_.OnCellBuilt(*base_, 2);
  EXPECT_EQ(CellInstance(2), nullptr);
}

TEST_F(TownDisplayTest, ABuildingOnACoveredCellIsHiddenAndGivesNoGround) {
  LayOut({{4, 1}});
  // The bit is set by hand, without a facility, so that only the building's reaction to a covered
  // cell is tested.
  Entry().coveredCells.set(2);
  BuildCell(2, 1);
  BuildCell(3, 1);
  // A covered cell still gets its entry, merely hidden, so that the building can reappear once the
  // cover goes.
  ASSERT_NE(CellInstance(2), nullptr);
  EXPECT_EQ(CellInstance(2)->detailState, kSceneryDetailHidden);
  EXPECT_EQ(CellInstance(3)->detailState, kSceneryDetailNone);
  // Only the uncovered building gives its terrain cell a code: class 1's.
  const auto& pending = display_.Ground().PendingGround();
  ASSERT_EQ(pending.size(), 1u);
  // The pending value is the ground code, and here it equals the building's class.
  EXPECT_EQ(pending.begin()->second, 1);
}

TEST_F(TownDisplayTest, AStageChangeRefreshesTheBuildingAndPlaysTheGrowthEffect) {
  LayOut({{4, 0}});
  BuildCell(0, 0, 300);
  base_->Cell(0).value = 1300;  // level 6
  // A mode other than 0, so that the refresh has something to reset.
  CellInstance(0)->mode = 2;
  display_.OnCellStageChanged(*base_, 0);
  // Level 6 counted from 0. The entry is refreshed through the cell's existing instance.
  EXPECT_EQ(CellInstance(0)->level, 5);
  EXPECT_EQ(CellInstance(0)->mode, 0);
  // One effect from the first building and one from the growth.
  ASSERT_EQ(played_.size(), 2u);
  EXPECT_EQ(played_[1].id, kTownEffectGrown);
  // A cell without building changes nothing.
  display_.OnCellStageChanged(*base_, 1);
  EXPECT_EQ(played_.size(), 2u);
}

// Takes cells through filler house, real building and cleared plot, counting table entries on the
// way to show that a replaced or cleared instance does not stay behind.
TEST_F(TownDisplayTest, FillerHousesAndClearedCellsReplaceAndReleaseTheirInstances) {
  LayOut({{6, 0}});
  const std::vector<std::int32_t> fillers = {1, 3};
  display_.PlaceFillerHouses(*base_, fillers);
  ASSERT_NE(CellInstance(1), nullptr);
  EXPECT_EQ(CellInstance(1)->kind, kTownFillerKind);
  EXPECT_EQ(CellInstance(1)->level, 0);
  EXPECT_EQ(CellInstance(2), nullptr);
  EXPECT_TRUE(played_.empty());
  // Exactly the two houses: fillers bring no decoration and, as checked above, no effect.
  EXPECT_EQ(UsedSceneryEntries(), 2);
  // The real building replaces the filler house.
  BuildCell(3, 0);
  EXPECT_EQ(CellInstance(3)->kind, 0);
  // The count includes whatever decoration the new house brought, which clearing the cell must
  // release with it.
  const std::int32_t withDecoration = UsedSceneryEntries();
  display_.OnCellCleared(*base_, 3);
  EXPECT_EQ(CellInstance(3), nullptr);
  EXPECT_EQ(Entry().decorInstances[3], kNoTownInstance);
  // Only a decrease is asked for, since whether a house gets a decoration depends on its
  // footprint.
  EXPECT_LT(UsedSceneryEntries(), withDecoration);
  display_.ReleaseTownInstances(*base_);
  // The filler house on cell 1 was still standing, so the release must reach it too.
  EXPECT_EQ(UsedSceneryEntries(), 0);
}

TEST_F(TownDisplayTest, AMarkingFacilityMarksItsShareOfTheDistrictsCellsAndClearsTheRest) {
  const std::int32_t code = FacilityCodeOfKind(22);
  // Checked before the code is narrowed to a byte, where -1 would turn into 255.
  ASSERT_GE(code, 0);
  LayOut({{7, 0}});
  for (std::int32_t cell : {0, 2, 3, 4, 5, 6}) BuildCell(cell, 0);
  // Stale marks on the later cells go.
  for (std::int32_t cell : {3, 6}) CellInstance(cell)->flags = 0x10 | 0x01;
  CKukaku& district = base_->District(0);
  district.facility.kind = std::uint8_t(code);
  district.facility.state = 0;
  // Far from the plots, so that the model covers none of them.
  district.facility.modelX = 1600;
  // 1600 x 5 / 64 = 125 on both axes, while the plots start at (75, 50).
  district.facility.modelY = 1600;
  display_.PlaceDistrictFacility(*base_, 0);
  const SceneryEntry* facility = FacilityInstance(0);
  ASSERT_NE(facility, nullptr);
  EXPECT_EQ(facility->kind, 22);
  EXPECT_EQ(facility->mode, SceneryModeOfDistrictState(0));
  EXPECT_FLOAT_EQ(facility->x, 125.0f);
  // 7 x 50 % = 3 cells: the buildings of cells 0 and 2 (cell 1 has none and still counts).
  for (std::int32_t cell : {0, 2}) EXPECT_EQ(CellInstance(cell)->flags & 0x1E, 0x02) << cell;
  for (std::int32_t cell : {3, 4, 5, 6}) EXPECT_EQ(CellInstance(cell)->flags & 0x1E, 0) << cell;
  // Clearing the marks touches only the bits of 0x1E; the other flag set above is kept.
  EXPECT_EQ(CellInstance(3)->flags & 0x01, 0x01);
  ASSERT_FALSE(played_.empty());
  // The cells played building effects before, so only the last effect belongs to the facility.
  EXPECT_EQ(played_.back().id, kTownEffectFacility);
  // Without the facility every mark goes.
  display_.RemoveDistrictFacility(*base_, 0);
  EXPECT_EQ(FacilityInstance(0), nullptr);
  for (std::int32_t cell : {0, 2}) EXPECT_EQ(CellInstance(cell)->flags & 0x1E, 0) << cell;
}

// Runs one town of two rows of four plots with and without model boxes. A facility anchored on
// plot 0 must set the cover bits and hide exactly those buildings, and its removal must undo both.
TEST_F(TownDisplayTest, AFacilityModelHidesTheBuildingsItCoversUntilItGoes) {
  struct Case {
    const char* what;
    // Half the side of every model's box; 0 for no model boxes (the model is its position).
    float half;
    std::vector<std::int32_t> covered;
  };
  const Case cases[] = {
      {"no boxes: only the plot under the anchor", 0.0f, {0}},
      // Plots 2.5 apart with footprints of 5/12: a box of 2 x 2.4 reaches the neighbours.
      {"boxes reach the neighbours", 2.4f, {0, 1, 4, 5}},
  };
  for (const Case& c : cases) {
    // Goes back to the fixture's own links, so that the boxes of one case do not carry over into
    // another.
    Bind();
    if (c.half > 0.0f) {
      MapTownDisplayLinks links;
      links.instances = table_.get();
      links.castles = castles_.get();
      links.terrain = &stage_.Field();
      // The model's id is ignored, so every model has the same box. The half side is captured by
      // value, which keeps the callback independent of the loop variable.
      links.typeBounds = [half = c.half](std::uint32_t, Vec3& min, Vec3& max) {
        min = {-half, 0.0f, -half};
        max = {half, 1.0f, half};
        return true;
      };
      display_.Bind(links);
    }
    LayOut({{8, 0}});
    // The buildings stand before the facility comes, so the cover has to hide instances that
    // already exist.
    for (std::int32_t cell = 0; cell < 8; ++cell) BuildCell(cell, 0);
    CKukaku& district = base_->District(0);
    district.facility.kind = std::uint8_t(FacilityCodeOfKind(3));
    district.facility.state = CKukakuShisetsu::kStateComplete;
    // The anchor is the town's origin, which is plot 0. With a half side of 2.4 the box reaches
    // plots 1, 4 and 5 at a distance of 2.5 per axis, but not plot 2 at 5.
    district.facility.modelX = town_display_test::kTownOrigin.x;
    district.facility.modelY = town_display_test::kTownOrigin.y;
    display_.PlaceDistrictFacility(*base_, 0);
    ASSERT_NE(FacilityInstance(0), nullptr) << c.what;
    for (std::int32_t cell = 0; cell < 8; ++cell) {
      const bool covered = std::find(c.covered.begin(), c.covered.end(), cell) != c.covered.end();
      // The record's bit and the instance's state are checked together, since they have to agree
      // for each cell.
      EXPECT_EQ(Entry().coveredCells.test(std::size_t(cell)), covered) << c.what << " " << cell;
      EXPECT_EQ(CellInstance(cell)->detailState,
                covered ? kSceneryDetailHidden : kSceneryDetailNone)
          << c.what << " " << cell;
    }
    // The measure leaves the model to the next detail pass.
    EXPECT_EQ(FacilityInstance(0)->detailState, kSceneryDetailNone) << c.what;
    display_.RemoveDistrictFacility(*base_, 0);
    EXPECT_TRUE(Entry().coveredCells.none()) << c.what;
    // Cell 0 is covered in both cases, so it shows that the removal makes a hidden building
    // visible again.
    EXPECT_EQ(CellInstance(0)->detailState, kSceneryDetailNone) << c.what;
    // Leaves no instances of this town behind for the next case.
    display_.ReleaseTownInstances(*base_);
  }
}

TEST_F(TownDisplayTest, ASpecialFacilityStandsAtTheOtherAnchorWhileItIsShown) {
  LayOut({{4, 0}});
  CKukaku& district = base_->District(0);
  district.specialKind = 66;
  district.specialShown = 1;
  // 1280 x 5 / 64 = 100, the position expected below. These coordinates are separate from the
  // facility's modelX and modelY.
  district.specialX = 1280;
  district.specialY = 1280;
  display_.PlaceSpecialFacility(*base_, 0);
  const std::int32_t id = Entry().specialInstances[0];
  ASSERT_TRUE(IsTownInstance(id));
  const SceneryEntry* special = table_->Entry(std::uint32_t(id));
  EXPECT_TRUE(IsSpecialSceneryKind(special->kind));
  EXPECT_FLOAT_EQ(special->x, 100.0f);
  district.specialShown = 0;
  // The same call serves both ways: with specialShown at 0 it releases the instance and puts the
  // record's id back to kNoTownInstance.
  display_.PlaceSpecialFacility(*base_, 0);
  EXPECT_EQ(Entry().specialInstances[0], kNoTownInstance);
  EXPECT_EQ(UsedSceneryEntries(), 0);
}

// The upgrade works on the entry already in the table: the pointer taken before the call is read
// again afterwards and must show the refreshed values.
TEST_F(TownDisplayTest, AnUpgradedFacilityIsRefreshedAndPlaysTheBuildingEffectAtItsModel) {
  LayOut({{4, 0}});
  CKukaku& district = base_->District(0);
  district.facility.kind = std::uint8_t(FacilityCodeOfKind(5));
  district.facility.state = 1;
  district.facility.modelX = 1600;
  district.facility.modelY = 1280;
  display_.PlaceDistrictFacility(*base_, 0);
  SceneryEntry* facility = FacilityInstance(0);
  ASSERT_NE(facility, nullptr);
  // Level and scale are moved away from the values expected later, so that the refresh is seen to
  // write them.
  facility->level = 3;
  facility->scale = 50;
  district.facility.state = 4;
  // The effect from placing the facility counts as finished; a base whose effect still plays would
  // start no second one.
  effectPlaying_ = false;
  display_.OnFacilityUpgraded(*base_, 0);
  EXPECT_EQ(facility->level, 0);
  EXPECT_EQ(facility->scale, 100);
  EXPECT_EQ(facility->mode, SceneryModeOfDistrictState(4));
  // The first effect came with the placement, the second with the upgrade.
  ASSERT_EQ(played_.size(), 2u);
  EXPECT_EQ(played_[1].id, kTownEffectBuilt);
  EXPECT_FLOAT_EQ(played_[1].transform.m[3][0], facility->x);
  EXPECT_FLOAT_EQ(played_[1].transform.m[3][2], facility->z);
}

// ---- decorations

struct DecorationCase {
  // One house and the decoration expected for it. The decoration's position is tile-local as well
  // and has no meaning when placed is false.
  const char* what;
  // Tile-local position of the house (world units) and its shape and stage.
  float localX;
  float localZ;
  std::int32_t shape;
  std::int32_t stage;
  bool placed;
  float decorX;
  float decorZ;
};

// Places one house per case and compares its decoration with the expected point. The stage selects
// the candidate grid: stages 0 and 2 give (2, 2), stage 4 gives (2.5, 2.5), and a house in the
// tile's corner with shape 0 holds no candidate and stays without.
TEST_F(TownDisplayTest, AHouseGetsItsDecorationAtTheFirstCandidatePointInsideItsFootprint) {
  const DecorationCase cases[] = {
      {"small grid", 2.5f, 2.5f, 8, 0, true, 2.0f, 2.0f},
      {"middle grid", 2.5f, 2.5f, 8, 2, true, 2.0f, 2.0f},
      {"large grid from stage 4", 2.5f, 2.5f, 8, 4, true, 2.5f, 2.5f},
      {"no point inside", 0.5f, 0.5f, 0, 0, false, 0.0f, 0.0f},
  };
  for (const DecorationCase& c : cases) {
    LayOut({{2, 0}});
    // In the tile at world (70, 50).
    base_->Cell(0).x = std::uint16_t((70.0f + c.localX) * 64.0f / 5.0f);
    // World units to layout units, cut to whole numbers: (50 + 2.5) x 64 / 5 = 672, while (50 +
    // 0.5) x 64 / 5 = 646.4 becomes 646.
    base_->Cell(0).y = std::uint16_t((50.0f + c.localZ) * 64.0f / 5.0f);
    base_->Cell(0).plotB = std::uint8_t(c.shape);
    display_.PlaceCellBuilding(*base_, 0, 0, c.stage);
    const std::int32_t id = Entry().decorInstances[0];
    EXPECT_EQ(IsTownInstance(id), c.placed) << c.what;
    if (IsTownInstance(id)) {
      const SceneryEntry* decor = table_->Entry(std::uint32_t(id));
      // Either look is accepted, because the position decides between them.
      EXPECT_TRUE(decor->kind == kTownDecorKindA || decor->kind == kTownDecorKindB) << c.what;
      EXPECT_FLOAT_EQ(decor->x, 70.0f + c.decorX) << c.what;
      EXPECT_FLOAT_EQ(decor->z, 50.0f + c.decorZ) << c.what;
    }
    // Frees the house and its decoration before the next case lays the town out again.
    display_.ReleaseTownInstances(*base_);
  }
}

TEST_F(TownDisplayTest, TheDecorationsLookIsKeyedByItsPositionNotDrawnFromTheGame) {
  LayOut({{2, 0}});
  // At (2.5, 2.5) in its tile, large enough to hold candidates.
  base_->Cell(0).x = 1056;
  base_->Cell(0).y = 672;
  base_->Cell(0).plotB = 8;
  // A draw from the game's random stream would move this state, so an equal value afterwards shows
  // that the look took none.
  const std::uint32_t before = GetRandomState();
  display_.PlaceCellBuilding(*base_, 0, 0, 0);
  const std::int32_t first = table_->Entry(std::uint32_t(Entry().decorInstances[0]))->kind;
  EXPECT_EQ(GetRandomState(), before);
  // The second placement starts from an empty cell, so the equal kind comes from a new choice and
  // not from the old instance.
  display_.ReleaseTownInstances(*base_);
  display_.PlaceCellBuilding(*base_, 0, 0, 0);
  EXPECT_EQ(table_->Entry(std::uint32_t(Entry().decorInstances[0]))->kind, first);
  // Only houses of class 0 are decorated.
  display_.PlaceCellBuilding(*base_, 1, 1, 0);
  EXPECT_EQ(Entry().decorInstances[1], kNoTownInstance);
}

// ---- effects and sound

TEST_F(TownDisplayTest, ABaseWhoseEffectStillPlaysStartsNoSecondOne) {
  LayOut({{4, 0}});
  // The flag is the fixture's answer to whether an effect is still playing. The first request has
  // no predecessor and plays; the second is dropped.
  effectPlaying_ = true;
  display_.PlayTownEffect(*base_, kTownEffectBuilt, 75.0f, 50.0f, 1.0f);
  display_.PlayTownEffect(*base_, kTownEffectBuilt, 75.0f, 50.0f, 1.0f);
  EXPECT_EQ(played_.size(), 1u);
  effectPlaying_ = false;
  display_.PlayTownEffect(*base_, kTownEffectBuilt, 75.0f, 50.0f, 1.0f);
  // Three requests, two effects: the dropped one is not made up for later.
  EXPECT_EQ(played_.size(), 2u);
}

TEST_F(TownDisplayTest, TheRenderersResetForgetsThePlayingEffects) {
  LayOut({{4, 0}});
  effectPlaying_ = true;
  display_.PlayTownEffect(*base_, kTownEffectBuilt, 75.0f, 50.0f, 1.0f);
  // The flag still says playing, so the next effect can start only because the display no longer
  // remembers the earlier one.
  display_.ClearTownDisplay();
  display_.PlayTownEffect(*base_, kTownEffectBuilt, 75.0f, 50.0f, 1.0f);
  EXPECT_EQ(played_.size(), 2u);
}

TEST_F(TownDisplayTest, NoTownEffectPlaysAndRequestsWaitWhileEveryTownIsRebuilt) {
  LayOut({{4, 0}});
  // With the base at the focus a building would normally sound, so the empty sound list below is
  // due to the switch.
  focus_ = base_;
  EXPECT_FALSE(display_.IsDeferring());
  display_.SetTownEffectsEnabled(false);
  EXPECT_TRUE(display_.IsDeferring());
  BuildCell(0, 0);
  // Only effects and sound are held back; the building itself is placed at once.
  EXPECT_NE(CellInstance(0), nullptr);
  EXPECT_TRUE(played_.empty());
  EXPECT_TRUE(sounds_.empty());
  // The reset alone ends the deferral and turns the effects on again, with no call to
  // SetTownEffectsEnabled(true).
  display_.ResetTownDisplayFlags();
  EXPECT_FALSE(display_.IsDeferring());
  EXPECT_TRUE(display_.EffectsEnabled());
}

// Each case plays a first sound at the focus base, empties the list and makes a second request,
// varying the effect, the focus and whether the first sound is still audible.
TEST_F(TownDisplayTest, TheTownSoundPlaysForBuildingsOfTheFocusBaseOnlyAndNeverOverItself) {
  struct Case {
    const char* what;
    std::int32_t effect;
    bool atFocus;
    bool previousPlaying;
    bool sound;
  };
  const Case cases[] = {
      {"built at the focus", kTownEffectBuilt, true, false, true},
      {"grown at the focus", kTownEffectGrown, true, false, true},
      {"facility placed", kTownEffectFacility, true, false, false},
      {"another base", kTownEffectBuilt, false, false, false},
      {"previous still audible", kTownEffectBuilt, true, true, false},
  };
  LayOut({{4, 0}});
  for (const Case& c : cases) {
    // A first sound so that there is a previous one.
    focus_ = base_;
    // Silent for the first request, so that it sounds whatever the case before left in the flag.
    soundPlaying_ = false;
    display_.PlayTownEffect(*base_, kTownEffectBuilt, 75.0f, 50.0f, 1.0f);
    // Drops the first sound, so that the count below is that of the case's own request.
    sounds_.clear();
    focus_ = c.atFocus ? base_ : nullptr;
    soundPlaying_ = c.previousPlaying;
    display_.PlayTownEffect(*base_, c.effect, 80.0f, 55.0f, 1.0f);
    ASSERT_EQ(sounds_.size(), c.sound ? 1u : 0u) << c.what;
    if (c.sound) {
      EXPECT_EQ(sounds_[0].id, kTownEffectSound) << c.what;
      // The sound is placed at the effect's position, (80, 55), and not at that of the first
      // request.
      EXPECT_FLOAT_EQ(sounds_[0].x, 80.0f) << c.what;
      EXPECT_FLOAT_EQ(sounds_[0].z, 55.0f) << c.what;
    }
  }
}

// ---- the layouts read again

TEST_F(TownDisplayTest, ReadingTheLayoutsAgainReleasesEveryInstanceAndLineAndEmptiesTheRecords) {
  // Set before the town is laid out, so that the rebuild finds it: one list of two points gives
  // the district its single line.
  Layout().innerLists = {{{75, 50}, {80, 50}}};
  LayOut({{4, 0}});
  BuildCell(0, 0);
  display_.PlaceFillerHouses(*base_, std::vector<std::int32_t>{2});
  ASSERT_GT(UsedSceneryEntries(), 0);
  ASSERT_EQ(Entry().districtLines[0].lineIds.size(), 1u);
  display_.OnTownLayoutsLoaded();
  EXPECT_EQ(UsedSceneryEntries(), 0);
  // Polyline 0 is the slot of that line in the road double, and it must be free again.
  EXPECT_FALSE(roads_.IsPolylineUsed(0));
  EXPECT_TRUE(display_.TownEntries().empty());
  // The renderer's reset forgets without releasing.
  LayOut({{4, 0}});
  BuildCell(0, 0);
  display_.ClearTownDisplay();
  EXPECT_TRUE(display_.TownEntries().empty());
  // The table still holds the house although no record names it any more, which is how this reset
  // differs from OnTownLayoutsLoaded.
  EXPECT_GT(UsedSceneryEntries(), 0);
}

}  // namespace
