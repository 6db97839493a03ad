// The information panel host over the pages' fixture world, with a recording page in every
// slot: which pages each base mode shows, the mode setters, the pick mask, the priority list,
// the hold flag and the host's visibility.
#include "game/screens/view/info/info_panel_host.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "game/battle/kaisen_scene.h"
#include "game/ui/map/map_info_display.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kyoten.h"
#include "game/world/map/map_graph.h"
#include "platform/win/window.h"
#include "tests/game/screens/view/info/info_screen_fixture.h"

namespace {

namespace win = plat::win;

using info_test::RecordingPage;
using Slot = InfoPageSlot;

// Runs the host through its cycle: a case puts objects into picks_, marks the host dirty and calls
// Update, which gathers candidates, takes the current object by priority and refreshes and shows
// the pages of the mode in force. The recording pages keep the subjects they were refreshed with
// and count their draws, so a case can tell a page that was left alone from one refreshed again.
// Two cases change process-wide objects, the map's display settings and the battle scene, and put
// them back before they end. One case goes through the game view and its own host instead.
constexpr auto kRecording = &MakeInfoPage<RecordingPage>;
// Row i names slot i and uses the same maker throughout, so every slot holds a RecordingPage. The
// helpers below depend on that: they dereference and cast the page of a slot without a test.
constexpr std::array<InfoPageRow, kInfoPageSlotCount> kRecordingRows = [] {
  std::array<InfoPageRow, kInfoPageSlotCount> rows{};
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = {InfoPageSlot(i), kRecording};
  return rows;
}();

class InfoPanelHostTest : public info_test::InfoScreenTest {
 protected:
  // The host gets its picks and its page environment before the pages are built, and the pages are
  // initialised last, when both are in place.
  void SetUp() override {
    InfoScreenTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    host_.SetPicks(&picks_);
    host_.SetPageEnvironment(&environment_);
    host_.BuildPages(root_, kRecordingRows);
    for (std::size_t i = 0; i < kInfoPageSlotCount; ++i)
      if (CInfoPageBase* page = host_.Page(Slot(i))) page->Initialize();
  }
  // Hovers the base by its main building, so the host has to find the base from the building.
  // Changing picks_ tells the host nothing, and the mouse point is the same on each call, so
  // MarkDirty is what asks for a new pick.
  void HoverBase(std::int32_t id) {
    picks_.facility = world_.Base(id)->GetMainBuilding();
    host_.MarkDirty();
    host_.Update(camera_, CPoint(640, 360));
  }
  // Walks the slots by rising index, so an expected list must name its pages in slot order to
  // compare equal.
  std::vector<Slot> Shown() const {
    std::vector<Slot> shown;
    for (std::size_t i = 0; i < kInfoPageSlotCount; ++i)
      if (host_.Page(Slot(i))->IsShown()) shown.push_back(Slot(i));
    return shown;
  }
  // The static cast is valid because kRecordingRows makes no other class of page; a host built
  // from other rows must not be read through this.
  RecordingPage* Recording(Slot slot) const {
    return static_cast<RecordingPage*>(host_.Page(slot));
  }

  CInfoPanelHost host_;
};

TEST_F(InfoPanelHostTest, EachBaseModeShowsItsPagesForTheBase) {
  struct Case {
    std::uint32_t mode;
    std::int32_t base;
    std::vector<Slot> shown;
  };
  // The base matters as much as the mode. Mode 10 shows three pages for the headquarters but one
  // for the residents base, and mode 11 separates the scouted base from the unscouted one.
  const Case cases[] = {
      {0, info_test::kHqBase, {Slot::kKyoten}},
      {0, info_test::kScoutedBase, {Slot::kKyotenOther}},
      {1, info_test::kHqBase, {}},
      {2, info_test::kHqBase, {Slot::kKyotenNaisei}},
      {2, info_test::kScoutedBase, {Slot::kKyotenNaisei}},
      {3, info_test::kHqBase, {Slot::kGaikouKyoten}},
      {3, info_test::kResidentsBase, {Slot::kKyoten}},
      {4, info_test::kHqBase, {Slot::kGaikouKyoten}},
      {4, info_test::kResidentsBase, {}},
      {5, info_test::kHqBase, {Slot::kKyotenNaisei}},
      {5, info_test::kScoutedBase, {Slot::kKyotenOther}},
      {6, info_test::kHqBase, {Slot::kKyotenOther}},
      {7, info_test::kHqBase, {Slot::kGaikou}},
      {8, info_test::kHqBase, {}},
      {9, info_test::kHqBase, {Slot::kKyotenName}},
      {10, info_test::kHqBase, {Slot::kGundanKankei, Slot::kKaoTarget, Slot::kKaoAssist}},
      {10, info_test::kResidentsBase, {Slot::kKyoten}},
      {11, info_test::kHqBase, {Slot::kGaikouKyoten}},
      {11, info_test::kScoutedBase, {Slot::kGaikouKyoten}},
      {11, info_test::kUnscoutedBase, {Slot::kKyotenOther}},
      {12, info_test::kResidentsBase, {Slot::kGundan}},
      {12, info_test::kScoutedBase, {Slot::kKyotenOther}},
      {14, info_test::kHqBase, {Slot::kKaishuu}},
      {15, info_test::kHqBase, {Slot::kKyoten}},
      {15, info_test::kScoutedBase, {Slot::kKyotenBushou}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " base " << c.base);
    host_.SetBaseMode(c.mode);
    HoverBase(c.base);
    // The whole list is compared, so a page left over from the case before fails here just as a
    // missing one does.
    EXPECT_EQ(Shown(), c.shown);
    for (Slot slot : c.shown) {
      // Calling back() on an empty vector is undefined, so a page that was never refreshed has to
      // end the test here.
      ASSERT_FALSE(Recording(slot)->refreshed.empty());
      EXPECT_EQ(Recording(slot)->refreshed.back().GetKyotenRaw(), world_.Base(c.base))
          << "shown for the base, not its building";
    }
  }
  // Mode 11 for a base of the player's that holds no headquarters and no lord.
  host_.SetBaseMode(11);
  HoverBase(info_test::kResidentsBase);
  EXPECT_EQ(Shown(), std::vector<Slot>{Slot::kKyoten});
}

TEST_F(InfoPanelHostTest, ModeSettersStoreZeroOutOfRangeAndMarkDirtyOnlyOnAChange) {
  // Clears the dirty flag first, since the checks that follow are about who sets it.
  host_.Update(camera_, CPoint(0, 0));
  ASSERT_FALSE(host_.IsDirty());
  host_.SetBaseMode(16);
  EXPECT_EQ(host_.Mode(info_host::kBaseMode), 0);
  EXPECT_FALSE(host_.IsDirty()) << "0 was stored already";
  host_.SetBaseMode(15);
  EXPECT_TRUE(host_.IsDirty());
  host_.Update(camera_, CPoint(0, 0));
  // The same call as above now marks the host dirty: 16 is stored as 0 again, but this time it
  // replaces 15. What counts is the stored value, not the argument.
  host_.SetBaseMode(16);
  EXPECT_EQ(host_.Mode(info_host::kBaseMode), 0);
  EXPECT_TRUE(host_.IsDirty());
  struct Case {
    // A pointer to the setter lets one loop cover seven setters; index is the mode each of them
    // must write and top the highest value it accepts.
    void (CInfoPanelHost::*set)(std::uint32_t);
    std::int32_t index;
    std::uint32_t top;
  };
  for (const Case& c : {Case{&CInfoPanelHost::SetDistrictInfoMode, 1, 2},
                        Case{&CInfoPanelHost::SetSpecialBuildingMode, 2, 1},
                        Case{&CInfoPanelHost::SetFortificationMode, 3, 2},
                        Case{&CInfoPanelHost::SetRoadworkMode, 4, 2},
                        Case{&CInfoPanelHost::SetConstructionMode, 5, 1},
                        Case{&CInfoPanelHost::SetCastleSiteMode, 6, 1},
                        Case{&CInfoPanelHost::SetTribeMode, 7, 1}}) {
    SCOPED_TRACE(c.index);
    (host_.*c.set)(c.top);
    EXPECT_EQ(host_.Mode(c.index), std::int32_t(c.top));
    (host_.*c.set)(c.top + 1);
    EXPECT_EQ(host_.Mode(c.index), 0);
  }
  // The valid indices are 0 to 7, so this write is dropped and reading index 8 gives 0.
  host_.SetMode(8, 1);
  EXPECT_EQ(host_.Mode(8), 0) << "no ninth mode";
}

TEST_F(InfoPanelHostTest, PickPrioritiesSortStablyByFallingPriority) {
  const auto order = [this] {
    std::vector<std::int32_t> categories;
    for (const InfoPickPriority& entry : host_.PickPriorities())
      categories.push_back(entry.category);
    return categories;
  };
  // Categories 3 and 1 end with the same priority. Category 3 was raised first and already stood
  // in front, and the stable sort keeps it there; a tie broken by category number would give 1
  // before 3.
  host_.SetPickPriority(3, 5);
  host_.SetPickPriority(1, 5);
  EXPECT_EQ(order(), (std::vector<std::int32_t>{3, 1, 0, 2, 4, 5}));
  host_.SetPickPriority(6, 9);
  host_.SetPickPriority(40, 9);
  EXPECT_EQ(order(), (std::vector<std::int32_t>{3, 1, 0, 2, 4, 5})) << "no such category";
  // Demoting the units also undoes the raised priorities: 1 to 5 are back in rising order with 0
  // behind them. Had the two fives been kept, the list would begin with 3, 1.
  host_.DemoteUnits();
  EXPECT_EQ(order(), (std::vector<std::int32_t>{1, 2, 3, 4, 5, 0}));
  host_.ResetPickPriority();
  EXPECT_EQ(order(), (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5}));
}

// Unit, building and district are all on offer at once, so the order of the list alone decides
// which becomes current. The second half narrows the pick mask, which takes candidates away before
// the priorities are looked at.
TEST_F(InfoPanelHostTest, TheFirstCategoryOfTheListWithACandidateBecomesCurrent) {
  CKyoten* base = world_.Base(info_test::kHqBase);
  CKukaku* district = &base->District(0);
  picks_.facility = base->GetMainBuilding();
  picks_.object = world_.Unit(info_test::kPlayerUnit);
  picks_.district = district;
  info_test::SetZoomLevel(camera_, 1);
  host_.Update(camera_, CPoint(0, 0));
  EXPECT_EQ(host_.Current().GetButaiRaw(), world_.Unit(info_test::kPlayerUnit)) << "units first";
  EXPECT_TRUE(Recording(Slot::kButai)->IsShown());
  host_.DemoteUnits();
  host_.Update(camera_, CPoint(0, 0));
  EXPECT_EQ(host_.Current().GetShisetsuObjRaw(), base->GetMainBuilding())
      << "a changed list takes effect without a new pick";
  EXPECT_EQ(host_.CurrentBase(), base);
  // Priority 20 puts category 3 in front of the building that was current until now, again without
  // a call to MarkDirty.
  host_.SetPickPriority(3, 20);
  host_.Update(camera_, CPoint(0, 0));
  EXPECT_EQ(host_.Current().GetKind(), EntityKind::Kukaku);
  // Without bit 0x20 no district is ever picked, at any zoom.
  host_.SetPickMask(3);
  // Mask 3 is stored as 31, that is 63 without bit 0x20.
  EXPECT_EQ(host_.PickMask(), 63u & ~0x20u);
  for (std::int32_t zoom : {0, 1}) {
    info_test::SetZoomLevel(camera_, zoom);
    host_.MarkDirty();
    host_.Update(camera_, CPoint(0, 0));
    EXPECT_NE(host_.Current().GetKind(), EntityKind::Kukaku);
    // The candidates are checked as well as the current object: an empty candidate shows that the
    // district was not looked up, not merely outranked.
    EXPECT_TRUE(host_.Candidate(info_host::kDistrictCategory).IsEmpty());
    EXPECT_TRUE(host_.Candidate(info_host::kDistrictPartCategory).IsEmpty());
  }
  // Mask 1 picks no facility from the map cell; the scene's base still gives its building.
  host_.SetPickMask(1);
  // The scene's object is now the base itself in place of the unit, which gives the host a second
  // way to the main building.
  picks_.object = base;
  // The counter tells whether the facility pick was called at all. The current object could not
  // show that, as it is the same building by either way.
  const std::int32_t before = picks_.facilityPicks;
  host_.MarkDirty();
  host_.Update(camera_, CPoint(0, 0));
  EXPECT_EQ(picks_.facilityPicks, before);
  EXPECT_EQ(host_.Current().GetShisetsuObjRaw(), base->GetMainBuilding());
  // Masks are translated, not stored as given: 0 becomes 63 and 2 becomes 3. An unknown kind such
  // as 7 changes nothing, so the 3 from the call before must still be there.
  host_.SetPickMask(0);
  EXPECT_EQ(host_.PickMask(), 63u);
  host_.SetPickMask(2);
  EXPECT_EQ(host_.PickMask(), 3u);
  host_.SetPickMask(7);
  EXPECT_EQ(host_.PickMask(), 3u) << "another kind leaves the mask";
}

// Off the ground (the sky, off the screen) no node, road or district is looked for at the
// origin the cursor point falls back to; what the screen's own picks find under the mouse still
// counts.
TEST_F(InfoPanelHostTest, OffTheGroundNoNodeRoadOrDistrictIsPicked) {
  CKyoten* base = world_.Base(info_test::kHqBase);
  // The picks hold the address of this local, so it has to live through both updates below.
  CMapGraphVertex node;
  picks_.network = &node;
  picks_.district = &base->District(0);
  picks_.districtPart = &base->District(1);
  info_test::SetZoomLevel(camera_, 1);
  host_.Update(camera_, CPoint(0, 0));
  // The node must be found while the cursor is on the ground; otherwise the empty candidates below
  // would prove nothing about onGround.
  ASSERT_FALSE(host_.Candidate(info_host::kNetworkCategory).IsEmpty());
  picks_.onGround = false;
  // The facility is offered together with the loss of the ground, to show that this pick does not
  // depend on the cursor point.
  picks_.facility = base->GetMainBuilding();
  host_.MarkDirty();
  host_.Update(camera_, CPoint(0, 0));
  for (const std::int32_t category :
       {info_host::kNetworkCategory, info_host::kRoadCategory, info_host::kDistrictCategory,
        info_host::kDistrictPartCategory})
    EXPECT_TRUE(host_.Candidate(category).IsEmpty()) << category;
  EXPECT_EQ(host_.Current().GetShisetsuObjRaw(), base->GetMainBuilding());
  EXPECT_EQ(host_.CursorPoint().x, 0.0f);
}

TEST_F(InfoPanelHostTest, WithTheHoldFlagTheCurrentObjectAndItsPagesSurviveAMouseMove) {
  HoverBase(info_test::kHqBase);
  ASSERT_TRUE(Recording(Slot::kKyoten)->IsShown());
  host_.SetHold(true);
  // With nothing under the mouse and the host marked dirty, an update would normally empty the
  // current object; the hold flag is the one thing that keeps it.
  picks_.facility = nullptr;
  host_.MarkDirty();
  host_.Update(camera_, CPoint(10, 10));
  EXPECT_EQ(host_.CurrentBase(), world_.Base(info_test::kHqBase));
  EXPECT_TRUE(Recording(Slot::kKyoten)->IsShown());
  EXPECT_TRUE(host_.Candidate(info_host::kFacilityCategory).IsEmpty()) << "candidates emptied";
  // The cursor point is still brought up to date under the hold: its w must be the camera's
  // present distance.
  EXPECT_EQ(host_.CursorPoint().w, float(camera_.State().distance)) << "the camera's values";
  // No MarkDirty follows the release. The next update must pick anyway, and the facility emptied
  // earlier now takes the current object and its page away.
  host_.SetHold(false);
  host_.Update(camera_, CPoint(10, 10));
  EXPECT_TRUE(host_.Current().IsEmpty());
  EXPECT_TRUE(Shown().empty());
}

TEST_F(InfoPanelHostTest, WhileTheMapsHoverInformationIsOffNoPageShowsButTheHoverIsKept) {
  // The destructor resets the display object, which outlives the test, so hover information comes
  // back however the block is left.
  struct HoverInfoOff {
    HoverInfoOff() { CMapInfoDisplay::Get().SetHoverInfo(false); }
    ~HoverInfoOff() { CMapInfoDisplay::Get().Reset(); }
  };
  HoverBase(info_test::kHqBase);
  ASSERT_TRUE(Recording(Slot::kKyoten)->IsShown());
  {
    // Lives to the end of this block, so the setting is off for the second hover and back on
    // before the update that follows.
    const HoverInfoOff off;
    HoverBase(info_test::kHqBase);
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(host_.CurrentBase(), world_.Base(info_test::kHqBase)) << "the pick goes on";
  }
  // Nothing was picked again or marked dirty by the test here, so the page has to return because
  // the update looks at the setting anew.
  host_.Update(camera_, CPoint(640, 360));
  EXPECT_TRUE(Recording(Slot::kKyoten)->IsShown());
}

TEST_F(InfoPanelHostTest, HidingEmptiesTheCurrentObjectAndEveryPage) {
  HoverBase(info_test::kHqBase);
  // Mode 10 is used because it fills three slots for this base, the relations page and two cards,
  // and hiding has to reach them all.
  host_.SetBaseMode(10);
  HoverBase(info_test::kHqBase);
  ASSERT_EQ(Shown().size(), 3u);
  // The checks come straight after this call with no update between, so hiding itself has to empty
  // the objects and pages.
  host_.SetVisible(false);
  EXPECT_TRUE(host_.Current().IsEmpty());
  EXPECT_TRUE(host_.Candidate(info_host::kFacilityCategory).IsEmpty());
  EXPECT_TRUE(Shown().empty()) << "the listed pages and both cards";
  // The number of refreshes is kept because a hidden page looks the same whether or not it was
  // refreshed; an unchanged count shows that the update did nothing to it.
  const std::size_t before = Recording(Slot::kGundanKankei)->refreshed.size();
  host_.MarkDirty();
  host_.Update(camera_, CPoint(640, 360));
  EXPECT_EQ(Recording(Slot::kGundanKankei)->refreshed.size(), before)
      << "a hidden host picks nothing";
  host_.SetVisible(true);
  // The facility in picks_ was never taken away, so this update finds the base again and brings
  // the three pages back.
  host_.Update(camera_, CPoint(640, 360));
  EXPECT_EQ(Shown().size(), 3u);
}

TEST_F(InfoPanelHostTest, AfterHidingTheNextFrameDrawsNoPage) {
  host_.SetBaseMode(10);
  HoverBase(info_test::kHqBase);
  // Adds up the draws of every slot since the pages were made. The total never falls, so after
  // hiding it must stay at 3; a page still drawn would raise it.
  const auto draws = [this] {
    std::int32_t n = 0;
    for (std::size_t i = 0; i < kInfoPageSlotCount; ++i) n += Recording(Slot(i))->draws;
    return n;
  };
  DrawWidgets();
  EXPECT_EQ(draws(), 3) << "the corps relations page and both cards";
  host_.SetVisible(false);
  host_.Update(camera_, CPoint(640, 360));
  DrawWidgets();
  EXPECT_EQ(draws(), 3);
}

TEST_F(InfoPanelHostTest, TheCommandQueriesOfferTheFacilityAndItsBase) {
  CKyoten* base = world_.Base(info_test::kHqBase);
  HoverBase(info_test::kHqBase);
  // A null filter accepts the candidate, while a filter that returns false turns it down and the
  // query gives null.
  EXPECT_EQ(host_.GetFacilityCandidate(nullptr), base->GetMainBuilding());
  EXPECT_EQ(host_.GetFacilityCandidate([](const CShisetsuObj*) { return false; }), nullptr);
  EXPECT_EQ(host_.GetUnitCandidate(nullptr), nullptr);
  std::vector<CKyoten*> list;
  EXPECT_EQ(host_.CollectBaseCandidates(list, nullptr), 1);
  // The result is 1 again although the base is already in the list, so it cannot be read as the
  // number of bases newly added.
  EXPECT_EQ(host_.CollectBaseCandidates(list, nullptr), 1) << "not twice";
  std::vector<CKyoten*> refused;
  EXPECT_EQ(host_.CollectBaseCandidates(refused, [](const CKyoten*) { return false; }), 0);
  EXPECT_EQ(list.front(), base);
}

TEST_F(InfoPanelHostTest, ASecondBuildMakesNothingAndTheDistrictPageStartsHidden) {
  CInfoPageBase* first = host_.Page(Slot::kButai);
  // The pointer taken before this call must still be the page of the slot. A second set of pages
  // would leave the first one behind under the same root.
  host_.BuildPages(root_, kRecordingRows);
  EXPECT_EQ(host_.Page(Slot::kButai), first);
  EXPECT_TRUE(host_.Page(Slot::kKukaku)->HasState(widget_state::kHidden));
  CInfoPanelHost bare;
  // With no rows each slot stays null, yet the host must still pick and keep a current base, so
  // its update has to test a slot before using it.
  bare.BuildPages(root_, {});
  for (std::size_t i = 0; i < kInfoPageSlotCount; ++i) EXPECT_EQ(bare.Page(Slot(i)), nullptr);
  bare.MarkDirty();
  bare.SetPicks(&picks_);
  picks_.facility = world_.Base(info_test::kHqBase)->GetMainBuilding();
  bare.Update(camera_, CPoint(0, 0));
  EXPECT_EQ(bare.CurrentBase(), world_.Base(info_test::kHqBase)) << "empty slots are skipped";
}

}  // namespace

namespace {

TEST_F(InfoPanelHostTest, TheDistrictPagesFourValuesAreStoredUnchanged) {
  CKyoten* base = world_.Base(info_test::kHqBase);
  // Two local integers lend their addresses as values the host has no need to read; the checks
  // compare pointers, not contents.
  const int record = 7;
  const int value = 9;
  host_.SetSubject(&base->District(2), &record, base, &value);
  EXPECT_EQ(host_.SubjectDistrict(), &base->District(2));
  EXPECT_EQ(host_.SubjectRecord(), &record);
  EXPECT_EQ(host_.SubjectBase(), base);
  EXPECT_EQ(host_.SubjectValue(), &value);
  // Clearing the subject also leaves the host without pointers to the two locals, which end before
  // the host does.
  host_.SetSubject(nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(host_.SubjectDistrict(), nullptr);
  EXPECT_EQ(host_.SubjectBase(), nullptr);
}

// The game view's own host: a mouse move marks it dirty, so the hover page never stays stale,
// and the frame's update picks again (the castle now under the mouse) and clears the flag.
using GameViewInfoHostTest = game_view_test::GameViewTest;

TEST_F(GameViewInfoHostTest, AMouseMoveMarksTheViewsHostDirtyAndTheFramePicksAgain) {
  info_test::InfoFixtureWorld world;
  auto* view = MakeScreen<CGameViewScreen>();
  // Runs one frame before the castle is on offer, so the view's host cannot have picked it yet and
  // the pick checked below must come from the later frame.
  Frame();
  CShisetsuObj* castle = world.Base(info_test::kHqBase)->GetMainBuilding();
  stage_.facility = castle;
  PostMouse(win::WM_MOUSEMOVE, 300, 200);
  // Delivers the posted mouse move without running a frame. The dirty flag has to be read at this
  // point, because the frame that follows clears it.
  Pump();
  EXPECT_TRUE(view->Host().IsDirty());
  Frame();
  EXPECT_EQ(view->Host().Current().GetShisetsuObjRaw(), castle);
  EXPECT_EQ(view->GetHoveredKyoten(), world.Base(info_test::kHqBase));
}

TEST_F(InfoPanelHostTest, ARunningFieldBattleShowsNoStrategyMapPageAndPicksNothingThere) {
  HoverBase(info_test::kHqBase);
  ASSERT_TRUE(Recording(Slot::kKyoten)->IsShown());
  CKaisenScene::Get().SetState(kKaisenSceneRunningState);
  // An unchanged count shows that the map was not asked at all during the battle, which an empty
  // current object alone would not prove.
  const std::int32_t picksBefore = picks_.facilityPicks;
  HoverBase(info_test::kHqBase);
  EXPECT_EQ(picks_.facilityPicks, picksBefore) << "the map's picks wait for the battle's end";
  EXPECT_TRUE(host_.Current().IsEmpty()) << "no battle unit is selected";
  EXPECT_TRUE(Shown().empty());
  // The scene object is shared by the whole process, so the state has to go back to 0 for later
  // tests. The checks above are EXPECTs, which do not leave the test, so this line is reached even
  // when one fails.
  CKaisenScene::Get().SetState(0);
  HoverBase(info_test::kHqBase);
  EXPECT_TRUE(Recording(Slot::kKyoten)->IsShown());
}

}  // namespace
