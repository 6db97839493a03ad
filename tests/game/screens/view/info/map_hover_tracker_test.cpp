// The map hover and selection tracker over the pages' fixture world with the HUD built: the
// hover sound, the unlit facility class, clicks into the tray by zoom and by facility class,
// and a tray object that leaves the map.
#include "game/screens/view/info/map_hover_tracker.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/trays/castle_tray.h"
#include "game/screens/hud/trays/clan_tray.h"
#include "game/screens/hud/trays/main_info_tray_base.h"
#include "game/screens/hud/trays/tribe_tray.h"
#include "game/screens/hud/trays/unit_tray.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/world.h"
#include "tests/game/screens/view/info/info_screen_fixture.h"

namespace {

// The tests drive the tracker frame by frame: Hover() sets the object under the mouse and runs the
// feedback, and SelectAtCursor() is the click that turns the hovered object into a tray selection
// by the camera's zoom. Results are read from the host's recorded sound calls, the tracker's
// picked object and the HUD's current tray. The HUD is reached through one global accessor, so the
// tracker and the tests look at the same tray. A click needs a Hover() before it to have something
// to select.
constexpr std::int32_t kUnlitKind = 40;
// Must differ from the unlit kind, because Facility() writes the class into the kind itself and a
// shared one would change for both.
constexpr std::int32_t kTribeSeatKind = 41;

class MapHoverTrackerTest : public info_test::InfoScreenTest {
 protected:
  void SetUp() override {
    InfoScreenTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The object fields of these picks stay null in this file, so what a click selects comes from
    // Hover().
    tracker_.SetPicks(&picks_);
  }
  // Counts the calls that match this sound's three values exactly, from the start of the test;
  // other sounds are passed over and the count never falls.
  std::int32_t HoverSounds() const {
    std::int32_t n = 0;
    for (const std::array<std::int32_t, 3>& call : host_.soundCalls)
      n += call == std::array<std::int32_t, 3>{66, 0, 3} ? 1 : 0;
    return n;
  }
  // One call stands for one frame. The hovered object is set first because the feedback works on
  // it.
  void Hover(const CEntityRef& ref) {
    tracker_.SetHovered(ref);
    tracker_.UpdateFeedback(camera_);
  }
  // A facility of a kind with the class, standing on its own.
  CShisetsuObj* Facility(std::int32_t kindId, std::int32_t kindClass) {
    CWorld& w = world_.World().World();
    CShisetsu* kind = w.GetShisetsu(kindId);
    // Changes the kind in the world's table, so the class holds for each facility of that kind,
    // not just the one placed below.
    kind->Category = std::int8_t(kindClass);
    CShisetsuObj* facility = w.AllocShisetsuObj();
    facility->Place(kind, MapPoint{4096, 4096}, 0, CShisetsuObj::kStateStanding, false);
    return facility;
  }
  bool TrayShown() const {
    // The null test comes first because the HUD may have no current tray.
    return GetMainHud().CurrentTray() != nullptr && GetMainHud().CurrentTray()->IsTrayShown();
  }

  CMapHoverTracker tracker_;
};

TEST_F(MapHoverTrackerTest, AUnitHoveredOverTwoFramesSoundsOnceAndAgainWhenItComesBack) {
  CEntityRef unit;
  unit.SetButai(world_.Unit(info_test::kPlayerUnit));
  Hover(unit);
  Hover(unit);
  EXPECT_EQ(HoverSounds(), 1);
  // A frame over nothing makes the unit count as newly hovered, so the next Hover() sounds again.
  Hover(CEntityRef());
  Hover(unit);
  EXPECT_EQ(HoverSounds(), 2);
  CEntityRef base;
  base.SetShisetsuObj(world_.Base(info_test::kHqBase)->GetMainBuilding());
  Hover(base);
  EXPECT_EQ(HoverSounds(), 3) << "another kind counts as different";
}

TEST_F(MapHoverTrackerTest, AFacilityOfTheUnlitClassNeverSounds) {
  CEntityRef unlit;
  unlit.SetShisetsuObj(Facility(kUnlitKind, map_hover::kUnlitClass));
  Hover(unlit);
  // The empty frame between makes the second hover a new one, which would sound for a lit class.
  Hover(CEntityRef());
  Hover(unlit);
  EXPECT_EQ(HoverSounds(), 0);
}

TEST_F(MapHoverTrackerTest, AClickedBaseGoesToTheTrayAsItsClanAtTheNearestZoom) {
  CKyoten* base = world_.Base(info_test::kHqBase);
  CEntityRef castle;
  castle.SetShisetsuObj(base->GetMainBuilding());
  Hover(castle);
  info_test::SetZoomLevel(camera_, 5);
  tracker_.SelectAtCursor(camera_, CPoint(640, 360));
  EXPECT_EQ(tracker_.GetPickedObject().GetShisetsuObjRaw(), base->GetMainBuilding());
  ASSERT_EQ(GetMainHud().TrayKind(), tray_kind::kClan);
  EXPECT_EQ(GetMainHud().ClanTray()->Subject(), world_.Player());
  info_test::SetZoomLevel(camera_, 3);
  // No new Hover() is needed: the castle is still the hovered object, and only the zoom, 3 instead
  // of 5, turns the clan tray into the castle tray.
  tracker_.SelectAtCursor(camera_, CPoint(640, 360));
  ASSERT_EQ(GetMainHud().TrayKind(), tray_kind::kCastle);
  EXPECT_EQ(GetMainHud().CastleTray()->Subject(), base);
  // The frames after keep it: the tray already shows the selection.
  Hover(CEntityRef());
  Hover(CEntityRef());
  // A click on nothing picks nothing.
  EXPECT_TRUE(tracker_.Hovered().IsEmpty());
  EXPECT_EQ(GetMainHud().TrayKind(), tray_kind::kCastle);
  EXPECT_TRUE(TrayShown());
}

TEST_F(MapHoverTrackerTest, AFacilityOfATribesSeatSelectsTheTribe) {
  CKokujin* tribe = world_.World().World().GetKokujin(fixtures::kPlayableTribe);
  CShisetsuObj* seat = Facility(kTribeSeatKind, info_host::kTribeSeatClass);
  // The owner is set before the click, because the tray's tribe comes from the seat's owner.
  seat->SetOwnerKokujin(tribe);
  CEntityRef hovered;
  hovered.SetShisetsuObj(seat);
  Hover(hovered);
  tracker_.SelectAtCursor(camera_, CPoint(640, 360));
  // The picked object stays the facility although the tray shows its tribe, so the two must not be
  // compared directly.
  EXPECT_EQ(tracker_.GetPickedObject().GetShisetsuObjRaw(), seat);
  ASSERT_EQ(GetMainHud().TrayKind(), tray_kind::kTribe);
  EXPECT_EQ(GetMainHud().TribeTray()->Subject(), tribe);
}

TEST_F(MapHoverTrackerTest, ATrayObjectThatLeavesTheMapIsClearedOnTheNextFrame) {
  CButai* unit = world_.Unit(info_test::kPlayerUnit);
  CEntityRef hovered;
  hovered.SetButai(unit);
  Hover(hovered);
  tracker_.SelectAtCursor(camera_, CPoint(640, 360));
  ASSERT_EQ(GetMainHud().TrayKind(), tray_kind::kUnit);
  // The mouse leaves the unit first, so the tray is held open by the selection and not by the
  // hover.
  Hover(CEntityRef());
  ASSERT_TRUE(TrayShown());
  world_.World().SetInactive(unit);
  // Taking the unit off the map does not itself touch the tray here; the tracker notices in this
  // next frame.
  Hover(CEntityRef());
  EXPECT_FALSE(TrayShown());
  EXPECT_TRUE(tracker_.GetPickedObject().IsEmpty());
}

TEST_F(MapHoverTrackerTest, ATrayTheHudOpenedItselfStays) {
  // Opened past the tracker, so nothing is picked while a tray is shown. The empty frames below
  // must not take that for a lost selection.
  ASSERT_TRUE(GetMainHud().ShowBaseTray(world_.Base(info_test::kScoutedBase)));
  Hover(CEntityRef());
  Hover(CEntityRef());
  EXPECT_TRUE(TrayShown());
  EXPECT_EQ(GetMainHud().TrayKind(), tray_kind::kCastle);
}

}  // namespace
