// Placed buildings: placement, durability with its display and state changes, owners,
// footprint and the saved part.
#include "game/world/bases/shisetsu_obj.h"

#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/doubles/map_double.h"
#include "fixtures/world/test_world.h"
#include "game/save/archive.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/sim_presentation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Tests single building objects, mostly local ones outside the world's table, against kinds, bases
// and clans from a test world. The map double supplies the size of each kind and records display
// and state changes.
class ShisetsuObjTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The keep is kind 0 of category 0, a base kind whose maximum can come from its owner base.
    // The fort is kind 20 of category 6 and keeps its own build amount of 400.
    keepKind_ = world_.Record<CShisetsu>(0);
    std::strcpy(keepKind_->Name, "Keep");
    std::strcpy(keepKind_->SubName, " ");
    keepKind_->Category = 0;
    keepKind_->BuildAmount = 300;
    fortKind_ = world_.Record<CShisetsu>(20);
    fortKind_->Category = 6;
    fortKind_->BuildAmount = 400;
    ShisetsuMapInfo fort;
    fort.width = 2;
    fort.height = 4;
    map_.SetShisetsuMapInfo(fortKind_, fort);
    // Base record 5 belongs to clan 3. The tests reach it again by its number, so the 5 must match
    // there.
    base_ = &map_.AddKyoten(&world_.Seiryoku(3), 5);
    // The owner base's maximum durability: a main castle of level 0 on a plain site.
    params_.Set(ParamId::TAIKYUU_H07_HONJOU_MAX_LV0, 1000);
    // The owner base's main building is of a kind five cells square.
    ShisetsuMapInfo keep;
    keep.width = 5;
    keep.height = 5;
    // Five differs from the three cells a keep has without an owner base, so a test can tell which
    // of the two sizes was used.
    map_.SetShisetsuMapInfo(world_.Record<CKyoten>(5)->GetMainBuilding()->GetShisetsu(), keep);
  }

  fixtures::TestWorld world_;
  fixtures::MapDouble map_{world_};
  fixtures::ParamOverride params_;
  CShisetsu* keepKind_ = nullptr;
  CShisetsu* fortKind_ = nullptr;
  fixtures::TestMapObject* base_ = nullptr;
};

TEST_F(ShisetsuObjTest, PlacementSetsCellAndSite) {
  CShisetsuObj b;
  EXPECT_FALSE(b.IsValid());
  // State 255 is the free state. The cell is the site divided by 64 and cut down: 130 gives 2 and
  // 70 gives 1.
  b.Place(keepKind_, {130, 70}, 1, 255, false);
  EXPECT_EQ(b.GetCell(), (MapPoint{2, 1}));
  EXPECT_FALSE(b.IsValid());  // a free slot is not valid even with a kind
  b.SetBuildState(2);
  EXPECT_TRUE(b.IsValid());
  EXPECT_STREQ(b.GetName(), "Keep");
  // Map points are 16 times as fine as site points, and the site itself is kept, not just its
  // cell: (130, 70) becomes (2080, 1120), where cell (2, 1) would give (2048, 1024).
  EXPECT_EQ(b.GetMapPoint(), (MapPoint{130 * 1024 / 64, 70 * 1024 / 64}));
  std::int32_t w = 0, h = 0;
  b.GetFootprint(w, h);
  EXPECT_EQ(w, 3);
  // The anchor is the middle of the footprint: with three cells, (3 - 1) / 2 = 1 is added to cell
  // (2, 1).
  EXPECT_EQ(b.GetAnchorCell(), (MapPoint{3, 2}));
}

TEST_F(ShisetsuObjTest, ABaseKindTakesItsMaximumFromTheOwnerBaseRecord) {
  // The two maxima for level 2 differ, so the checks below can tell whether the base was read as a
  // main castle or as a branch.
  params_.Set(ParamId::TAIKYUU_H07_HONJOU_MAX_LV2, 2500)
      .Set(ParamId::TAIKYUU_H07_SHIJOU_MAX_LV2, 1800);
  CKyoten* base = world_.Record<CKyoten>(5);
  CShisetsuObj b;
  b.Place(keepKind_, {0, 0}, 0, 2, false);
  EXPECT_EQ(b.GetRequiredBuildPoints(), 300);  // no owner base: the kind's build amount
  b.SetOwnerKyoten(base);
  base->SetLevel(2);
  EXPECT_EQ(b.GetRequiredBuildPoints(), 2500);
  // Changes only the base, not the building. The building's maximum falls from 2500 to 1800 at
  // once, so it is worked out at each call and not stored.
  world_.SetHonjou(base, false);
  EXPECT_EQ(b.GetRequiredBuildPoints(), 1800);
  CShisetsuObj fort;
  fort.Place(fortKind_, {0, 0}, 0, 2, false);
  fort.SetOwnerKyoten(base);
  EXPECT_EQ(fort.GetRequiredBuildPoints(), 400);  // not a base kind
}

TEST_F(ShisetsuObjTest, DurabilityFollowsTheOwnerBaseMaximumAndSwitchesTheDisplay) {
  CShisetsuObj b;
  b.Place(keepKind_, {0, 0}, 0, 2, false);
  b.SetOwnerKyoten(world_.Record<CKyoten>(5));
  EXPECT_EQ(b.GetRequiredBuildPoints(), 1000);
  EXPECT_EQ(b.GetOwnerClan(), &world_.Seiryoku(3));
  struct Case {
    std::int32_t value;
    std::int16_t stored;
    BuildingDisplayForm form;
  };
  // With a maximum of 1000, 1200 is cut to 1000 and -5 is raised to 0. Exactly half, 500, still
  // shows as damaged and 501 as intact. The third case follows another damaged one and still
  // expects a display, so each set is passed on to the map even when the form stays the same.
  for (const Case& k :
       {Case{1200, 1000, BuildingDisplayForm::Intact}, Case{-5, 0, BuildingDisplayForm::Damaged},
        Case{500, 500, BuildingDisplayForm::Damaged},
        Case{501, 501, BuildingDisplayForm::Intact}}) {
    SCOPED_TRACE(k.value);
    map_.displays.clear();
    b.SetTaikyuu(k.value);
    EXPECT_EQ(b.GetTaikyuu(), k.stored);
    ASSERT_EQ(map_.displays.size(), 1u);
    EXPECT_EQ(map_.displays[0].second, k.form);
  }
  std::int32_t w = 0, h = 0;
  b.GetFootprint(w, h);
  // With an owner base the width comes from the kind of that base's main building, not from the
  // keep's own kind.
  EXPECT_EQ(w, 5);
  // The sum with 501 does not fit in 16 bits, so the cap at 1000 has to apply to the full value.
  b.AddTaikyuu(1000000);
  EXPECT_EQ(b.GetTaikyuu(), 1000);
  b.ReduceTaikyuu(2000);
  EXPECT_EQ(b.GetTaikyuu(), 0);
}

TEST_F(ShisetsuObjTest, RuinedBuildingGivenDurabilityStandsAgain) {
  CShisetsuObj b;
  // State 4 is a ruin. A single point of durability is enough to bring it back to state 2, and the
  // map hears of the change once.
  b.Place(fortKind_, {0, 0}, 0, 4, false);
  b.SetTaikyuu(1);
  ASSERT_EQ(map_.stateChanges.size(), 1u);
  EXPECT_EQ(map_.stateChanges[0].second, 2);
  EXPECT_EQ(b.GetBuildState(), 2);
  // Setting the durability quietly still applies the limit: 900 is cut to the fort's build amount
  // of 400.
  b.SetTaikyuuQuiet(900);
  EXPECT_EQ(b.GetTaikyuu(), 400);
  EXPECT_EQ(b.GetOwnerClan(), nullptr);  // not a base kind
}

TEST_F(ShisetsuObjTest, SavedPartRoundTripsPerOwnerKind) {
  CShisetsuObj b;
  b.Place(fortKind_, {640, 128}, 3, 2, false);
  b.SetTaikyuuQuiet(250);
  b.SetKuni(world_.Record<CKuni>(9));
  // Round 0 saves the building without an owner, and the later ones give it a base, a clan and a
  // tribe in turn. The same object is reused, so each new owner also has to replace the previous
  // one.
  for (int kind = 0; kind < 4; ++kind) {
    SCOPED_TRACE(kind);
    if (kind == 1) b.SetOwnerKyoten(world_.Record<CKyoten>(5));
    if (kind == 2) b.SetOwnerSeiryoku(&world_.Seiryoku(7));
    if (kind == 3) b.SetOwnerKokujin(world_.Record<CKokujin>(11));
    std::vector<std::uint8_t> buffer(256);
    CArchive out(34);
    out.OpenFixedBuffer(buffer.data(), 256, CArchive::kModeSave, false);
    ASSERT_TRUE(b.Serialize(out));
    // The saved part is 32 bytes long whichever kind of owner it holds.
    EXPECT_EQ(out.GetPosition(), 2 + 8 + 4 + 4 + 2 + 4 + 4 + 2 + 2);
    // Cut to the bytes really written, so the loading side has nothing beyond them to read.
    buffer.resize(static_cast<std::size_t>(out.GetPosition()));
    CShisetsuObj loaded;
    CArchive in(34);
    in.OpenFixedBuffer(buffer.data(), static_cast<std::int32_t>(buffer.size()), CArchive::kModeLoad,
                       false);
    ASSERT_TRUE(loaded.Serialize(in));
    EXPECT_EQ(loaded.GetOwnerKind(), b.GetOwnerKind());
    EXPECT_EQ(loaded.GetTaikyuu(), 250);
    EXPECT_EQ(loaded.GetCell(), (MapPoint{10, 2}));
    EXPECT_EQ(loaded.GetKuni(), world_.Record<CKuni>(9));
    EXPECT_EQ(loaded.GetKyoten(), b.GetKyoten());
  }
}

}  // namespace

namespace {

// The kind tests read the kind's record id, kept with the kind by every writer: placing,
// loading (over no kind and over another) and reset.
TEST_F(ShisetsuObjTest, TheKindTestsFollowEveryWriterOfTheKind) {
  // Kinds 0 to 6 count as main building kinds, and the list of other ids holds both edges, 6 and
  // 7. The id -1 stands for no kind, for which all the tests must be false.
  const auto expectKind = [](const CShisetsuObj& b, std::int32_t id, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(b.IsHonjouKind(), id >= 0 && id <= 6);
    for (const std::int32_t other : {0, 6, 7, 20, 54}) EXPECT_EQ(b.IsKindId(other), other == id);
  };
  CShisetsuObj b;
  expectKind(b, -1, "new");
  // Kind 20 has to come last: the building is saved as it stands after this loop, and the loads
  // below expect 20.
  for (const std::int32_t id : {0, 6, 7, 54, 20}) {
    b.Place(world_.Record<CShisetsu>(id), {0, 0}, 0, 2, false);
    expectKind(b, id, "placed");
  }
  std::vector<std::uint8_t> buffer(256);
  CArchive out(34);
  out.OpenFixedBuffer(buffer.data(), 256, CArchive::kModeSave, false);
  ASSERT_TRUE(b.Serialize(out));
  // The second round loads over a building that already holds kind 0. The load must replace the
  // stored id together with the kind, or the tests would still answer for the keep.
  for (const bool heldAKind : {false, true}) {
    CShisetsuObj loaded;
    if (heldAKind) loaded.Place(keepKind_, {0, 0}, 0, 2, false);
    CArchive in(34);
    in.OpenFixedBuffer(buffer.data(), static_cast<std::int32_t>(out.GetPosition()),
                       CArchive::kModeLoad, false);
    ASSERT_TRUE(loaded.Serialize(in));
    expectKind(loaded, 20, heldAKind ? "loaded over the keep" : "loaded");
  }
  b.Reset();
  expectKind(b, -1, "reset");
}

TEST_F(ShisetsuObjTest, HostilityFollowsTheOwnerClanOrTheTribeBehindTheBuilding) {
  // The clans are given lords before hostility is asked. Clan 5 is then allied to clan 3 for 6
  // months, while clan 4 stays without a pact.
  for (int id : {3, 4, 5}) world_.Seiryoku(id).SetDaimyou(&world_.Bushou(id));
  world_.Seiryoku(5).SetDoumeiMonths(&world_.Seiryoku(3), 6);
  CShisetsuObj keep;
  keep.Place(keepKind_, {0, 0}, 0, 2, false);
  // The 5 here is the base, not the clan: the keep stands for clan 3, the owner of base 5.
  keep.SetOwnerKyoten(world_.Record<CKyoten>(5));
  fixtures::TestMapObject& enemy = map_.AddButai(&world_.Seiryoku(4));
  fixtures::TestMapObject& ally = map_.AddButai(&world_.Seiryoku(5));
  EXPECT_TRUE(keep.IsHostileTo(enemy.Object()));
  EXPECT_FALSE(keep.IsHostileTo(ally.Object()));
  // The unit still belongs to hostile clan 4, but one that is not active is no longer hostile.
  map_.SetActive(enemy, false);
  EXPECT_FALSE(keep.IsHostileTo(enemy.Object()));

  // A tribe unit counts for the clan its tribe backs; a tribe's stronghold likewise.
  world_.Record<CShisetsu>(60)->Category = 5;
  fixtures::TestMapObject& tribe = map_.AddKokujin(nullptr, 2);
  // Tribe 2 has no clan of its own, and its support is what ties it to clan 3. The stronghold
  // below is judged as that clan's.
  tribe.Kokujin().SetSupport(0, {&world_.Seiryoku(3), 0, 70});
  CShisetsuObj fort;
  fort.Place(world_.Record<CShisetsu>(60), {0, 0}, 0, 2, false);
  fort.SetOwnerKokujin(world_.Record<CKokujin>(2));
  EXPECT_EQ(fort.GetOwnerKokujin(), world_.Record<CKokujin>(2));
  EXPECT_TRUE(fort.IsValidTribeBuilding());
  fixtures::TestMapObject& tribeUnit = map_.AddButai(nullptr);
  tribeUnit.stateTest = true;
  fixtures::TestMapObject& otherTribe = map_.AddKokujin(&world_.Seiryoku(4), 3);
  // The unit has no clan either, so the answer is found through its tribe: tribe 3 stands with
  // clan 4, which is hostile to clan 3 behind the stronghold.
  tribeUnit.ownerRecord = &otherTribe;
  EXPECT_TRUE(fort.IsHostileTo(tribeUnit.Object()));
  EXPECT_FALSE(fort.IsHostileTo(ally.Object()));  // 5 is allied to 3
  EXPECT_EQ(fort.GetCategory(), 5);
  CShisetsuObj empty;
  EXPECT_TRUE(empty.IsCategory(-1));
}

TEST_F(ShisetsuObjTest, FineEdgesOffsetPositionRegionAndCell) {
  struct Case {
    CShisetsu* kind;
    MapPoint site;
    std::int32_t left, top;
  };
  // The fort is 2 x 4 cells: (w - 1) / 2 = 0 and (h - 1) / 2 = 1; the keep is 3 x 3.
  const Case cases[] = {
      {fortKind_, {640, 320}, 20, 8},
      {keepKind_, {640, 320}, 18, 8},
      {keepKind_, {0, 0}, -2, -2},
  };
  for (const Case& c : cases) {
    CShisetsuObj b;
    b.Place(c.kind, c.site, 0, CShisetsuObj::kStateStanding, false);
    EXPECT_EQ(b.GetFineLeft(), c.left) << c.site.x;
    EXPECT_EQ(b.GetFineTop(), c.top) << c.site.x;
  }

  CShisetsuObj b;
  b.Place(fortKind_, {640, 320}, 0, CShisetsuObj::kStateStanding, false);
  const MapPoint p = b.GetMapPoint();
  // The offset is added in map units as it is, without scaling to cells or fine points.
  EXPECT_EQ(b.GetOffsetPosition({3, -4}), (MapPoint{p.x + 3, p.y - 4}));
  EXPECT_EQ(b.GetCellObject(), nullptr);
  EXPECT_EQ(b.GetChihou(), nullptr);  // no province
  CKuni* kuni = world_.Record<CKuni>(2);
  CChihou* region = world_.Record<CChihou>(4);
  b.SetKuni(kuni);
  // The region is reached only through the province, so it stays null until both links are set.
  EXPECT_EQ(b.GetChihou(), nullptr);  // a province without a region
  kuni->SetChihou(region);
  EXPECT_EQ(b.GetChihou(), region);
}

TEST_F(ShisetsuObjTest, EffectsStartOnlyInsideTheMap) {
  CRecordingPresentation& ui = GetHeadlessPresentation();
  ui.Clear();
  CShisetsuObj b;
  b.Place(fortKind_, {640, 320}, 0, CShisetsuObj::kStateStanding, false);  // cell (10, 5)
  b.PlayEffect(7);
  // Offsets count in fine points from the building's cell, (20, 10), and not from the top edge of
  // its footprint, which is 8 for this fort. Here the result is (17, 16).
  b.PlayEffectAt(8, {-3, 6});
  b.PlayEffectAt(9, {-21, 0});      // left of the map
  b.PlayEffectAt(9, {0, 758});      // fine row 768 is below the map
  // The fine map reaches from 0 to 1535 and from 0 to 767: 20 + 1515 and 10 + 757 just fit. The
  // two effects with id 9 land at x = -1 and y = 768 and are dropped without a trace, which leaves
  // three of five.
  b.PlayEffectAt(10, {1515, 757});  // the last fine point
  ASSERT_EQ(ui.effects.size(), 3u);
  EXPECT_EQ(ui.effects[0].id, 7);
  EXPECT_EQ(ui.effects[0].finePoint, (MapPoint{20, 10}));
  EXPECT_EQ(ui.effects[1].finePoint, (MapPoint{17, 16}));
  EXPECT_EQ(ui.effects[2].finePoint, (MapPoint{1535, 767}));
  // This fixture has no TearDown, so the shared recorder is emptied here for the tests that
  // follow.
  ui.Clear();
}

TEST_F(ShisetsuObjTest, Category6OwnerOnlyForCategory6Kinds) {
  CShisetsuObj fort;
  fort.Place(fortKind_, {640, 320}, 0, CShisetsuObj::kStateStanding, false);
  EXPECT_EQ(fort.GetCategory6Owner().kind, ShisetsuOwnerKind::None);  // no owner yet
  fort.SetOwnerSeiryoku(&world_.Seiryoku(3));
  const ShisetsuOwnerRef owner = fort.GetCategory6Owner();
  EXPECT_EQ(owner.kind, ShisetsuOwnerKind::Seiryoku);
  EXPECT_EQ(owner.seiryoku, &world_.Seiryoku(3));
  // Only the pointer that matches the owner kind is set; the others stay null.
  EXPECT_EQ(owner.kyoten, nullptr);

  CShisetsuObj keep;
  keep.Place(keepKind_, {640, 320}, 0, CShisetsuObj::kStateStanding, false);
  keep.SetOwnerSeiryoku(&world_.Seiryoku(3));
  // The keep does have an owner clan, but its kind is of category 0, so the answer is the same as
  // for no owner and the clan pointer is null too.
  EXPECT_EQ(keep.GetCategory6Owner().kind, ShisetsuOwnerKind::None);
  EXPECT_EQ(keep.GetCategory6Owner().seiryoku, nullptr);
}

}  // namespace
