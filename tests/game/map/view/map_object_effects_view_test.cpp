// The program's view of the map-object effects: the game view's answers come from what the
// screens install (none: no game view), the frame runner, the HUD lock and the landmark stop
// are passed on, the entity kinds read their record, and the random fraction is the
// renderer's constant.
#include "game/map/view/map_object_effects_view.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "fixtures/world/test_world.h"
#include "game/map/stage/renderer/stage_render.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/map/map_object.h"

namespace {

// The renderer's random answers are constants, 65537 / 2^32 and 1, the same on every call;
// the effects' battle anchor jitter takes the renderer's fraction.
TEST(StageMapObjectEffectsView, TheRandomFractionIsTheRenderersConstant) {
  static_assert(CStageRender::RandomFraction() == 1.5259022e-5f);
  static_assert(CStageRender::RandomInteger() == 1);
  EXPECT_FLOAT_EQ(CStageRender::RandomFraction(), float(65537.0 / 4294967296.0));
  CStageMapObjectEffectsView view;
  for (int call = 0; call < 3; ++call) EXPECT_EQ(view.RandomFraction(), 1.5259022e-5f);
}

TEST(StageMapObjectEffectsView, TheGameViewsAnswersComeFromTheInstalledQueries) {
  CStageMapObjectEffectsView view;
  EXPECT_FALSE(view.HasGameView());
  EXPECT_EQ(view.MapZoomLevel(), 0);
  EXPECT_EQ(view.BattleZoomLevel(), 0);
  std::optional<std::int32_t> zoom;
  view.SetGameViewZoomQuery([&zoom] { return zoom; });
  view.SetBattleZoomQuery([] { return 3; });
  EXPECT_FALSE(view.HasGameView());
  zoom = 4;
  EXPECT_TRUE(view.HasGameView());
  EXPECT_EQ(view.MapZoomLevel(), 4);
  EXPECT_EQ(view.BattleZoomLevel(), 3);
}

TEST(StageMapObjectEffectsView, FramesTheHudLockAndTheLandmarkStopArePassedOn) {
  CStageMapObjectEffectsView view;
  view.RunOneFrame(1.0f);  // nothing installed: nothing happens
  view.SetHudInputBlocked(true);
  view.StopLandmarkEffects();
  std::vector<float> frames;
  std::vector<bool> locks;
  int stops = 0;
  view.SetFrameRunner([&frames](float s) { frames.push_back(s); });
  view.SetHudInputLock([&locks](bool b) { locks.push_back(b); });
  view.SetLandmarkStop([&stops] { ++stops; });
  view.RunOneFrame(1.0f);
  view.SetHudInputBlocked(true);
  view.SetHudInputBlocked(false);
  view.StopLandmarkEffects();
  EXPECT_EQ(frames, (std::vector<float>{1.0f}));
  EXPECT_EQ(locks, (std::vector<bool>{true, false}));
  EXPECT_EQ(stops, 1);
}

TEST(StageMapObjectEffectsView, EntityHighlightsReadTheOwnersBitTwoAndAFreedRecordKeepsItsPlace) {
  CStageMapObjectEffectsView view;
  MapEffectEntity entity;
  entity.ownerFlags = 2;
  EXPECT_TRUE(view.HighlightFlag(&entity, EffectSubjectKind::kEntityCell));
  EXPECT_TRUE(view.HighlightFlag(&entity, EffectSubjectKind::kEntityPointCell));
  entity.ownerFlags = 5;
  EXPECT_FALSE(view.HighlightFlag(&entity, EffectSubjectKind::kEntityCell));
  const Vector4 current{1.0f, 2.0f, 3.0f, 1.0f};
  const Vector4 kept = view.SubjectPosition(&entity, EffectSubjectKind::kNone, current);
  EXPECT_EQ(kept.x, 1.0f);
  EXPECT_EQ(kept.y, 2.0f);
  EXPECT_EQ(kept.z, 3.0f);
  EXPECT_FALSE(view.IsMainCastle(&entity, EffectSubjectKind::kEntityPoint));
}

// A base's and a facility's highlight is the player's own: the selection highlight plays its
// own variant over the player's bases and castles, the other over everyone else's.
TEST(StageMapObjectEffectsView, BasesAndFacilitiesAreHighlightedAsThePlayersOwn) {
  fixtures::TestWorld world;
  CSeiryoku& player = world.Seiryoku(1);
  CSeiryoku& other = world.Seiryoku(2);
  world.MakeSeiryokuValid(&player);
  world.MakeSeiryokuValid(&other);
  player.SetPlayer(true);
  CKyoten* own = world.PlaceKyoten(20, &player);
  CKyoten* foreign = world.PlaceKyoten(21, &other);
  world.SetMapObjectSeiryoku(own, &player);
  world.SetMapObjectSeiryoku(foreign, &other);
  CStageMapObjectEffectsView view;
  struct Row {
    const CKyoten* base;
    bool highlight;
  };
  for (const Row row : {Row{own, true}, Row{foreign, false}}) {
    SCOPED_TRACE(row.base->GetIndex());
    EXPECT_EQ(
        view.HighlightFlag(static_cast<const CMapObject*>(row.base), EffectSubjectKind::kBase),
        row.highlight);
    const CShisetsuObj* castle = row.base->GetMainBuilding();
    ASSERT_NE(castle, nullptr);
    EXPECT_EQ(view.HighlightFlag(castle, EffectSubjectKind::kFacility), row.highlight);
  }
}

}  // namespace
