// The photo mode's maps headless (recording device, a border file in the archives): the
// Creation Map's periods, rings fed last first with their period's colour, the distance
// below which nothing draws and the release on close, with the legend; the Advance Map's
// labels over marching armies, ended marches and sites, their stacking, the zoom levels
// that draw and the pool's limit.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/world/map/border_file.h"
#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/screens/photo/sns_legend_panel.h"
#include "game/screens/photo/sns_map_overlay.h"
#include "game/screens/photo/sns_title_panel.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/text_widget.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/site_history.h"
#include "game/world/turn/game_state.h"
#include "tests/game/screens/displays/loading_display_fixture.h"
#include "tests/game/screens/mapplate/map_plate_test_host.h"

namespace {

// Provinces 0 and 1 side by side, 2 apart from them.
std::vector<std::uint8_t> PhotoBorderFile() {
  // Provinces 0 and 1 share the edge x = 100, listed once under the pair (0, 1). The other three
  // sides of each go under 76, so a ring round both can leave the shared edge out.
  fixtures::BorderFileBuilder file;
  file.Entry(0, 1).Line({{100, 0}, {100, 100}});
  file.Entry(0, 76).Line({{100, 0}, {0, 0}, {0, 100}, {100, 100}});
  file.Entry(1, 76).Line({{100, 100}, {200, 100}, {200, 0}, {100, 0}});
  // The lines the loop adds belong to this entry: a square of province 2's own that touches
  // neither of the others.
  file.Entry(2, 76);
  for (const auto& line : fixtures::SquareBorderLines(400, 400, 100, 3)) file.Line(line);
  return file.Bytes();
}

// Clan 1 is the player and clan 2 the opponent, on 10 June 1575. Tests add owner snapshots, units,
// trails and site histories to this world and then let the overlay's Update gather them, so
// everything is dated relative to that day.
class SnsMapOverlayTest : public loading_test::LoadingDisplayFixture {
 protected:
  std::map<std::uint32_t, std::vector<std::uint8_t>> ArchiveEntries() const override {
    return {{2423, PhotoBorderFile()}};
  }
  void SetUp() override {
    LoadingDisplayFixture::SetUp();
    // A skip or fatal failure in the base SetUp returns only from that function, so it has to be
    // asked for here before the world is built. TearDown runs all the same and must cope with a
    // null world.
    if (IsSkipped() || HasFatalFailure()) return;
    world_ = std::make_unique<fixtures::TestWorld>();
    player_ = &world_->Seiryoku(1);
    other_ = &world_->Seiryoku(2);
    world_->SetSeiryokuInPlay({player_, other_});
    player_->SetPlayer(true);
    world_->GameState().PlayerGundan = world_->CorpsOf(player_);
    for (const std::int32_t k : {0, 1, 2}) world_->MakeKuniValid(world_->World().GetKuni(k));
    world_->GameState().CurrentDate.Set(1575, 6, 10, 0);
    // Starts the object list empty, so the label counts in the tests come only from what they push
    // themselves.
    world_->GameState().MapObjectList.clear();
    overlay_.SetMapHost(&host_);
  }
  void TearDown() override {
    // The overlay closes while the world still exists, and the world goes before the base fixture
    // does, the reverse of SetUp.
    overlay_.Close();
    world_.reset();
    LoadingDisplayFixture::TearDown();
  }
  // Fills one owner record, dated 1 March of the year, with the player as owner of the listed
  // provinces. Provinces not listed keep what the record held.
  void Snapshot(std::int32_t slot, std::int32_t year, std::vector<std::int32_t> provinces) {
    CGameState::OwnerRecord& record = world_->GameState().GetOwnerRecord(slot);
    record.date.Set(year, 3, 1, 0);
    for (const std::int32_t k : provinces) record.clans[k] = player_;
  }
  // Goes through day counts, so a span that crosses the end of a month or year needs no extra
  // handling.
  CGameDate DaysAgo(std::int32_t days) {
    CGameDate date;
    date.FromDays(world_->GameState().GetCurrentDate().ToDays() - days);
    return date;
  }
  // A unit of the player's led by the officer, on a moving trail, at the map point.
  CButai* MarchingUnit(std::int32_t id, MapPoint at) {
    // The id ties three things together: unit id, trail id and officer 10 + id. The trail's lead
    // officer must be the unit's commander, because an army whose commander leads no moving trail
    // gets no label.
    CButai* unit = world_->PlaceButai(id, player_);
    unit->Officers().clear();
    unit->Officers().push_back(&world_->Bushou(10 + id));
    unit->SetPosition(at);
    CMarchTrail* trail = world_->World().GetMarchTrail(id);
    trail->SetLeadOfficer(&world_->Bushou(10 + id));
    trail->SetDate(DaysAgo(0));
    world_->GameState().MapObjectList.push_back(unit);
    return unit;
  }
  // A site history at the vertex whose newest sample is the crest.
  CSiteHistory& Site(std::int32_t id, CMapGraphVertex& vertex, std::int32_t crest,
                     std::int32_t changedDaysAgo) {
    // Sample 0 is the newest and belongs to today. With changedDaysAgo = 10, samples 0 to 10 hold
    // the crest and 11 to 29 hold another value, so the crest has been there for 10 days. A
    // negative value fills all 30 samples with the crest, which means no change.
    CSiteHistory& history = *world_->World().GetSiteHistory(id);
    history.SetElement(&vertex);
    history.SetDate(DaysAgo(0));
    history.SetCount(30);
    for (std::int32_t k = 0; k < 30; ++k)
      *history.GetValue(k) = changedDaysAgo >= 0 && k > changedDaysAgo ? 28999 : crest;
    return history;
  }

  std::unique_ptr<fixtures::TestWorld> world_;
  CSeiryoku* player_ = nullptr;
  CSeiryoku* other_ = nullptr;
  // Declared before the overlay, which is given its address in SetUp, so it is destroyed after it.
  mapplate_test::PlateHostDouble host_;
  CSnsMapOverlay overlay_;
};

TEST_F(SnsMapOverlayTest, TheCreationMapFeedsTheLatestPeriodsRingsFirstAndDrawsOnlyFarOut) {
  // Ten snapshots over 15 years: periods from snapshots 0, 3, 5 and 8 and the live map.
  for (std::int32_t i = 0; i < 10; ++i)
    Snapshot(i, 1560 + i, i < 5 ? std::vector<std::int32_t>{0} : std::vector{0, 1, 2});
  // Label 0 shows snapshot 0 (1560), label 3 shows snapshot 8 (1568), and label 4 shows the live
  // map's current date.
  CSnsLegendPanel legend(nullptr, 0, 0);
  legend.Initialize();
  ASSERT_TRUE(overlay_.OpenCreation(&legend));
  ASSERT_EQ(overlay_.Periods().size(), 5u);
  EXPECT_EQ(legend.GetCount(), 5);
  EXPECT_STREQ(legend.GetLabel(0)->GetText(), "MAR/1560 ");
  EXPECT_STREQ(legend.GetLabel(3)->GetText(), "MAR/1568 ");
  EXPECT_STREQ(legend.GetLabel(4)->GetText(), "JUN/1575 ");
  // One ring for province 0 in each early period, two (0 and 1 together, 2 alone) later;
  // the live map holds no main castle of the player's.
  EXPECT_EQ(overlay_.PeriodEnds(), (std::array<std::int32_t, 5>{1, 2, 4, 6, 6}));

  overlay_.Update();
  // Each pair is a ring's index and its period. The period ends 1, 2, 4, 6, 6 are running totals:
  // rings 0 and 1 belong to periods 0 and 1, rings 2 and 3 to period 2, rings 4 and 5 to period 3.
  // Period 4 ends where period 3 does, so it has no ring and never appears.
  const std::vector<std::pair<std::int32_t, std::int32_t>> expected = {{5, 3}, {4, 3}, {3, 2},
                                                                       {2, 2}, {1, 1}, {0, 0}};
  EXPECT_EQ(overlay_.LastFeed(), expected);

  // The two distances take the limit from both sides: 1186 still hides the territories, 1187 shows
  // them.
  overlay_.SetCameraDistanceForTest(1186.0);
  EXPECT_FALSE(overlay_.ShowsTerritories());
  overlay_.SetCameraDistanceForTest(1187.0);
  EXPECT_TRUE(overlay_.ShowsTerritories());

  // The camera distance stays at 1187, so the territories vanish below because the map is closed
  // and not because of the distance.
  overlay_.Close();
  EXPECT_TRUE(overlay_.Rings().empty());
  EXPECT_TRUE(overlay_.Periods().empty());
  overlay_.Update();
  EXPECT_TRUE(overlay_.LastFeed().empty());
  EXPECT_FALSE(overlay_.ShowsTerritories());
}

// No owner record is filled here. The live map gives a period only next to snapshots: alone it
// leaves the list empty, yet the opening still succeeds.
TEST_F(SnsMapOverlayTest, WithoutSnapshotsTheCreationMapOpensBareAndTheLegendKeepsItsEntries) {
  CSnsLegendPanel legend(nullptr, 0, 0);
  legend.Initialize();
  ASSERT_TRUE(overlay_.OpenCreation(&legend));
  EXPECT_TRUE(overlay_.Periods().empty());
  EXPECT_EQ(legend.GetCount(), 5);
  overlay_.Update();
  EXPECT_TRUE(overlay_.LastFeed().empty());
}

TEST(SnsLegendPanel, FewerEntriesMoveTheContentDownAndShortenTheFrame) {
  CSnsLegendPanel legend(nullptr, 0, 0);
  legend.Initialize();
  const std::int32_t swatchY = legend.GetSwatch(0)->y;
  // Two of the five entries are missing at 26 pixels each, which makes the offset 52. The frame
  // loses the same 52 from its 144 and is 92 high, so its bottom edge stays at 52 + 92 = 144.
  legend.SetCount(3);
  EXPECT_EQ(legend.GetContentOffset(), 52);
  EXPECT_EQ(legend.GetSwatch(0)->y, swatchY + 52);
  EXPECT_EQ(legend.GetFrame()->height, 92);
  EXPECT_FALSE(legend.GetSwatch(2)->HasState(widget_state::kHidden));
  EXPECT_TRUE(legend.GetSwatch(3)->HasState(widget_state::kHidden));
  EXPECT_TRUE(legend.GetLabel(4)->HasState(widget_state::kHidden));
  // Going back to five must restore the first positions exactly. An offset added to the already
  // moved widgets, instead of to their original places, would show here.
  legend.SetCount(5);
  EXPECT_EQ(legend.GetContentOffset(), 0);
  EXPECT_EQ(legend.GetSwatch(0)->y, swatchY);
  EXPECT_EQ(legend.GetFrame()->height, 144);
}

TEST_F(SnsMapOverlayTest, ArmiesSixUnitsApartStackAndOnlyRecentEndedMarchesAreLabelled) {
  // The map is opened before any unit exists; labels are gathered by Update, so what is added in
  // between still counts.
  overlay_.OpenAdvance();
  MarchingUnit(0, {100, 100});
  MarchingUnit(1, {106, 100});
  // An army whose commander is on no moving trail gets no label.
  CButai* idle = world_->PlaceButai(5, player_);
  idle->Officers().push_back(&world_->Bushou(40));
  // It stands in the object list like the other two, so only the missing trail can keep it out of
  // the count of 3.
  world_->GameState().MapObjectList.push_back(idle);
  // Ended marches: routed 45 days ago (labelled), defeated 46 days ago (not).
  for (const auto& [id, age] : {std::pair{2, 45}, std::pair{3, 46}}) {
    CMarchTrail* trail = world_->World().GetMarchTrail(id);
    trail->SetLeadOfficer(&world_->Bushou(20 + id));
    trail->SetState(2);
    trail->SetRelationToPlayer(0);
    trail->SetDate(DaysAgo(age));
    *trail->GetPoint(0) = {300, 300};
  }
  overlay_.Update();
  CSnsMapLabelPool& labels = overlay_.Labels();
  // Labels come in a fixed order, the armies as listed and then the ended marches, and the checks
  // below index them by it.
  ASSERT_EQ(labels.ActiveCount(), 3);
  EXPECT_EQ(labels.Active(0).GetAnchor(), CPoint(100, 100));
  EXPECT_EQ(labels.Active(1).GetAnchor(), CPoint(106, 121)) << "21 pixels under the first";
  EXPECT_TRUE(labels.Active(1).IsShown(CSnsMapLabel::kName));
  EXPECT_EQ(labels.Active(1).GetCrest(), player_->GetKamonPictureId(0));
  const CSnsMapLabel& rout = labels.Active(2);
  EXPECT_TRUE(rout.IsShown(CSnsMapLabel::kMarker));
  // Searching backwards from position 0 can match only at the start, so this tests the prefix and
  // leaves the rest of the text open.
  EXPECT_EQ(rout.GetText(CSnsMapLabel::kResult).rfind("Rout ", 0), 0u);
  EXPECT_EQ(rout.GetTextStyle(CSnsMapLabel::kResult), 28);
}

TEST_F(SnsMapOverlayTest, SitesShowTheirChangeAndLabelsDrawOnlyAtTheNearZoomLevels) {
  overlay_.OpenAdvance();
  // The histories store crest pictures, so the two clans need different crests, set before their
  // picture ids are read below.
  player_->SetKamon(3);
  other_->SetKamon(4);
  CMapGraphVertex taken, lost, kept;
  taken.mapPoint = {500, 500};
  lost.mapPoint = {700, 500};
  kept.mapPoint = {900, 500};
  // The newest crest and the presence of a change decide the text: the player's crest after a
  // change reads "Occupy", another clan's after a change reads "Fall", and an unchanged site shows
  // its crest without a date.
  Site(0, taken, player_->GetKamonPictureId(0), 10);
  Site(1, lost, other_->GetKamonPictureId(0), 10);
  Site(2, kept, other_->GetKamonPictureId(0), -1);
  host_.zoom = 4;
  overlay_.Update();
  CSnsMapLabelPool& labels = overlay_.Labels();
  ASSERT_EQ(labels.ActiveCount(), 3) << "placed at zoom level 4 too";
  const std::string date = FormatPhotoMonthYear(DaysAgo(10).year, DaysAgo(10).month);
  EXPECT_EQ(labels.Active(0).GetText(CSnsMapLabel::kDate), "Occupy " + date);
  EXPECT_EQ(labels.Active(0).GetTextStyle(CSnsMapLabel::kDate), 24);
  EXPECT_EQ(labels.Active(1).GetText(CSnsMapLabel::kDate), date + " Fall");
  EXPECT_EQ(labels.Active(1).GetTextStyle(CSnsMapLabel::kDate), 28);
  EXPECT_FALSE(labels.Active(2).IsShown(CSnsMapLabel::kDate));
  EXPECT_TRUE(labels.Active(2).IsShown(CSnsMapLabel::kCrest));

  overlay_.Draw();
  EXPECT_EQ(overlay_.DrawnLabels(), 0);
  // Zoom level 3 labels what lies within 500 units of the camera.
  host_.zoom = 3;
  // The eye's x and z are matched with the map point's two coordinates. From (700, 500) the sites
  // are 200, 0 and 200 units away, so all three count; from (1250, 500) they are 750, 550 and 350
  // away and one remains.
  host_.eye = {700.0f, 0.0f, 500.0f, 1.0f};
  overlay_.Update();
  overlay_.Draw();
  EXPECT_EQ(overlay_.DrawnLabels(), 3);
  host_.eye = {1250.0f, 0.0f, 500.0f, 1.0f};
  overlay_.Update();
  EXPECT_EQ(overlay_.Labels().ActiveCount(), 1) << "only the site 350 units away";
}

TEST_F(SnsMapOverlayTest, NeverMoreThanAHundredLabels) {
  overlay_.OpenAdvance();
  // Sized once, since each history is given the address of its vertex and a growing vector would
  // move them.
  std::vector<CMapGraphVertex> vertices(120);
  for (std::int32_t i = 0; i < 120; ++i) {
    vertices[std::size_t(i)].mapPoint = {10 * i, 0};
    Site(i, vertices[std::size_t(i)], 28790, -1);
  }
  // The 20 sites beyond the limit are dropped without an error. Close then releases the pool
  // itself, not just its labels.
  overlay_.Update();
  EXPECT_EQ(overlay_.Labels().ActiveCount(), 100);
  overlay_.Close();
  EXPECT_FALSE(overlay_.Labels().IsCreated());
}

TEST_F(SnsMapOverlayTest, TheTitlePanelsNameTheClanAndTheAdvanceMapsWindow) {
  const std::string clan = player_->GetName();
  EXPECT_EQ(CreationTitleText(&world_->GameState()), clan + " Creation Map");
  world_->GameState().StartDate.Set(1575, 1, 1, 0);
  // The window starts at the later of the game's start and six months before today: JAN/1575 here,
  // DEC/1574 once the game starts in 1560. In the literal the hex escape ends at C7 because J is
  // no hex digit; a month such as DEC right after it would be read into the escape.
  EXPECT_EQ(AdvanceTitleLines(&world_->GameState()),
            (std::vector<std::string>{clan, "Advance Map JAN/1575\xC7JUN/1575"}));
  world_->GameState().StartDate.Set(1560, 1, 1, 0);
  EXPECT_EQ(AdvanceTitleLines(&world_->GameState())[1], "Advance Map DEC/1574\xC7JUN/1575");
  // Without a player corps there is no clan to name. The advance title still has its two lines,
  // both empty.
  world_->GameState().PlayerGundan = nullptr;
  EXPECT_EQ(CreationTitleText(&world_->GameState()), "");
  EXPECT_EQ(AdvanceTitleLines(&world_->GameState()), (std::vector<std::string>{"", ""}));
}

}  // namespace
