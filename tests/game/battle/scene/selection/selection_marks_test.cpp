// The selection and command marks into geometry batches set up on the CPU over a field of
// units: the far view draws no unit markers nor aim fans while order previews and tactic
// rings stay, the aim fans stack at 0.1 and 0.15, a selected group shows none, the border
// shows along the edges near the eye, tactic mode 1 rings the units its range kind affects
// (and an invalid tactic draws nothing), and the order sweep and the fire preview draw
// nothing for a leg without length or a unit without range.
#include "game/battle/scene/selection/selection_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>

#include "fixtures/battle/battle_tactics.h"
#include "fixtures/world/test_world.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/scene/selection/ground_marks.h"
#include "game/battle/units/kaisen_butai.h"
#include "game/map/overlay/geometry_batch.h"
#include "game/world/sim_presentation.h"
#include "game/world/world_accessors.h"
#include "tests/game/battle/units/battle_field.h"
#include "tests/game/battle/view/top_view.h"

namespace {

using battle_test::BattleField;
using battle_test::TopView;

// The marks' colours (RGB): the aim fans and the tactic rings.
constexpr std::uint32_t kFanRgb = 0xE0E0E0;
constexpr std::uint32_t kRingRgb = 0x0080FF;
constexpr std::uint32_t kBorderColour = 0x00FFFFFF;
// The flat field's height and the lift every mark vertex gets above it.
constexpr float kGround = 1.0f;

class SelectionMarksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(field_.Up());
    ASSERT_EQ(Manager().Terrain().Init(&field_.Heap(), &stage_), 1);
    for (CMapGeometryBatch* batch : {&opaque_, &translucent_, &overlay_})
      ASSERT_EQ(batch->Setup(1 << 16, 3 << 16, batch != &opaque_, batch == &overlay_), 1);
    InitMarkerScratchVertices();
    GetHeadlessBattleView().Clear();
    View().cameraValues.valid = true;
    View().cameraValues.distance = 30.0f;
    ASSERT_EQ(Controller().Init(&field_.Heap()), 1);
  }
  void TearDown() override {
    // Set up without an allocator, the process's controller gives its lists back and forgets
    // this battle's units (the selection, the hover, the highlight) for the tests after it.
    Controller().Init(nullptr);
    GetBattleRangeSelect().Clear();
    Manager().Terrain().Release();
    GetHeadlessBattleView().Clear();
  }
  CKaisenButaiManager& Manager() { return field_.Manager(); }
  SelectionController& Controller() { return GetSelectionController(); }
  CRecordingBattleView& View() { return GetHeadlessBattleView(); }
  MarkerBatches Batches() { return {&opaque_, &translucent_, &overlay_}; }

  // Frames at a zoom level long enough for the fades to finish; the last frame's marks stay
  // in the batches.
  void Frames(float zoomLevel, const Vector4& eye) {
    View().cameraValues.zoomLevel = zoomLevel;
    obgl::S_CAMERA view = TopView(Manager().TerrainPoint({54 * 1024, 54 * 1024}), 200.0f);
    view.eye = eye;
    for (int i = 0; i < 4; ++i) {
      for (CMapGeometryBatch* batch : {&opaque_, &translucent_, &overlay_}) batch->Reset();
      field_.Frame(100, false);
      Manager().UpdateView(view);
      Controller().DrawMarks(Batches());
    }
  }
  void Frames(float zoomLevel) { Frames(zoomLevel, MiddleEye()); }
  Vector4 MiddleEye() {
    const Vector4 middle = Manager().TerrainPoint({54 * 1024, 54 * 1024});
    return {middle.x, middle.y + 40.0f, middle.z, 1.0f};
  }
  std::uint32_t Triangles() const {
    std::uint32_t n = 0;
    for (const CMapGeometryBatch* batch : {&opaque_, &translucent_, &overlay_})
      for (std::uint32_t i = 0; i < batch->RunCount(); ++i)
        n += batch->Run(i).kind == MapGeometryRunKind::kTriangles ? 1 : 0;
    return n;
  }
  // The heights of the vertices of a colour (RGB), and their x-z points.
  std::set<float> HeightsOf(std::uint32_t rgb) const {
    std::set<float> heights;
    for (const CMapGeometryBatch* batch : {&opaque_, &translucent_, &overlay_})
      for (std::uint32_t i = 0; i < batch->CpuVertexCount(); ++i)
        if ((batch->CpuVertex(i).colour & 0xFFFFFF) == rgb)
          heights.insert(std::round(batch->CpuVertex(i).position[1] * 1000.0f) / 1000.0f);
    return heights;
  }
  bool AnyOf(std::uint32_t rgb) const { return !HeightsOf(rgb).empty(); }
  // Whether a vertex of the colour lies within `reach` of a grid point on the ground.
  bool NearOf(std::uint32_t rgb, battle_math::IntVec point, float reach) {
    const Vector4 at = Manager().TerrainPoint(point);
    for (const CMapGeometryBatch* batch : {&opaque_, &translucent_, &overlay_})
      for (std::uint32_t i = 0; i < batch->CpuVertexCount(); ++i) {
        const MapGeometryVertex& v = batch->CpuVertex(i);
        if ((v.colour & 0xFFFFFF) != (rgb & 0xFFFFFF)) continue;
        if (std::hypot(v.position[0] - at.x, v.position[2] - at.z) < reach) return true;
      }
    return false;
  }
  CKaisenButai& Own(std::int32_t index, battle_math::IntVec at) {
    return field_.Place(
        {.index = index, .side = 0, .at = at, .officers = {&world_.Bushou(1 + index)}});
  }

  fixtures::TestWorld world_;
  battle_test::FlatBattleStage stage_{kGround};
  BattleField field_;
  CMapGeometryBatch opaque_{nullptr};
  CMapGeometryBatch translucent_{nullptr};
  CMapGeometryBatch overlay_{nullptr};
};

TEST_F(SelectionMarksTest, TheFarViewDrawsNoMarkersNorAimFansButPreviewsAndRingsStay) {
  CKaisenButai& unit = Own(0, {50 * 1024, 54 * 1024});
  Own(1, {58 * 1024, 54 * 1024});
  // Near (zoom level 0.5): every unit's marker and aim fan.
  Frames(0.5f);
  EXPECT_GT(Triangles(), 0u);
  EXPECT_TRUE(AnyOf(kFanRgb));
  // Far (level 2): neither.
  Frames(2.0f);
  EXPECT_EQ(Triangles(), 0u);
  EXPECT_FALSE(AnyOf(kFanRgb));
  // The tactic shown by the unit panel still rings its unit (range kind 0), and the order
  // preview of the selected unit still shows its marker.
  fixtures::InstallBattleTactics();
  Controller().SetHighlight(unit.officerSlots[0]);
  ASSERT_EQ(Controller().Highlighted(), unit.officerSlots[0]);
  Controller().SetTactic(1, GetSenpou(fixtures::kTacticAttackUp20));
  Frames(2.0f);
  EXPECT_TRUE(NearOf(kRingRgb, unit.position, 8.0f));
  Controller().SetTactic(0, nullptr);
  Controller().Select(unit.officerSlots[0], true);
  Controller().SetInputLock(0);
  ASSERT_EQ(Controller().GetState(), SelectionController::kTarget);
  Frames(2.0f);
  EXPECT_GT(Triangles(), 0u);
}

TEST_F(SelectionMarksTest, TwoAimFansStackAtOneAndOneAndAHalfTenths) {
  Own(0, {50 * 1024, 54 * 1024});
  Own(1, {58 * 1024, 54 * 1024});
  Frames(0.5f);
  const float lift = kGround + kMarkerLift;
  const std::set<float> expected = {std::round((lift + 0.1f) * 1000.0f) / 1000.0f,
                                    std::round((lift + 0.15f) * 1000.0f) / 1000.0f};
  EXPECT_EQ(HeightsOf(kFanRgb), expected);
}

TEST_F(SelectionMarksTest, ASelectedGroupOfTwoShowsNoAimFans) {
  Own(0, {50 * 1024, 54 * 1024});
  Own(1, {58 * 1024, 54 * 1024});
  GetBattleRangeSelect().SetGroup(0x3);
  Frames(0.5f);
  EXPECT_FALSE(AnyOf(kFanRgb));
  EXPECT_GT(Triangles(), 0u) << "the markers stay";
}

TEST_F(SelectionMarksTest, TheBorderShowsAlongTheEdgesNearTheEyeOnly) {
  // The eye over the field's west edge (grid x 0), far from the other three.
  const Vector4 west = Manager().TerrainPoint({0, 54 * 1024});
  Frames(0.5f, {west.x + 10.0f, west.y + 20.0f, west.z, 1.0f});
  bool any = false;
  for (const CMapGeometryBatch* batch : {&opaque_, &translucent_, &overlay_})
    for (std::uint32_t i = 0; i < batch->CpuVertexCount(); ++i) {
      const MapGeometryVertex& v = batch->CpuVertex(i);
      if (v.colour != kBorderColour) continue;
      any = true;
      EXPECT_NEAR(v.position[0], west.x, 1.0f);
    }
  EXPECT_TRUE(any);
  // Over the middle no edge is near.
  Frames(0.5f);
  EXPECT_FALSE(AnyOf(kBorderColour & 0xFFFFFF));
}

TEST_F(SelectionMarksTest, TacticModeOneRingsTheUnitsItsRangeKindAffects) {
  CKaisenButai& unit = Own(0, {50 * 1024, 54 * 1024});
  CKaisenButai& enemy = field_.Place({.index = 1, .side = 1, .at = {60 * 1024, 54 * 1024}});
  fixtures::InstallBattleTactics();
  Controller().SetHighlight(unit.officerSlots[0]);
  // Range kind 1 affects the units engaged with it: no ring about the unit, one about each
  // engaged unit, which takes the tactic mark.
  auto* engaged = unit.contacts[2].Take(true);
  ASSERT_NE(engaged, nullptr);
  engaged->payload = {&enemy, 0, 0, 0, 0};
  const CSenpou* cleanse = GetSenpou(fixtures::kTacticCleanse);
  ASSERT_NE(cleanse, nullptr);
  Controller().SetTactic(1, cleanse);
  Frames(0.5f);
  EXPECT_TRUE(NearOf(kRingRgb, enemy.position, 8.0f));
  EXPECT_FALSE(NearOf(kRingRgb, unit.position, 8.0f));
  EXPECT_NE(enemy.flags & kUnitTacticMark, 0u);
  EXPECT_EQ(unit.flags & kUnitTacticMark, 0u);
  // An invalid record draws nothing and marks nobody.
  CSenpou invalid;
  Controller().SetTactic(1, &invalid);
  Frames(0.5f);
  EXPECT_FALSE(AnyOf(kRingRgb));
  EXPECT_EQ(enemy.flags & kUnitTacticMark, 0u);
}

TEST_F(SelectionMarksTest, ALegWithoutLengthAndAUnitWithoutRangeDrawNothing) {
  CKaisenButai& unit = Own(0, {50 * 1024, 54 * 1024});
  const CGroundMarks marks(MakeGroundMarkView(Batches(), &Manager().Terrain(), MiddleEye(), 30.0f));
  CGroundMarks::Sweep sweep;
  EXPECT_FALSE(marks.SweepToContact(unit, true, unit.position, unit.heading, unit.position,
                                    unit.heading, sweep));
  EXPECT_EQ(sweep.stop, unit.position);
  unit.areaPercent = 0;
  EXPECT_EQ(marks.DrawFirePreview(unit, unit.position, unit.heading, 0xFF10FF78), 0u);
  marks.DrawAimFan(0, unit.position, unit.heading, 0xFFFFFFFF, 0.1f);
  marks.DrawFirePreview(unit, unit.position, {0, 0}, 0xFF10FF78);
  for (const CMapGeometryBatch* batch : {&opaque_, &translucent_, &overlay_})
    EXPECT_EQ(batch->CpuVertexCount(), 0u);
}

}  // namespace
