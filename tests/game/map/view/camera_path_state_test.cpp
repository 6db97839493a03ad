// The camera path: its zeroed start, the reset to the start key and the effect test that
// forgets a finished effect.
#include "game/map/view/camera_path_state.h"

#include <gtest/gtest.h>

#include "game/units/presentation/map_effect_services.h"

namespace {

// Answers IsFinished from a flag; the path asks nothing else.
class CameraPathEffects final : public IMapEffectPlayer {
 public:
  CMapEffect* Play(std::int32_t, const Matrix44&, const void*, std::int32_t) override {
    return nullptr;
  }
  bool Knows(const CMapEffect*) override { return true; }
  bool IsPlaying(const CMapEffect*) override { return !finished; }
  // Counts each query before answering, so a test can tell a remembered effect, which is asked
  // about, from a forgotten one, which is not.
  bool IsFinished(const CMapEffect*) override {
    ++finishedQueries;
    return finished;
  }
  bool HasOwner(const CMapEffect*) override { return false; }
  bool IsHeld(const CMapEffect*) override { return false; }
  void SetHeld(CMapEffect*, bool) override {}
  void Stop(CMapEffect*) override {}
  void ReleaseThroughOwner(CMapEffect*) override {}
  Vector4 MapPointToWorld(battle_math::IntVec) override { return {}; }

  bool finished = false;
  int finishedQueries = 0;
};

// The address of one static int serves as an opaque handle. It is the same on every call, so a
// later call can be compared with what the path stored, and the fake player does not dereference
// it.
CMapEffect* SomeEffect() {
  static int token = 0;
  return reinterpret_cast<CMapEffect*>(&token);
}

TEST(CameraPath, StartsZeroedAndResetReturnsToTheStartKey) {
  CCameraPath path;
  EXPECT_EQ(path.Time(), 0.0f);
  EXPECT_EQ(path.KeyIndex(), 0);
  EXPECT_EQ(path.StartKey(), 0);
  EXPECT_EQ(path.Effect(), nullptr);
  for (const CameraPathKey& key : path.Keys()) {
    EXPECT_EQ(key.duration, 0.0f);
    EXPECT_EQ(key.eyeEnd.w, 0.0f);
  }
  EXPECT_EQ(path.Initialize(), 1);

  // Start key 2 and key index 4 differ from each other and from zero, so a Reset that cleared the
  // index or left it alone would show up. The start key itself must survive the reset.
  path.SetStartKey(2);
  path.SetKeyIndex(4);
  path.SetTime(1.5f);
  path.Reset();
  EXPECT_EQ(path.KeyIndex(), 2);
  EXPECT_EQ(path.Time(), 0.0f);
  EXPECT_EQ(path.StartKey(), 2);
}

TEST(CameraPath, EffectTestKeepsAPlayingEffectAndForgetsAFinishedOne) {
  CameraPathEffects effects;
  CCameraPath path;
  EXPECT_FALSE(path.IsEffectPlaying(effects));
  EXPECT_EQ(effects.finishedQueries, 0);  // no effect, nothing to ask

  path.SetEffect(SomeEffect());
  EXPECT_TRUE(path.IsEffectPlaying(effects));
  EXPECT_EQ(path.Effect(), SomeEffect());

  effects.finished = true;
  EXPECT_FALSE(path.IsEffectPlaying(effects));
  EXPECT_EQ(path.Effect(), nullptr);
  effects.finished = false;
  EXPECT_FALSE(path.IsEffectPlaying(effects));  // forgotten, not asked again
  // The two queries are the one answered "playing" and the one answered "finished". The calls made
  // with no effect stored, before and after, add none.
  EXPECT_EQ(effects.finishedQueries, 2);
}

TEST(CameraPath, OneObjectForTheProcess) { EXPECT_EQ(&GetCameraPath(), &GetCameraPath()); }

}  // namespace
