// The battle's display seam: the recording stage keeps every call in order, and installing
// a stage hands back the one before.
#include "game/battle/kaisen_stage.h"

#include <gtest/gtest.h>

namespace {

TEST(KaisenStage, TheRecordingStageKeepsEveryCallWithItsArguments) {
  CRecordingKaisenStage stage;
  stage.LoadBattleGround(3);
  stage.SetBattleSetting(2, true);
  stage.ApplyWeatherAndLighting(11, 3, 8.0f);
  stage.UpdateEnvironmentTime();
  stage.SetLightDirection(0.5f, -0.5f, 0.25f);
  stage.SetAmbientColour(0.2f, 0.3f, 0.4f);
  stage.SetPostEffect(0.75f);
  stage.RaiseRefresh();
  stage.SetPlacedObjectShown(17, false);
  stage.MovePlacedObject(4, {1.0f, 2.0f, 3.0f, 1.0f}, 0.5f);
  stage.RefreshPlacedObjects();
  // Filled with a value the stage would not plausibly write, so that an untouched output can be
  // told from a cleared one.
  Vector4 world{9.0f, 9.0f, 9.0f, 9.0f};
  EXPECT_FALSE(stage.PickMouseWorldPoint(&world));
  EXPECT_EQ(world.x, 9.0f);  // nothing written
  stage.SampleCameraHeights();

  // One row for each call made above, in the same order: the two integer arguments and the first
  // float. Arguments a call does not have are expected as zero.
  struct Expected {
    KaisenStageCall call;
    std::int32_t a, b;
    float v0;
  };
  // Booleans are recorded as integers in b: true for the battle setting gives 1, false for the
  // placed object gives 0. The failed pick is recorded too, although it returned false.
  const Expected expected[] = {
      {KaisenStageCall::kLoadBattleGround, 3, 0, 0.0f},
      {KaisenStageCall::kSetBattleSetting, 2, 1, 0.0f},
      {KaisenStageCall::kApplyWeatherAndLighting, 11, 3, 8.0f},
      {KaisenStageCall::kUpdateEnvironmentTime, 0, 0, 0.0f},
      {KaisenStageCall::kSetLightDirection, 0, 0, 0.5f},
      {KaisenStageCall::kSetAmbientColour, 0, 0, 0.2f},
      {KaisenStageCall::kSetPostEffect, 0, 0, 0.75f},
      {KaisenStageCall::kRaiseRefresh, 0, 0, 0.0f},
      {KaisenStageCall::kSetPlacedObjectShown, 17, 0, 0.0f},
      {KaisenStageCall::kMovePlacedObject, 4, 0, 1.0f},
      {KaisenStageCall::kRefreshPlacedObjects, 0, 0, 0.0f},
      {KaisenStageCall::kPickMouseWorldPoint, 0, 0, 0.0f},
      {KaisenStageCall::kSampleCameraHeights, 0, 0, 0.0f},
  };
  // Fatal on purpose: the loop indexes the recorded calls by the length of the expected table and
  // would read past the end of a shorter record.
  ASSERT_EQ(stage.Calls().size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const KaisenStageRecord& r = stage.Calls()[i];
    EXPECT_EQ(r.call, expected[i].call) << i;
    EXPECT_EQ(r.a, expected[i].a) << i;
    EXPECT_EQ(r.b, expected[i].b) << i;
    EXPECT_FLOAT_EQ(r.v.x, expected[i].v0) << i;
  }
  // Index 9 is the move. Its record holds the position in x, y and z, while w carries the rotation
  // 0.5 in place of the position's own 1.0.
  EXPECT_FLOAT_EQ(stage.Calls()[9].v.w, 0.5f);  // the move's rotation
  EXPECT_FLOAT_EQ(stage.LightDirection().z, 0.25f);
  EXPECT_FLOAT_EQ(stage.AmbientColour().z, 0.4f);
  EXPECT_EQ(stage.Count(KaisenStageCall::kRaiseRefresh), 1u);
  stage.Clear();
  EXPECT_TRUE(stage.Calls().empty());
}

TEST(KaisenStage, InstallingAStageReturnsThePreviousAndNullRestoresTheDefault) {
  CRecordingKaisenStage mine;
  EXPECT_EQ(&GetKaisenStage(), &DefaultKaisenStage());
  // Null comes back although the getter just gave the default stage: the default stands in when
  // nothing is installed and is not reported as a previous stage.
  EXPECT_EQ(SetKaisenStage(&mine), nullptr);
  EXPECT_EQ(&GetKaisenStage(), &mine);
  GetKaisenStage().RaiseRefresh();
  EXPECT_EQ(mine.Count(KaisenStageCall::kRaiseRefresh), 1u);
  // The recording stage is local to this test, so it must be uninstalled before the body ends, or
  // the seam would keep a pointer to a destroyed object.
  EXPECT_EQ(SetKaisenStage(nullptr), &mine);
  EXPECT_EQ(&GetKaisenStage(), &DefaultKaisenStage());
}

}  // namespace
