// The map overlays' shared base, the open / close request word, the map highlight and the
// bases' grid cells, on fixture-world bases and units and the map seams' recorder.
#include "game/ui/map/map_overlay.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "game/ui/elements/fill_element.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu_obj.h"
#include "tests/game/ui/map/map_ui_fixture.h"

namespace {

// A fill element that counts its draws.
class CountedFill final : public fill_element {
 public:
  using fill_element::fill_element;
  // Counts and renders nothing, so a test can call the overlay's Draw without opening a device
  // frame.
  void Draw() override { ++draws; }
  int32_t draws = 0;
};

// An overlay of two fill elements: element 0 is its main, anchor and fade element.
class TwoElementOverlay final : public map_overlay {
 public:
  // The raw pointers in elements_ stay valid because each one points at a heap object that owned_
  // keeps for the overlay's whole life. Element 1 starts at y 20, directly below the 40 x 20
  // element 0, which gives the position tests two different starting places.
  TwoElementOverlay() {
    owned_[0] = std::make_unique<CountedFill>(0.0f, 0.0f, 40, 20, 0x80FFFFFFu);
    owned_[1] = std::make_unique<CountedFill>(0.0f, 20.0f, 10, 10, 0x80FFFFFFu);
    for (size_t i = 0; i < owned_.size(); ++i) elements_[i] = owned_[i].get();
  }
  draw_element* const* Elements() const override { return elements_.data(); }
  int32_t* DirtyFlags() override { return dirty_.data(); }
  CPoint* AppliedPositions() override { return applied_.data(); }
  CPoint* WantedPositions() override { return wanted_.data(); }
  CPoint* ElementOffsets() override { return offsets_.data(); }
  // Must match the length of the arrays handed out above, since the base receives bare pointers
  // and learns their extent from here.
  int32_t ElementCount() const override { return 2; }
  // Records the position without moving the element, so a test can read from applied_ which offset
  // the base last settled on.
  void PlaceElement(int32_t index, CPoint position) override { applied_[size_t(index)] = position; }
  draw_element* MainElement() const override { return elements_[0]; }
  draw_element* AnchorElement() const override { return elements_[0]; }
  draw_element* FadeElement() const override { return elements_[0]; }

  CountedFill* Element(int32_t i) { return owned_[size_t(i)].get(); }
  // The four arrays are public so that tests can clear flags and plant wanted places between
  // calls.
  std::array<int32_t, 2> dirty_{};
  std::array<CPoint, 2> applied_{};
  std::array<CPoint, 2> wanted_{};
  std::array<CPoint, 2> offsets_{};

 private:
  std::array<std::unique_ptr<CountedFill>, 2> owned_;
  std::array<draw_element*, 2> elements_{};
};

class MapOverlayTest : public map_ui_test::MapUiTest {
 protected:
  // The popup word and the highlight are reached through free functions and outlive a single test,
  // so both are put into a known state here and again in TearDown. The early return keeps the
  // setup off a fixture that was skipped or failed.
  void SetUp() override {
    MapUiTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    SetOverlayPopupState(overlay_popup::kIdle);
    // Refresh leaves the countdowns alone without a game view, so the countdown tests depend on
    // this.
    seams_->game_view = true;
    base_ = world_.PlaceKyoten(1, clan_);
    other_ = world_.PlaceKyoten(2, clan_);
    unit_ = world_.PlaceButai(1, clan_);
    ASSERT_TRUE(CreateMapHighlight());
  }
  // GoogleTest also runs this after a skipped or failed SetUp, so DestroyMapHighlight can be
  // called when no highlight was created.
  void TearDown() override {
    DestroyMapHighlight();
    SetOverlayPopupState(overlay_popup::kIdle);
    MapUiTest::TearDown();
  }

  CKyoten* base_ = nullptr;
  CKyoten* other_ = nullptr;
  CButai* unit_ = nullptr;
};

TEST_F(MapOverlayTest, AnOpenRequestIsTakenOnlyWhileTheWordIsIdleOrClosing) {
  struct Case {
    int32_t before;
    bool sticky;
    bool taken;
    int32_t after;
  };
  // Sticky adds 0x200 to the open request 0x1. A taken request replaces the word and does not
  // merge into it: from 4, a sticky request gives 0x201, not 0x205.
  for (const Case c :
       {Case{0, true, true, 0x201}, Case{0, false, true, 0x1}, Case{4, true, true, 0x201},
        Case{0x201, true, false, 0x201}, Case{0x1, false, false, 0x1}}) {
    SCOPED_TRACE(c.before);
    SetOverlayPopupState(c.before);
    EXPECT_EQ(RequestOverlayOpen(c.sticky), c.taken);
    EXPECT_EQ(GetOverlayPopupState(), c.after);
  }
  // A second request while the first is pending changes nothing.
  SetOverlayPopupState(0);
  EXPECT_TRUE(RequestOverlayOpen(true));
  // The refused request is the plain one, so the word staying at 0x201 also shows that it does not
  // strip the sticky bit.
  EXPECT_FALSE(RequestOverlayOpen(false));
  EXPECT_EQ(GetOverlayPopupState(), 0x201);
}

TEST_F(MapOverlayTest, AnIdleOverlayWhoseFadeElementReachedZeroMovesTheWordToClosing) {
  TwoElementOverlay overlay;
  overlay.SetTarget(base_);
  ASSERT_TRUE(overlay.IsTargetValid());
  // Element 0 starts with alpha 0x80, so this first refresh is the control: a visible fade element
  // leaves the word idle.
  overlay.Refresh();
  EXPECT_EQ(GetOverlayPopupState(), 0);
  overlay.Element(0)->SetAlpha(0);
  overlay.Refresh();
  EXPECT_EQ(GetOverlayPopupState(), overlay_popup::kClosing);
  // The closing word starts the close countdown at the next refresh.
  overlay.Refresh();
  // The countdown is set to 3 and stepped within the same refresh, so 2 is the first value seen.
  // The open countdown's -1 means it is not running.
  EXPECT_EQ(overlay.GetCloseCountdown(), 2);
  EXPECT_EQ(overlay.GetOpenCountdown(), -1);
}

TEST_F(MapOverlayTest, TheCountdownsStartAtThreeAndRunDownToIdle) {
  TwoElementOverlay overlay;
  overlay.SetTarget(base_);
  SetOverlayPopupState(overlay_popup::kOpenRequested);
  std::vector<int32_t> seen;
  // Four refreshes make up one full cycle, and the fifth is needed to see it start over.
  for (int32_t i = 0; i < 5; ++i) {
    overlay.Refresh();
    seen.push_back(overlay.GetOpenCountdown());
  }
  // The countdown ends at -1 and, the request still standing, starts again.
  EXPECT_EQ(seen, (std::vector<int32_t>{2, 1, 0, -1, 2}));
  // Without a game view nothing changes.
  seams_->game_view = false;
  overlay.Refresh();
  // With a view, this sixth refresh would have counted from 2 down to 1.
  EXPECT_EQ(overlay.GetOpenCountdown(), 2);
}

TEST_F(MapOverlayTest, SettingTheSamePointMarksNothingAndAMoveMarksEveryElement) {
  TwoElementOverlay overlay;
  overlay.SetScreenPosition(CPoint(0, 0));
  EXPECT_EQ(overlay.dirty_, (std::array<int32_t, 2>{0, 0}));
  EXPECT_FLOAT_EQ(overlay.Element(0)->GetX(), 0.0f);

  overlay.SetScreenPosition(CPoint(100, 50));
  EXPECT_EQ(overlay.dirty_, (std::array<int32_t, 2>{1, 1}));
  EXPECT_FLOAT_EQ(overlay.Element(0)->GetX(), 100.0f);
  // The element keeps its own starting y: 20 plus the move of 50 gives 70.
  EXPECT_FLOAT_EQ(overlay.Element(1)->GetY(), 70.0f);

  // The flags are cleared by hand so that a mark left by the earlier move cannot pass for a new
  // one.
  overlay.dirty_ = {0, 0};
  overlay.SetScreenPosition(CPoint(100, 50));
  EXPECT_EQ(overlay.dirty_, (std::array<int32_t, 2>{0, 0}));
  EXPECT_FLOAT_EQ(overlay.Element(0)->GetX(), 100.0f);
  // A changed wanted place moves that element alone.
  overlay.wanted_[1] = CPoint(5, 0);
  overlay.SetScreenPosition(CPoint(100, 50));
  EXPECT_EQ(overlay.dirty_, (std::array<int32_t, 2>{0, 1}));
  // The screen x of 100 plus the wanted offset of 5. Its applied place was still (0, 0), and that
  // difference is what makes the overlay move it although the screen point is unchanged.
  EXPECT_FLOAT_EQ(overlay.Element(1)->GetX(), 105.0f);
  EXPECT_EQ(overlay.applied_[1], CPoint(5, 0));
}

TEST_F(MapOverlayTest, TheOverlayIsShownWhileItsTargetIsOnTheMapAndHitOnItsMainElement) {
  TwoElementOverlay overlay;
  overlay.SetTarget(base_);
  EXPECT_TRUE(overlay.UpdateShown());
  EXPECT_TRUE(overlay.IsShown());
  overlay.SetScreenPosition(CPoint(100, 50));
  EXPECT_TRUE(overlay.HitTest(CPoint(100, 50)));
  // The 40 x 20 main element at (100, 50) covers x 100 to 139 and y 50 to 69. The right edge is
  // exclusive, so 140 misses.
  EXPECT_TRUE(overlay.HitTest(CPoint(139, 69)));
  EXPECT_FALSE(overlay.HitTest(CPoint(140, 50)));
  // Minus half the main element's size: 40 / 2 and 20 / 2.
  EXPECT_EQ(overlay.GetCentreOffset(), CPoint(-20, -10));

  // UpdateShown's result and the IsShown flag part ways here: the call reports false for an
  // inactive base, while the flag drops only after the target is gone.
  world_.SetInactive(base_);
  EXPECT_FALSE(overlay.UpdateShown());
  EXPECT_TRUE(overlay.IsShown());  // kept while the target is valid but off the map
  overlay.Reset();
  EXPECT_FALSE(overlay.UpdateShown());
  EXPECT_FALSE(overlay.IsShown());
  EXPECT_FALSE(overlay.HitTest(CPoint(100, 50)));
}

TEST_F(MapOverlayTest, AnOverlayDrawsItsVisibleElementsOnlyWhileShownOverAnActiveTarget) {
  TwoElementOverlay overlay;
  overlay.SetTarget(base_);
  overlay.Draw();
  EXPECT_EQ(overlay.Element(0)->draws, 0);  // not shown yet
  ASSERT_TRUE(overlay.UpdateShown());
  overlay.Element(1)->SetHidden(true);
  overlay.Draw();
  EXPECT_EQ(overlay.Element(0)->draws, 1);
  EXPECT_EQ(overlay.Element(1)->draws, 0);
  // A disabled overlay still draws while the effect tasks run for a held target.
  overlay.SetOverlayEnabled(false);
  overlay.Draw();
  EXPECT_EQ(overlay.Element(0)->draws, 1);
  seams_->effect_tasks_running = true;
  seams_->facts[base_].held = true;
  overlay.Draw();
  EXPECT_EQ(overlay.Element(0)->draws, 2);
  // Off the map it draws only when everything is drawn.
  overlay.SetOverlayEnabled(true);
  // The effect tasks are still running and the target is still held, so the unchanged count shows
  // that those two do not keep an inactive target's overlay drawn.
  world_.SetInactive(base_);
  overlay.Draw();
  EXPECT_EQ(overlay.Element(0)->draws, 2);
  seams_->draw_everything = true;
  overlay.Draw();
  EXPECT_EQ(overlay.Element(0)->draws, 3);
}

TEST_F(MapOverlayTest, AListedTargetDimsEveryElementAndTheScreenPointHangsAboveTheModel) {
  TwoElementOverlay overlay;
  overlay.SetTarget(base_);
  seams_->listed.insert(base_);
  // The argument false asks for no hiding, yet the listed target still brings both alphas down to
  // kListedAlpha.
  overlay.SetHiddenAndDim(false);
  EXPECT_EQ(overlay.Element(0)->GetAlpha(), map_overlay::kListedAlpha);
  EXPECT_EQ(overlay.Element(1)->GetAlpha(), map_overlay::kListedAlpha);

  map_target_facts facts;
  facts.present = true;
  facts.world = {300.0f, 0.0f, 200.0f};
  facts.model_height = 20.0f;
  seams_->facts[base_] = facts;
  seams_->camera.position = {300.0f, 0.0f, 200.0f};
  CPoint at;
  ASSERT_TRUE(overlay.ComputeScreenPosition(&at));
  // The recorder projects (x, z - y): 300, 180, less the overlay's lift.
  EXPECT_EQ(at, CPoint(290, 168));
  // The camera stands at the model's foot, so the distance is the model height of 20. Measured to
  // the foot it would be 0.
  EXPECT_FLOAT_EQ(overlay.GetDistance(), 20.0f);
}

TEST_F(MapOverlayTest, HighlightingABaseClearsTheHighlightedFacilityFirst) {
  map_highlight* highlight = GetMapHighlight();
  ASSERT_NE(highlight, nullptr);
  CShisetsuObj* facility = base_->GetMainBuilding();
  ASSERT_NE(facility, nullptr);
  highlight->SetFacility(facility);
  EXPECT_EQ(highlight->Get().GetKind(), EntityKind::ShisetsuObj);
  // A base's main building lights the base's castle model.
  EXPECT_TRUE(seams_->highlighted[base_]);

  highlight->SetBase(other_);
  // The highlight was holding the facility, not base_ itself, so the switch has to turn off the
  // base model that the facility had lit.
  EXPECT_FALSE(seams_->highlighted[base_]);
  EXPECT_TRUE(seams_->highlighted[other_]);
  EXPECT_EQ(highlight->Get().GetKyotenRaw(), other_);
}

TEST_F(MapOverlayTest, AUnitIsRememberedWithoutAnyModelHighlight) {
  map_highlight* highlight = GetMapHighlight();
  highlight->SetBase(base_);
  ASSERT_TRUE(seams_->highlighted[base_]);
  // Emptied so that the journal holds just what SetEntity causes. The single "off" entry then
  // proves that the unit switched no model on.
  seams_->journal.clear();
  CEntityRef ref;
  ref.SetButai(unit_);
  highlight->SetEntity(ref);
  EXPECT_FALSE(seams_->highlighted[base_]);
  EXPECT_EQ(highlight->Get().GetKind(), EntityKind::Butai);
  EXPECT_EQ(seams_->journal, (std::vector<std::string>{"castle highlight off"}));
  // An inactive base is not held.
  world_.SetInactive(other_);
  highlight->SetBase(other_);
  EXPECT_EQ(highlight->Get().GetKind(), EntityKind::Empty);
  ClearMapHighlight();
  EXPECT_EQ(highlight->Get().GetKind(), EntityKind::Empty);
  // Clearing empties the highlight but does not destroy it, so the one made in SetUp still exists
  // and a second creation is refused.
  EXPECT_FALSE(CreateMapHighlight());
}

TEST_F(MapOverlayTest, NegativeGridCoordinatesMapToTheLastCell) {
  map_cell_table table;
  table.columns = 4;
  table.rows = 3;
  table.marked.assign(12, false);
  table.marked[11] = true;
  struct Case {
    int32_t gx, gy;
    int32_t cell;
    bool marked;
  };
  // The index is gx * columns + gy, so gx picks the row and gy the column: (1, 2) gives 1 * 4 + 2
  // = 6. A negative value becomes the last row or column and does not wrap: gx -5 gives row 2,
  // cell 8, and gy -3 gives column 3. Values past the end are clamped, so (9, 9) gives 2 * 4 + 3 =
  // 11.
  for (const Case c : {Case{-1, -1, 11, true}, Case{1, 2, 6, false}, Case{-5, 0, 8, false},
                       Case{0, -3, 3, false}, Case{9, 9, 11, true}}) {
    SCOPED_TRACE(c.gx * 100 + c.gy);
    base_map_marker marker;
    marker.SetBase(base_, &table, c.gx, c.gy);
    EXPECT_EQ(marker.GetCellIndex(), c.cell);
    EXPECT_EQ(marker.IsCellMarked(), c.marked);
  }
  base_map_marker none;
  none.SetBase(nullptr, &table, 0, 0);
  // With a base, (0, 0) would be cell 0, so -1 comes from the null base alone.
  EXPECT_EQ(none.GetCellIndex(), -1);
  EXPECT_FALSE(none.IsCellMarked());
}

TEST_F(MapOverlayTest, MarkerEffectsAreReservedOnlyOnceTheEffectManagerIsReady) {
  ReserveMarkerEffects();
  EXPECT_TRUE(seams_->reserved_effects.empty());
  seams_->effect_manager_ready = true;
  // The call made too early must not count as done, or this one would reserve nothing.
  ReserveMarkerEffects();
  // The parentheses matter: this is twelve entries of 40, whereas braces would make the two
  // entries 12 and 40.
  EXPECT_EQ(seams_->reserved_effects, std::vector<int32_t>(12, 40));
}

}  // namespace
