// The map-object effects on the manual clock: the command effect kept alive by calls every
// frame and gone 0.3 s after them, the range, zoom and screen limits, the full slot table,
// the selection highlights' order rules, the following effects' size and height, the zoom
// that stops everything in one frame, the base effects' rounds, and the tracked facilities.
#include "game/map/view/map_object_effects.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "tests/game/map/view/map_effects_test_support.h"

namespace {

constexpr std::int32_t kCommand = 0;  // index 0 plays effect 21

// Fixture with an activated player and one base placed where every start test passes: (10, 0, 100)
// lies about 100.5 from the eye at (0, 60, 20), well inside the 500 limit. A test that wants a
// refusal changes one of the view's answers.
class CommandEffectTest : public MapObjectEffectsTest {
 protected:
  void SetUp() override {
    MapObjectEffectsTest::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so without this check
    // player_ would be used after a failed setup.
    if (HasFatalFailure()) return;
    player_->Activate();
    view_.points[base_] = {10.0f, 0.0f, 100.0f, 1.0f};
  }
  // Counts records by subject address alone, so command effects and highlights of one subject add
  // up. Tests that need one kind use FindEffectSlot instead.
  std::int32_t RecordsOf(const void* subject) {
    std::int32_t n = 0;
    for (std::int32_t i = 0; i < kMapEffectSlots; ++i)
      n += slots_.Slot(i).InUse() && slots_.Slot(i).subject == subject ? 1 : 0;
    return n;
  }

  // The tag must stay declared before base_, whose initializer uses it. The resulting pointer
  // serves as the key into the view's tables.
  int baseTag_ = 0;
  const CMapObject* base_ = Subject<CMapObject>(baseTag_);
};

TEST_F(CommandEffectTest, ShowEveryFrameKeepsOneEffectThatStopsThreeTenthsOfASecondAfterTheCalls) {
  // 120 frames of 16 ms are 1.92 s, far beyond the 0.3 s life, so the effect survives only because
  // each Show renews it. The count of one also proves that a repeated Show reuses the record.
  for (int frame = 0; frame < 120; ++frame) {
    player_->Show(base_, kCommand);
    Frame();
    ASSERT_EQ(RecordsOf(base_), 1) << "frame " << frame;
    ASSERT_EQ(Playing(21), 1) << "frame " << frame;
  }
  const MapEffectSlot* slot = slots_.FindEffectSlot(base_, EffectSubjectKind::kBase, kCommand);
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(slot->effectKind, kCommand);
  EXPECT_EQ(slot->effectId, kFreeMapEffect) << "a command effect keeps no id";
  EXPECT_EQ(slot->far, 0);
  // 16 ms frames after the last call: 0.288 s still shows it, 0.304 s does not.
  for (int frame = 0; frame < 17; ++frame) Frame();
  // The Frame() after the last Show was already the first one, so the 17 here make 18 x 16 = 288
  // ms. The next call makes 19 x 16 = 304 ms.
  EXPECT_EQ(RecordsOf(base_), 1);
  Frame();
  EXPECT_EQ(RecordsOf(base_), 0);
  // The record is released in the frame before; the effect instance itself is checked only after
  // one more frame.
  Frame();
  EXPECT_EQ(Playing(21), 0);
}

// A panel that closes ends its command effects at once: the subject's selection highlight and
// another subject's command effect stay, and a later Show starts the effect afresh.
TEST_F(CommandEffectTest, EndingASubjectsCommandEffectsLeavesItsHighlightAndOtherSubjects) {
  int otherTag = 0;
  const CMapObject* other = Subject<CMapObject>(otherTag);
  view_.points[other] = {20.0f, 0.0f, 100.0f, 1.0f};
  player_->Show(base_, kCommand);
  // A second command effect on the same subject, so that ending them has to go through all its
  // indices: three records, of which only the highlight remains.
  player_->Show(base_, 1);
  player_->Show(other, kCommand);
  player_->ShowSelectionA(base_);
  Frame();
  ASSERT_EQ(RecordsOf(base_), 3);
  player_->EndCommandEffects(base_);
  EXPECT_EQ(RecordsOf(base_), 1);
  EXPECT_TRUE(player_->HasSelectionA(base_));
  EXPECT_NE(slots_.FindEffectSlot(other, EffectSubjectKind::kBase, kCommand), nullptr);
  // A null subject matches nothing and must not be taken as "every subject".
  player_->EndCommandEffects(nullptr);
  EXPECT_EQ(RecordsOf(other), 1);
  player_->Show(base_, kCommand);
  EXPECT_NE(slots_.FindEffectSlot(base_, EffectSubjectKind::kBase, kCommand), nullptr);
}

// The range and zoom limits are inclusive: 520 - 20 = 500 and level 3 still start, 501 and level 4
// do not. The point behind the camera is only about 64 from the eye, so the screen test alone
// refuses it.
TEST_F(CommandEffectTest, NothingStartsFarFromTheEyeBeyondZoomThreeOffScreenOrWithoutAGameView) {
  struct Case {
    const char* what;
    Vector4 at;
    std::int32_t zoom;
    bool gameView;
    bool starts;
  };
  // The eye stands at (0, 60, 20).
  const std::array<Case, 6> cases = {{
      {"500 from the eye", {0.0f, 60.0f, 520.0f, 1.0f}, 1, true, true},
      {"501 from the eye", {0.0f, 60.0f, 521.0f, 1.0f}, 1, true, false},
      {"zoom level 3", {10.0f, 0.0f, 100.0f, 1.0f}, 3, true, true},
      {"zoom level 4", {10.0f, 0.0f, 100.0f, 1.0f}, 4, true, false},
      {"behind the camera", {10.0f, 0.0f, -1.0f, 1.0f}, 1, true, false},
      {"no game view", {10.0f, 0.0f, 100.0f, 1.0f}, 1, false, false},
  }};
  for (const Case& c : cases) {
    // Empties the table between cases; otherwise the record of a case that starts would be counted
    // in the next one that must not.
    slots_.ReleaseAllSlots();
    Frame();
    view_.points[base_] = c.at;
    view_.zoom = c.zoom;
    view_.gameView = c.gameView;
    player_->Show(base_, kCommand);
    // Read without running a frame, so the refusal has to come from Show itself and not from a
    // later clean-up.
    EXPECT_EQ(RecordsOf(base_), c.starts ? 1 : 0) << c.what;
  }
}

TEST_F(CommandEffectTest, WithEveryRecordInUseAShowRequestPlaysNothing) {
  // One instance with id 0 is lent to all the records, so filling the table adds nothing to the
  // counts of 21 and 105 checked below.
  CMapEffect* held = effects_.Play(0, At(0, 0, 50), &key_, 0);
  ASSERT_NE(held, nullptr);
  for (std::int32_t i = 0; i < kMapEffectSlots; ++i) {
    MapEffectSlot* slot = slots_.AllocEffectSlot();
    ASSERT_NE(slot, nullptr);
    slot->effect = held;
  }
  player_->Show(base_, kCommand);
  player_->ShowSelectionA(base_);
  // The effects are counted as well as the records: one started before the lack of a record was
  // noticed would play on with no record to stop it.
  EXPECT_EQ(Playing(21), 0);
  EXPECT_EQ(Playing(105), 0);
  EXPECT_EQ(RecordsOf(base_), 0);
}

TEST_F(CommandEffectTest, ZoomLevelFourStopsEveryMapObjectEffectInOneFrame) {
  int otherTag = 0;
  const CMapObject* other = Subject<CMapObject>(otherTag);
  view_.points[other] = {-10.0f, 0.0f, 90.0f, 1.0f};
  player_->Show(base_, 1);
  player_->ShowSelectionA(other);  // no expiry
  player_->ShowSelectionB(other);
  Frame();
  ASSERT_EQ(slots_.InUseCount(), 3);
  view_.zoom = 4;
  // Only two frames, 32 ms, have passed since the calls, so age cannot explain the empty table.
  // The highlights would not expire at all.
  Frame();
  EXPECT_EQ(slots_.InUseCount(), 0);
  Frame();
  for (const std::int32_t id : {102, 104, 105}) EXPECT_EQ(Playing(id), 0) << id;
}

TEST_F(CommandEffectTest, ACommandEffectFollowsItsSubjectScaledByTheCameraDistance) {
  // Camera distance 100: 0.67 x (0.8 + 76 x 1.2 / 338), about 0.717, raised 0.3 x that.
  view_.eye = {0.0f, 60.0f, 20.0f, 1.0f};
  // Eye to target is the root of 60² + 80², which is 100. The factor starts to grow at 24, hence
  // the 76 in the expected scale.
  view_.target = {0.0f, 0.0f, 100.0f, 1.0f};
  player_->Show(base_, kCommand);
  // Moved after Show, so the frame has to ask for the position again. Starting reads the view's
  // points, following reads its positions.
  view_.positions[base_] = {12.0f, 3.0f, 101.0f, 1.0f};
  Frame();
  const MapEffectSlot* slot = slots_.FindEffectSlot(base_, EffectSubjectKind::kBase, kCommand);
  ASSERT_NE(slot, nullptr);
  // The record keeps the plain size; the distance factor goes into the transform only.
  EXPECT_FLOAT_EQ(slot->scale, 0.67f);
  const float s = 0.67f * (0.8f + 76.0f * 1.2f / 338.0f);
  EXPECT_NEAR(s, 0.717f, 0.001f);
  // The length of each of the first three rows is the scale whatever the rotation, and row 3 holds
  // the translation.
  const Matrix44& m = slot->effect->Transform();
  for (int row = 0; row < 3; ++row)
    EXPECT_NEAR(std::sqrt(m.m[row][0] * m.m[row][0] + m.m[row][1] * m.m[row][1] +
                          m.m[row][2] * m.m[row][2]),
                s, 1e-4f)
        << "row " << row;
  EXPECT_FLOAT_EQ(m.m[3][0], 12.0f);
  EXPECT_NEAR(m.m[3][1], 3.0f + 0.3f * s, 1e-4f);
  EXPECT_NEAR(0.3f * s, 0.215f, 0.001f);
  EXPECT_FLOAT_EQ(m.m[3][2], 101.0f);
}

// The factor is flat at 0.8 up to 24, then rises by 1.2 over 338 units to reach 2.0 at 362.
// Halfway, at 193, it is 0.8 + 0.6 = 1.4.
TEST(MapObjectEffectsScale, TheDistanceFactorRunsFromPointEightToTwo) {
  struct Case {
    float distance;
    float factor;
  };
  for (const Case& c : std::array<Case, 5>{{{0.0f, 0.8f},
                                            {23.9f, 0.8f},
                                            {24.0f, 0.8f},
                                            {193.0f, 0.8f + 169.0f * 1.2f / 338.0f},
                                            {362.0f, 2.0f}}})
    EXPECT_NEAR(CMapObjectEffects::DistanceFactor(c.distance), c.factor, 1e-5f) << c.distance;
}

TEST_F(CommandEffectTest, EffectSizesFollowTheMainCastleTestAndTheSubjectKind) {
  int facilityTag = 0, entityTag = 0;
  const void* facility = &facilityTag;
  const void* entity = &entityTag;
  // Only this mark makes the base large: without it the same base gets 0.67.
  view_.mainCastles[base_] = true;
  EXPECT_FLOAT_EQ(player_->CommandEffectScale(base_, EffectSubjectKind::kBase), 1.07f);
  EXPECT_FLOAT_EQ(player_->CommandEffectScale(facility, EffectSubjectKind::kFacility), 0.67f);
  EXPECT_FLOAT_EQ(player_->SelectionScale(base_, EffectSubjectKind::kBase, true), 0.975f);
  EXPECT_FLOAT_EQ(player_->SelectionScale(facility, EffectSubjectKind::kFacility, false), 0.67f);
  // The kind passed with the pointer decides the size: one entity gives 1.075 as a point and 0.275
  // with either cell kind.
  EXPECT_FLOAT_EQ(player_->SelectionScale(entity, EffectSubjectKind::kEntityPoint, true), 1.075f);
  EXPECT_FLOAT_EQ(player_->SelectionScale(entity, EffectSubjectKind::kEntityCell, true), 0.275f);
  EXPECT_FLOAT_EQ(player_->SelectionScale(entity, EffectSubjectKind::kEntityPointCell, true),
                  0.275f);
}

TEST_F(CommandEffectTest, AFacilityHighlightStopsTheOthersWhileABaseHighlightStopsNone) {
  int facilityTag = 0;
  const auto* facility = Subject<CShisetsuObj>(facilityTag);
  view_.points[facility] = {-5.0f, 0.0f, 80.0f, 1.0f};
  view_.flagged[facility] = true;
  // Base, then facility: only the facility's highlight is left.
  player_->ShowSelectionA(base_);
  player_->ShowSelectionA(facility);
  EXPECT_FALSE(player_->HasSelectionA(base_));
  EXPECT_NE(slots_.FindEffectSlot(facility, EffectSubjectKind::kFacility, kSelectionAKind),
            nullptr);
  EXPECT_EQ(Playing(103), 1) << "the facility's flagged highlight";
  // Facility, then base: both stay.
  player_->ShowSelectionA(base_);
  EXPECT_TRUE(player_->HasSelectionA(base_));
  EXPECT_NE(slots_.FindEffectSlot(facility, EffectSubjectKind::kFacility, kSelectionAKind),
            nullptr);
  // Showing one again adds nothing; B is a family of its own.
  player_->ShowSelectionA(base_);
  player_->ShowSelectionB(base_);
  // The base's A, the facility's A and the base's B; the repeated A call added no fourth record.
  EXPECT_EQ(slots_.InUseCount(), 3);
  EXPECT_TRUE(player_->HasSelectionB(base_));
  player_->StopSelectionA();
  EXPECT_EQ(slots_.InUseCount(), 1);
  player_->StopSelectionB();
  EXPECT_EQ(slots_.InUseCount(), 0);
}

TEST_F(CommandEffectTest, AMapPointHighlightPlaysEffectTwentyAndLastsUntilStopped) {
  int entityTag = 0;
  const void* entity = &entityTag;
  view_.points[entity] = {0.0f, 0.0f, 60.0f, 1.0f};
  player_->ShowSelectionA(entity, EffectSubjectKind::kEntityPoint);
  const MapEffectSlot* slot =
      slots_.FindEffectSlot(entity, EffectSubjectKind::kEntityPoint, kSelectionAKind);
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(slot->effectId, 20);
  EXPECT_EQ(slot->life, kNoEffectExpiry);
  // 200 frames are 3.2 s, more than ten times a command effect's life.
  for (int frame = 0; frame < 200; ++frame) Frame();
  EXPECT_EQ(slots_.InUseCount(), 1);
  // This can find the highlight because its record keeps the id, whereas a command effect's record
  // holds kFreeMapEffect.
  player_->StopEffectsWithId(20);
  EXPECT_EQ(slots_.InUseCount(), 0);
}

// PlayKyotenEffects runs the frames itself and returns only when its rounds are over, so the frame
// callback has to step the effects and end them.
TEST_F(CommandEffectTest, TheBaseEffectsPlayThreeRoundsEachUntilTheLastHasEnded) {
  std::array<int, 2> tags{};
  // The null entry must be skipped without ending the round: two real bases in three rounds give
  // the six starts expected below.
  std::vector<CKyoten*> bases = {const_cast<CKyoten*>(Subject<CKyoten>(tags[0])), nullptr,
                                 const_cast<CKyoten*>(Subject<CKyoten>(tags[1]))};
  view_.points[bases[0]] = {5.0f, 2.0f, 60.0f, 1.0f};
  view_.points[bases[2]] = {-5.0f, 1.0f, 70.0f, 1.0f};
  std::vector<Vector4> starts;
  std::int32_t frames = 0;
  // Each frame the effects step (half a second: three frames stay inside the effect file's
  // duration); the third frame of a round ends them.
  view_.onFrame = [&] {
    effects_.Update(false, &camera_, 0.5f, 0xFF);
    if (++frames % 3 != 0) return;
    for (std::int32_t i = 0; i < kTransientMapEffects; ++i) {
      CMapEffect* e = effects_.TransientInstance(i);
      if (e->GetId() != 0 || e->Effect() == nullptr) continue;
      if (frames % 3 == 0) starts.push_back(e->GetPosition());
      e->Effect()->Kill();
    }
  };
  player_->PlayKyotenEffects(0, bases);
  EXPECT_EQ(view_.hudLocks, (std::vector<bool>{true, false}));
  EXPECT_EQ(frames, 9) << "three rounds of three frames";
  for (const float t : view_.frameTimes) EXPECT_EQ(t, 1.0f);
  ASSERT_EQ(starts.size(), 6u);
  // Compared as a sum, (2 + 10) + (1 + 10) = 23, so the test does not depend on which base took
  // which instance.
  EXPECT_FLOAT_EQ(starts[0].y + starts[1].y, 2.0f + 1.0f + 20.0f) << "10 above each base";
  Frame();
  EXPECT_EQ(Playing(0), 0);
}

TEST_F(CommandEffectTest, ActivateStopsEverySlotAndDeactivateStopsTheLandmarksOnce) {
  player_->Show(base_, kCommand);
  ASSERT_EQ(slots_.InUseCount(), 1);
  player_->Activate();  // already active: the slots go all the same
  EXPECT_EQ(slots_.InUseCount(), 0);
  EXPECT_EQ(slots_.NextFree(), 0);
  player_->Deactivate();
  player_->Deactivate();
  EXPECT_EQ(view_.landmarkStops, 1);
  EXPECT_FALSE(player_->IsActive());
  // Inactive, the frame does nothing: a command effect shown now never ages.
  view_.zoom = 1;
  player_->Show(base_, kCommand);
  // 40 frames are 0.64 s, over twice the life that an active player would allow.
  for (int frame = 0; frame < 40; ++frame) Frame();
  EXPECT_EQ(slots_.InUseCount(), 1);
}

TEST_F(CommandEffectTest, TheFacilityPassCountsTheShownTrackedFacilities) {
  std::array<int, 3> tags{};
  std::array<CShisetsuObj*, 3> facilities{};
  for (std::size_t i = 0; i < 3; ++i) {
    facilities[i] = const_cast<CShisetsuObj*>(Subject<CShisetsuObj>(tags[i]));
    player_->TrackFacility(*facilities[i]);
  }
  // Tracking a facility twice must not add a second entry, or it would be counted twice when
  // shown.
  player_->TrackFacility(*facilities[0]);
  EXPECT_EQ(player_->TrackedCount(), 3u);
  view_.shownFacilities[facilities[0]] = true;
  view_.shownFacilities[facilities[2]] = true;
  Frame();
  EXPECT_EQ(player_->ShownCount(), 2);
  view_.shownFacilities.erase(facilities[0]);
  Frame();
  EXPECT_EQ(player_->ShownCount(), 1);
  // Each frame's pass hands its old count on before counting anew: 2 becomes the previous value, 1
  // the current.
  EXPECT_EQ(player_->PreviousShownCount(), 2);
  player_->UntrackFacility(*facilities[2]);
  Frame();
  // The view still reports facility 2 as shown, but the pass asks only about tracked ones, and
  // facility 0 is no longer shown.
  EXPECT_EQ(player_->ShownCount(), 0);
  player_->Deactivate();
  EXPECT_EQ(player_->ShownCount(), 0);
  EXPECT_EQ(player_->PreviousShownCount(), 0);
  EXPECT_EQ(player_->TrackedCount(), 2u) << "the entries stay";
}

TEST_F(CommandEffectTest, AMapEffectAtAFinePointPlaysOnlyWhereTheMapIsVisible) {
  view_.visibleBelowX = 100;
  player_->PlayMapEffectAt(0, {64, 640});
  player_->PlayMapEffectAt(0, {128, 640});
  ASSERT_EQ(Playing(0), 1);
  for (std::int32_t i = 0; i < kTransientMapEffects; ++i) {
    const CMapEffect* e = effects_.TransientInstance(i);
    if (e->GetId() == 0) {
      // Fine positions run 64 to a map cell and a cell is 5 units wide, so 640 / 64 x 5 = 50. The
      // point at x 128 lies past the visible limit of 100 and plays nothing.
      EXPECT_FLOAT_EQ(e->GetPosition().z, 50.0f);
    }
  }
}

// The burst takes no record, so nothing follows or ages it through the table, and the null subject
// adds no second burst.
TEST_F(CommandEffectTest, AMarkerBurstPlaysEffectSixtySevenOnceWithoutAnOwner) {
  player_->PlayMarkerBurst(base_, EffectSubjectKind::kBase);
  player_->PlayMarkerBurst(nullptr, EffectSubjectKind::kBase);
  EXPECT_EQ(Playing(kMarkerBurstEffect), 1);
  EXPECT_EQ(slots_.InUseCount(), 0);
}

}  // namespace
