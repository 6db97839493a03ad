// The battle's view update on the recording battle view: the view state's zoom classes and
// fades, the tints' pulse, the box matrix, and over a field of units placed as spawning
// places them: the visibility of the blocks (a concealed unit of the other side is never
// shown nor collected), the box instances' cap, the pick's 32 objects, the detail levels and
// poses, a shed figure's fall, the hovered map object and the shown units' bounds.
#include "game/battle/view/battle_view.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/scene/camera.h"
#include "fixtures/world/map/grid_objects.h"
#include "fixtures/world/test_world.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/kaisen_gather_points.h"
#include "game/battle/siege/kaisen_structures.h"
#include "game/battle/units/kaisen_figure.h"
#include "game/world/sim_presentation.h"
#include "tests/game/battle/units/battle_field.h"
#include "tests/game/battle/view/top_view.h"

namespace {

using battle_test::BattleField;
using battle_test::OnView;
using battle_test::TopView;
using battle_test::UnitPlan;

TEST(BattleViewState, TheZoomClassRoundsTheLevelAndTheFadesClimbByTheFrame) {
  struct Case {
    float level;
    std::int32_t out;
    std::int32_t in;
  };
  // 2.5 rounds to class 3 (zoomed out), 1.49 to 1 (zoomed in), 1.5 to 2 (neither); a negative
  // class counts as zoomed out, compared unsigned.
  for (const Case& c : {Case{2.5f, 1, 0}, Case{1.49f, 0, 1}, Case{1.5f, 0, 0}, Case{-1.6f, 1, 0},
                        Case{0.0f, 0, 1}}) {
    BattleViewState state;
    RewriteBattleViewState(state, c.level, 40.0f, {1.0f, 2.0f, 3.0f, 1.0f}, 16);
    EXPECT_EQ(state.zoomedOut, c.out) << c.level;
    EXPECT_EQ(state.zoomedIn, c.in) << c.level;
    EXPECT_FLOAT_EQ(state.cameraDistance, 40.0f);
  }
  EXPECT_EQ(KaisenZoomClass(2.5f), 3);
  EXPECT_EQ(KaisenZoomClass(1.49f), 1);

  // Switching to zoomed out: farFadeOut drops to 0 and farFadeIn climbs to 200 by the frames.
  BattleViewState state;
  for (int i = 0; i < 5; ++i) RewriteBattleViewState(state, 2.0f, 40.0f, {}, 50);
  EXPECT_EQ(state.farFadeOut, 200);
  RewriteBattleViewState(state, 3.0f, 40.0f, {}, 50);
  EXPECT_EQ(state.farFadeOut, 0);
  EXPECT_EQ(state.farFadeIn, 50);
  for (int i = 0; i < 3; ++i) RewriteBattleViewState(state, 3.0f, 40.0f, {}, 50);
  EXPECT_EQ(state.farFadeIn, 200);
  RewriteBattleViewState(state, 3.0f, 40.0f, {}, 50);
  EXPECT_EQ(state.farFadeIn, 200);
  // Frames of 250 ms jump it straight to its end.
  BattleViewState quick;
  RewriteBattleViewState(quick, 3.0f, 40.0f, {}, 250);
  EXPECT_EQ(quick.farFadeIn, 200);
  EXPECT_EQ(quick.nearFadeOut, 200);
}

TEST(BattleViewTints, ThePulseSwingsBetweenTheBaseTintAndItsHighlight) {
  KaisenTints tints;
  const Vector4 ambient{0.6f, 0.6f, 0.6f, 1.0f};
  const Vector4 light{0.0f, -1.0f, 0.0f, 0.0f};
  const Vector4 ground{1.0f, 0.0f, 0.0f, 0.0f};
  // The middle of the rising half: the full highlight.
  ComputeKaisenTints(tints, {400, 800, 1}, ambient, light, ground);
  EXPECT_FLOAT_EQ(tints.pulse.x, 2.0f);
  EXPECT_FLOAT_EQ(tints.pulse.y, 1.0f);
  EXPECT_FLOAT_EQ(tints.pulse.z, 3.984375f);
  EXPECT_FLOAT_EQ(tints.pulse.w, 1.0f);
  // The base tint: the ambient lit by the light along the view (here across it), clamped.
  EXPECT_FLOAT_EQ(tints.base.x, 0.6f);
  EXPECT_FLOAT_EQ(tints.base.w, 0.9f);
  // The middle of the falling half is the base; each turn lies half way.
  ComputeKaisenTints(tints, {400, 800, 0}, ambient, light, ground);
  EXPECT_FLOAT_EQ(tints.pulse.x, tints.base.x);
  EXPECT_FLOAT_EQ(tints.pulse.w, tints.base.w);
  EXPECT_FLOAT_EQ(KaisenPulseLevel({800, 800, 1}), 0.5f);
  EXPECT_FLOAT_EQ(KaisenPulseLevel({0, 800, 0}), 0.5f);
  EXPECT_FLOAT_EQ(tints.hover.x, 3.984375f);
  EXPECT_FLOAT_EQ(tints.mark.y, 1.5f);
  // The wave turns at its ends.
  KaisenPulseTimer pulse{0, 800, 1};
  AdvanceKaisenPulse(pulse, 850);
  EXPECT_EQ(pulse.rising, 0);
  EXPECT_EQ(pulse.value, 750);
  AdvanceKaisenPulse(pulse, 800);
  EXPECT_EQ(pulse.rising, 1);
  EXPECT_EQ(pulse.value, 50);
}

TEST(BattleViewBoxMatrix, TheUnitBoxMapsOntoTheRecordsBox) {
  const KaisenInstanceRecord plain{{-2.0f, 0.0f, -2.0f, 1.0f}, {2.0f, 2.0f, 2.0f, 1.0f}, nullptr};
  const Matrix44 m = KaisenBoxMatrix(plain);
  const Vector4 corner = RowTimes({1.0f, 1.0f, 1.0f, 1.0f}, m);
  EXPECT_FLOAT_EQ(corner.x, 2.0f);
  EXPECT_FLOAT_EQ(corner.y, 2.0f);
  EXPECT_FLOAT_EQ(corner.z, 2.0f);
  Matrix44 base{};
  MatrixTranslation(&base, {10.0f, 5.0f, 20.0f, 1.0f});
  KaisenInstanceRecord moved = plain;
  moved.base = &base;
  const Vector4 low = RowTimes({-1.0f, -1.0f, -1.0f, 1.0f}, KaisenBoxMatrix(moved));
  EXPECT_FLOAT_EQ(low.x, 8.0f);
  EXPECT_FLOAT_EQ(low.y, 5.0f);
  EXPECT_FLOAT_EQ(low.z, 18.0f);
}

class BattleViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(field_.Up());
    ASSERT_EQ(Manager().Terrain().Init(&field_.Heap(), &stage_), 1);
    GetHeadlessBattleView().Clear();
    View().cameraValues.valid = true;
    View().cameraValues.zoomLevel = 1.0f;
    View().cameraValues.distance = 30.0f;
    Manager().cameraController = 1;
  }
  void TearDown() override {
    Manager().Terrain().Release();
    Manager().cameraController = 0;
    GetHeadlessBattleView().Clear();
  }
  CKaisenButaiManager& Manager() { return field_.Manager(); }
  CRecordingBattleView& View() { return GetHeadlessBattleView(); }
  Vector4 World(battle_math::IntVec point) { return Manager().TerrainPoint(point); }
  // A view over the field's middle that sees every unit placed around it.
  obgl::S_CAMERA FieldView(float half = 200.0f) {
    return TopView(World({40 * 1024, 40 * 1024}), half);
  }
  std::int32_t VisibleBlocks(const CKaisenButai& unit) {
    std::int32_t n = 0;
    for (const CKaisenSubUnit* s = unit.FirstSubUnit(); s != nullptr;
         s = CKaisenButai::NextSubUnit(s))
      n += s->IsVisible() ? 1 : 0;
    return n;
  }

  fixtures::TestWorld world_;
  battle_test::FlatBattleStage stage_;
  BattleField field_;
};

TEST_F(BattleViewTest, AConcealedUnitOfTheOtherSideIsNeverShownCollectedOrPickedAtItsBlocks) {
  CKaisenButai& own = field_.Place({.index = 0, .side = 0, .at = {36 * 1024, 40 * 1024}});
  CKaisenButai& hidden = field_.Place(
      {.index = 1, .side = 1, .at = {44 * 1024, 40 * 1024}, .officers = {&world_.Bushou(1)}});
  hidden.flags |= kUnitConcealed;
  hidden.homePoint = {50 * 1024, 40 * 1024};
  const obgl::S_CAMERA view = FieldView();
  Manager().UpdateView(view);
  EXPECT_EQ(VisibleBlocks(own), 4);
  EXPECT_NE(own.flags & kUnitShowsCasualties, 0u);
  EXPECT_EQ(VisibleBlocks(hidden), 0);
  EXPECT_EQ(hidden.flags & kUnitShowsCasualties, 0u);
  // Its figures are never drawn nor collected, whatever the view: the bodies drawn are the
  // own unit's.
  std::size_t bodies = 0;
  for (const ISimBattleView::BattleFigureDraw& draw : View().figuresDrawn)
    bodies += draw.part == ISimBattleView::BattleFigurePart::kBody ? 1 : 0;
  EXPECT_EQ(bodies, static_cast<std::size_t>(own.CountFigures()));
  std::uint32_t count = 0;
  KaisenInstanceBatch batch;
  Manager().CollectInstances(batch, count);
  EXPECT_EQ(batch.count, 4u);
  for (std::uint32_t i = 0; i < batch.count; ++i)
    EXPECT_LT(batch.matrices[i](3, 0), World({40 * 1024, 40 * 1024}).x) << i;
  // Over its blocks the cursor finds nothing; the garrison shows only at its structure's
  // place (its home point).
  std::array<CKaisenObject*, CKaisenButaiManager::kPickResults> picked{};
  const auto at = OnView(view, hidden.FirstSubUnit()->GetWorldPosition());
  View().cursorShown = true;
  View().cursorX = at[0];
  View().cursorY = at[1];
  EXPECT_EQ(Manager().PickAtCursor(&picked), 0u);
  const auto home = OnView(view, World(hidden.homePoint));
  View().cursorX = home[0];
  View().cursorY = home[1];
  ASSERT_EQ(Manager().PickAtCursor(&picked), 1u);
  EXPECT_EQ(picked[0], hidden.officerSlots[0]);
}

TEST_F(BattleViewTest, TheBoxInstancesStopAtOneHundred) {
  for (std::int32_t i = 0; i < 10; ++i)
    field_.Place({.index = i, .side = 0, .at = {(20 + 6 * i) * 1024, 40 * 1024}, .blocks = 14});
  Manager().UpdateView(FieldView());
  ASSERT_EQ(Manager().VisibleNodes().Count(), 140u);
  std::uint32_t count = 0;
  KaisenInstanceBatch batch;
  Manager().CollectInstances(batch, count);
  EXPECT_EQ(batch.count, 100u);
  EXPECT_EQ(count, 100u);
  // The caller's running total counts: from 30 on, 70 more.
  count = 30;
  KaisenInstanceBatch second;
  Manager().CollectInstances(second, count);
  EXPECT_EQ(second.count, 70u);
  EXPECT_EQ(count, 100u);
  // With 100 in the batch nothing more is added.
  KaisenInstanceBatch none;
  Manager().CollectInstances(none, count);
  EXPECT_EQ(none.count, 0u);
  EXPECT_EQ(count, 100u);
}

TEST_F(BattleViewTest, ACrowdedFieldGivesOnlyTheFifthsBlocksTheirBoxes) {
  for (std::int32_t i = 0; i < 18; ++i)
    field_.Place(
        {.index = i, .at = {(20 + 8 * (i % 9)) * 1024, (30 + 20 * (i / 9)) * 1024}, .blocks = 14});
  Manager().UpdateView(FieldView());
  ASSERT_EQ(Manager().VisibleNodes().Count(), 252u);
  // 252 shown blocks want more than twice the room of 100: only the fifths' blocks go in.
  std::uint32_t fifths = 0;
  for (auto* node = Manager().VisibleNodes().Head(); node != nullptr; node = node->next)
    fifths += (node->payload->flags & kSubUnitLookFifth) != 0 ? 1 : 0;
  ASSERT_GT(fifths, 0u);
  std::uint32_t count = 0;
  KaisenInstanceBatch batch;
  Manager().CollectInstances(batch, count);
  EXPECT_EQ(batch.count, std::min<std::uint32_t>(fifths, 100));
}

TEST_F(BattleViewTest, ACursorOverFortyOverlappingBlocksPicksThirtyTwo) {
  const battle_math::IntVec point{40 * 1024, 40 * 1024};
  for (std::int32_t i = 0; i < 10; ++i) field_.Place({.index = i, .side = i % 2, .at = point});
  const obgl::S_CAMERA view = FieldView(20.0f);
  Manager().UpdateView(view);
  // Every block's lead figure stands on the one point.
  for (CKaisenSubUnit* s : field_.SubUnits()) {
    s->GetLeadFigure()->drawnPosition = point;
    s->flags |= kSubUnitVisible;
  }
  ASSERT_EQ(field_.SubUnits().size(), 40u);
  const auto at = OnView(view, World(point));
  View().cursorShown = true;
  View().cursorX = at[0];
  View().cursorY = at[1];
  std::array<CKaisenObject*, CKaisenButaiManager::kPickResults> picked{};
  EXPECT_EQ(Manager().PickAtCursor(&picked), 32u);
  EXPECT_EQ(picked[0], field_.SubUnits()[0]);
  // Far out a unit is picked whole, by its leader's block (officers lead the blocks).
  View().cameraValues.zoomLevel = 3.0f;
  Manager().UpdateView(view);
  EXPECT_EQ(Manager().PickAtCursor(&picked), 0u) << "units without officers have no leader block";
}

TEST_F(BattleViewTest, TheDetailLevelIsTheFirstWhoseDistanceTheLeadFigureIsWithin) {
  CKaisenButai& unit = field_.Place({.index = 0, .at = {40 * 1024, 40 * 1024}});
  CKaisenSubUnit& block = *unit.FirstSubUnit();
  const WorldPoint& lead = block.GetLeadFigure()->world;
  struct Case {
    float distance;
    std::uint8_t level;
  };
  for (const Case& c :
       {Case{19.0f, 0}, Case{40.0f, 1}, Case{40.01f, 2}, Case{99.0f, 3}, Case{500.0f, 4}}) {
    Manager().SetSubUnitDetail(block, {lead.x + c.distance, lead.y, lead.z, 1.0f});
    EXPECT_EQ(block.detailLevel, c.level) << c.distance;
    EXPECT_FLOAT_EQ(block.depthKey, c.distance) << c.distance;
  }
  // At level 0 every standing figure is detailed, at 3 none.
  Manager().SetSubUnitDetail(block, {lead.x + 5.0f, lead.y, lead.z, 1.0f});
  EXPECT_NE(block.GetLeadFigure()->flags & kKaisenFigureDetailed, 0);
  Manager().SetSubUnitDetail(block, {lead.x + 70.0f, lead.y, lead.z, 1.0f});
  EXPECT_EQ(block.GetLeadFigure()->flags & kKaisenFigureDetailed, 0);
  // A distance that is no number changes nothing.
  Manager().SetSubUnitDetail(block, {NAN, lead.y, lead.z, 1.0f});
  EXPECT_EQ(block.detailLevel, 3);
}

TEST_F(BattleViewTest, AnOfficerThatNeitherFallsNorWalksFightsWhileItsUnitPanics) {
  CKaisenButai& unit = field_.Place({.index = 0, .at = {40 * 1024, 40 * 1024}});
  CKaisenSubUnit& block = *unit.FirstSubUnit();
  CKaisenFigure& figure = *block.GetLeadFigure();
  figure.flags = kKaisenFigureActive | kKaisenFigureOfficerModel;
  CKaisenButaiManager::ChooseFigurePose(unit, block, figure);
  EXPECT_EQ(figure.modelClass, kOfficerModelClass);
  EXPECT_EQ(figure.pose, 0);
  unit.panicTime = 5;
  CKaisenButaiManager::ChooseFigurePose(unit, block, figure);
  EXPECT_EQ(figure.pose, 6);
  // A soldier of a panicking unit walks in place (7); engaged it fights by its look.
  figure.flags = kKaisenFigureActive;
  CKaisenButaiManager::ChooseFigurePose(unit, block, figure);
  EXPECT_EQ(figure.pose, 7);
  unit.panicTime = 0;
  block.engagedTarget = &unit;
  CKaisenButaiManager::ChooseFigurePose(unit, block, figure);
  EXPECT_EQ(figure.pose, 6);
  EXPECT_EQ(figure.modelClass, 0);
  figure.flags |= kKaisenFigureLookEven;
  CKaisenButaiManager::ChooseFigurePose(unit, block, figure);
  EXPECT_EQ(figure.pose, 3);
  block.engagedTarget = nullptr;
}

TEST_F(BattleViewTest, AShownBlocksShedFigureFallsForTheFallLengthAHiddenOnesIsAMarkerAtOnce) {
  CKaisenButai& shown = field_.Place({.index = 0, .at = {40 * 1024, 40 * 1024}});
  CKaisenButai& unseen = field_.Place({.index = 1, .at = {100 * 1024, 100 * 1024}});
  // The view sees the first unit only.
  const obgl::S_CAMERA view = FieldView(20.0f);
  Manager().UpdateView(view);
  ASSERT_EQ(VisibleBlocks(shown), 4);
  ASSERT_EQ(VisibleBlocks(unseen), 0);
  CKaisenFigurePools& pools = GetFigurePools();
  const std::uint32_t markersBefore = pools.Markers().Count();
  CKaisenSubUnit& shownBlock = *shown.FirstSubUnit();
  CKaisenSubUnit& unseenBlock = *unseen.FirstSubUnit();
  ASSERT_EQ(shownBlock.RemoveFigure(shownBlock.IsVisible()), 1);
  ASSERT_EQ(unseenBlock.RemoveFigure(unseenBlock.IsVisible()), 1);
  EXPECT_EQ(shownBlock.FallingCount(), 1u);
  EXPECT_EQ(unseenBlock.FallingCount(), 0u);
  EXPECT_EQ(pools.Markers().Count(), markersBefore + 1);
  // Drawn frames step the fall; it lies down after the view's fall length.
  const std::uint32_t frames = CRecordingBattleView::kFallMs / 100;
  for (std::uint32_t i = 0; i + 1 < frames; ++i) {
    Manager().Render(view);
    field_.Frame(100, false);
  }
  EXPECT_EQ(shownBlock.FallingCount(), 1u);
  Manager().Render(view);
  field_.Frame(100, false);
  Manager().Render(view);
  field_.Frame(100, false);
  EXPECT_EQ(shownBlock.FallingCount(), 0u);
  EXPECT_EQ(pools.Markers().Count(), markersBefore + 2);
}

TEST_F(BattleViewTest, TheHoveredMapObjectIsAnOwnBlocksArmyUnitOrTheBaseOfACastleCore) {
  fixtures::GridMapObject army(fixtures::GridMapObject::Kind::kUnit, 3, {40000, 40000});
  fixtures::GridMapObject base(fixtures::GridMapObject::Kind::kBase, 7, {41000, 40000});
  CKaisenButai& own = field_.Place({.index = 0, .side = 0});
  CKaisenButai& enemy = field_.Place({.index = 1, .side = 1, .at = {30 * 1024, 20 * 1024}});
  own.armyObject = &army;
  enemy.armyObject = &army;
  Manager().site = &base;
  EXPECT_EQ(Manager().PickFocus(), nullptr);
  View().selectionView.hovered = own.FirstSubUnit();
  EXPECT_EQ(Manager().PickFocus(), &army);
  // Only a commandable unit names its army unit.
  View().selectionView.hovered = enemy.FirstSubUnit();
  EXPECT_EQ(Manager().PickFocus(), nullptr);
  CKaisenCastleCore core;
  View().selectionView.hovered = &core;
  EXPECT_EQ(Manager().PickFocus(), &base);
  Manager().site = nullptr;
}

TEST_F(BattleViewTest, TheBoundsHoldOneBoxPerShownUnit) {
  field_.Place({.index = 0, .at = {36 * 1024, 40 * 1024}});
  field_.Place({.index = 1, .at = {44 * 1024, 40 * 1024}});
  field_.Place({.index = 2, .at = {100 * 1024, 100 * 1024}});
  Manager().UpdateView(FieldView(20.0f));
  std::vector<ManagerBoundsBox> boxes;
  Manager().CollectBounds(boxes);
  ASSERT_EQ(boxes.size(), 2u);
  for (const ManagerBoundsBox& box : boxes) {
    EXPECT_LT(box.min.x, box.max.x);
    EXPECT_LT(box.min.z, box.max.z);
  }
}

TEST_F(BattleViewTest, TheFramesFiguresAreCountedAndDrawnAlikeWithTheUnitsTint) {
  CKaisenButai& unit = field_.Place({.index = 0, .at = {40 * 1024, 40 * 1024}});
  Manager().UpdateView(FieldView(20.0f));
  ASSERT_FALSE(View().figuresDrawn.empty());
  EXPECT_EQ(View().figuresCounted.size(), View().figuresDrawn.size());
  EXPECT_EQ(View().figureLayouts, 1);
  EXPECT_EQ(View().selectionUpdates, 1);
  EXPECT_EQ(View().selectionDraws, 1);
  EXPECT_EQ(View().missileDraws, 1);
  const Vector4 base = Manager().tints.base;
  for (const ISimBattleView::BattleFigureDraw& draw : View().figuresDrawn)
    if (draw.part == ISimBattleView::BattleFigurePart::kBody)
      EXPECT_FLOAT_EQ(draw.colour.x, base.x);
  // A unit the selection marks takes the mark tint; zoomed out the units draw nothing.
  unit.flags |= kUnitTacticMark;
  Manager().UpdateView(FieldView(20.0f));
  EXPECT_FLOAT_EQ(View().figuresDrawn.front().colour.x, Manager().tints.mark.x);
  View().cameraValues.zoomLevel = 3.0f;
  Manager().UpdateView(FieldView(20.0f));
  EXPECT_TRUE(View().figuresDrawn.empty());
  // Pending instances of the last frame hold the frame back.
  View().figuresPending = true;
  View().figureLayouts = 0;
  Manager().UpdateView(FieldView(20.0f));
  EXPECT_EQ(View().figureLayouts, 0);
}

}  // namespace
