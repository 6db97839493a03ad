// The headless battle view: handles for what it starts, running state until released or
// stopped, the effects a test lets finish, and the fixed fall length.
#include "game/world/sim_presentation.h"

#include <gtest/gtest.h>

namespace {

// The matrix places an effect at a point. The view gives that point back with w as 1, as the check
// after MoveEffect shows.
Matrix44 At(float x, float y, float z) {
  Matrix44 m{};
  MatrixTranslation(&m, {x, y, z, 1.0f});
  return m;
}

// Effects and sounds draw their handles from one numbering, so a sound's handle never equals a
// running effect's, and 0 is not handed out.
TEST(RecordingBattleViewTest, EffectsAndSoundsRunByHandleUntilGivenBack) {
  CRecordingBattleView view;
  const BattleViewHandle dust = view.PlayEffect(109, At(1.0f, 2.0f, 3.0f));
  const BattleViewHandle step = view.StartSound(151, {4.0f, 5.0f, 6.0f, 1.0f});
  EXPECT_NE(dust, 0u);
  EXPECT_NE(step, dust);
  EXPECT_EQ(view.EffectId(dust), 109);
  EXPECT_EQ(view.EffectId(step), -1);  // a sound is no effect
  EXPECT_FALSE(view.IsEffectFinished(dust));
  view.MoveEffect(dust, At(7.0f, 8.0f, 9.0f));
  EXPECT_EQ(view.effects[0].at, (WorldPoint{7.0f, 8.0f, 9.0f, 1.0f}));
  EXPECT_EQ(view.effectMoves, 1u);
  // Nothing in the recorder ends an effect by itself. The test plays that part by listing the
  // handle as finished.
  view.finishedEffects.push_back(dust);
  EXPECT_TRUE(view.IsEffectFinished(dust));
  view.ReleaseEffect(dust);
  // A released effect stays in the record with running off, so that a test can still inspect it.
  EXPECT_FALSE(view.effects[0].running);

  EXPECT_TRUE(view.IsSoundPlaying(step));
  view.MoveSound(step, {1.0f, 1.0f, 1.0f, 1.0f});
  EXPECT_EQ(view.soundMoves, 1u);
  view.StopSound(step);
  EXPECT_FALSE(view.IsSoundPlaying(step));
  EXPECT_FALSE(view.IsSoundPlaying(999));

  // One-shot effects are recorded in a list of their own, as pairs of id and point.
  view.PlayEffectAtPoint(112, {1.0f, 2.0f, 3.0f, 1.0f});
  ASSERT_EQ(view.oneShotEffects.size(), 1u);
  EXPECT_EQ(view.oneShotEffects[0].first, 112);
  EXPECT_EQ(view.FallLengthMs(true), CRecordingBattleView::kFallMs);
  EXPECT_EQ(view.FallLengthMs(false), CRecordingBattleView::kFallMs);
  // Clearing also restarts the numbering: the next effect gets handle 1 again, so handles from
  // before the clear must not be used any more.
  view.Clear();
  EXPECT_TRUE(view.effects.empty());
  EXPECT_EQ(view.PlayEffect(1, At(0, 0, 0)), 1u);
}

// Setting a view returns the one it replaces. The view is held by pointer, so the earlier one has
// to be put back before mine goes out of scope.
TEST(RecordingBattleViewTest, TheInstalledViewAnswersAndNullBringsTheRecorderBack) {
  CRecordingBattleView mine;
  ISimBattleView* before = SetSimBattleView(&mine);
  EXPECT_EQ(&GetSimBattleView(), &mine);
  EXPECT_EQ(SetSimBattleView(nullptr), &mine);
  EXPECT_EQ(&GetSimBattleView(), &GetHeadlessBattleView());
  SetSimBattleView(before);
}

}  // namespace
