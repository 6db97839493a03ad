// The map effect manager: its kind table, the loading and what fails it, the two pools with
// their ring scan and priorities, the effect option, the "SEFF" placements and the
// instances' life from request to free.
#include "game/map/stage/map_effect_manager.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <set>
#include <tuple>

#include "fixtures/effect/sprite_effect_files.h"
#include "fixtures/map/map_effect_data.h"
#include "tests/game/map/stage/map_effect_test_support.h"

namespace {

constexpr uint32_t kLayer0 = 1;

TEST(MapEffectKinds, TheTableGivesFilesPoolsClassesCountsAndBattleFlags) {
  const struct {
    int32_t id, file, transient, shared, battle;
    uint32_t count, priority;
  } cases[] = {
      {0, 16, 1, 0, 0, 4, 2},    {1, 17, 1, 0, 0, 16, 2},   {2, 18, 1, 0, 0, 2, 2},
      {4, 97, 1, 0, 0, 4, 1},    {13, 51, 0, 1, 1, 1, 0},   {24, 22, 1, 0, 0, 4, 2},
      {40, 38, 1, 1, 1, 4, 2},   {45, 62, 1, 1, 0, 4, 0},   {57, 86, 0, 0, 1, 4, 2},
      {115, 0, 1, 0, 1, 4, 2},   {194, 195, 1, 0, 0, 4, 2}, {291, 292, 1, 0, 0, 4, 2},
      {292, 295, 1, 0, 0, 4, 2}, {318, 321, 1, 0, 0, 4, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const S_MAP_EFFECT_KIND& k = MapEffectKind(c.id);
    EXPECT_EQ(k.fileId, c.file);
    EXPECT_EQ(k.transient, c.transient);
    EXPECT_EQ(k.usesSharedTextures, c.shared);
    EXPECT_EQ(k.battleFlag, c.battle);
    EXPECT_EQ(GetEffectBattleFlag(c.id), c.battle);
    EXPECT_EQ(k.ElementCount(), c.count);
    EXPECT_EQ(k.PriorityClass(), c.priority);
  }
  EXPECT_EQ(GetEffectBattleFlag(319), 0);
  EXPECT_EQ(GetEffectBattleFlag(-1), 0);
  // No file serves two kinds; 5, 293 and 294 serve none.
  std::set<int32_t> files;
  for (int32_t id = 0; id < kMapEffectKinds; ++id) files.insert(MapEffectKind(id).fileId);
  EXPECT_EQ(files.size(), size_t(kMapEffectKinds));
  for (int32_t unused : {5, 293, 294}) EXPECT_EQ(files.count(unused), 0u);
}

TEST_F(MapEffectTest, InitializeLoadsEveryKindButTheExcludedOnesAndWritesTheRunningSums) {
  Initialize();
  EXPECT_TRUE(effects_.IsInitialized());
  EXPECT_NE(effects_.GetEffectSystem(), nullptr);
  EXPECT_NE(effects_.EffectShader(), nullptr);
  EXPECT_EQ(effects_.LoadedKinds(), kMapEffectKinds - 19);
  for (int32_t id : {212, 224, 237, 239, 289, 291}) EXPECT_FALSE(effects_.IsKindLoaded(id));
  // Bits 0..15: the element counts of the lower ids (4, then 16, then 2).
  EXPECT_EQ(effects_.KindRecord(0).packed & 0xFFFF, 0u);
  EXPECT_EQ(effects_.KindRecord(1).packed & 0xFFFF, 4u);
  EXPECT_EQ(effects_.KindRecord(3).packed & 0xFFFF, 22u);
  EXPECT_EQ(effects_.KindRecord(1).ElementCount(), 16u);
  EXPECT_EQ(effects_.EffectCamera().fovY, 0.08726647f);
  EXPECT_EQ(effects_.EffectCamera().aspect, 320.0f / 240.0f);
  EXPECT_TRUE(effects_.IsBelowQuarterLoad());
  EXPECT_EQ(effects_.Initialize(), 0);  // once only
  effects_.Release();
  EXPECT_FALSE(effects_.IsInitialized());
  EXPECT_EQ(effects_.GetEffectSystem(), nullptr);
}

// The stage's depth values are read by the effects only where a loaded kind draws in a state
// that samples them (material kind 19 does).
TEST_F(MapEffectTest, TheEffectsReadTheSceneDepthOnlyWithAKindThatSamplesIt) {
  Initialize();
  EXPECT_FALSE(effects_.ReadsSceneDepth());
  effects_.Release();
  EXPECT_FALSE(effects_.ReadsSceneDepth());
  entries_[uint32_t(MapEffectKind(24).fileId)] = fixtures::SpriteEffectFile({.materialKind = 19});
  Initialize();
  EXPECT_TRUE(effects_.IsKindLoaded(24));
  EXPECT_TRUE(effects_.ReadsSceneDepth());
}

TEST_F(MapEffectTest, AKindWithoutItsFileNeverStartsAndOnlyTheShaderFailsInitialize) {
  missing_ = {uint32_t(MapEffectKind(24).fileId)};
  Initialize();
  EXPECT_FALSE(effects_.IsKindLoaded(24));
  EXPECT_EQ(effects_.LoadedKinds(), kMapEffectKinds - 20);
  CMapEffect* lost = effects_.Play(24, At(0, 0, 0), &key_, 0);
  CMapEffect* fine = effects_.Play(0, At(0, 0, 0), &key_, 0);
  ASSERT_NE(lost, nullptr);
  ASSERT_NE(fine, nullptr);
  effects_.Update(false, nullptr, 0.1f, kLayer0);
  EXPECT_TRUE(lost->IsWaiting());
  EXPECT_TRUE(fine->IsPlaying());
  effects_.Release();

  missing_ = {kMapEffectShaderFile};
  EXPECT_EQ(effects_.Initialize(), gfx9::E_FAIL);
  EXPECT_EQ(effects_.LoadedKinds(), kMapEffectKinds - 19);
  EXPECT_NE(effects_.Play(0, At(0, 0, 0), &key_, 0), nullptr);
}

TEST_F(MapEffectTest, TheNinetySeventhTransientPlayEvictsTheLastScannedInstanceOfItsClass) {
  Initialize();
  std::set<CMapEffect*> taken;
  for (int32_t i = 0; i < kTransientMapEffects; ++i)
    taken.insert(effects_.Play(0, At(0, 0, 0), &key_, 0));
  EXPECT_EQ(taken.size(), size_t(kTransientMapEffects));
  // The ring stands at 96, so the scan starts at slot 0 and its last busy slot is 95.
  CMapEffect* evicted = effects_.Play(1, At(0, 0, 0), &key_, 0);
  EXPECT_EQ(evicted, effects_.TransientInstance(95));
  EXPECT_EQ(evicted->GetId(), 1);
  EXPECT_EQ(Busy(true), kTransientMapEffects);
  // The ring went from 96 back to 0, so slot 95 is the last scanned again. Without a key the
  // effect runs but no instance is answered.
  EXPECT_EQ(effects_.Play(0, At(0, 0, 0), nullptr, 0), nullptr);
  EXPECT_EQ(effects_.TransientInstance(95)->GetId(), 0);
  EXPECT_EQ(Busy(true, 0), kTransientMapEffects);
}

TEST_F(MapEffectTest, AClassTwoRequestNeverEvictsClassZeroOrOneButClassZeroEvictsThem) {
  Initialize();
  for (int32_t i = 0; i < kTransientMapEffects; ++i)
    ASSERT_NE(effects_.Play(i % 2 == 0 ? 45 : 4, At(0, 0, 0), &key_, 0), nullptr);
  EXPECT_EQ(effects_.Play(0, At(0, 0, 0), &key_, 0), nullptr);
  EXPECT_EQ(Busy(true, 45) + Busy(true, 4), kTransientMapEffects);
  // Class 1 may take class 1's place only.
  CMapEffect* one = effects_.Play(19, At(0, 0, 0), &key_, 0);
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(Busy(true, 4), kTransientMapEffects / 2 - 1);
  EXPECT_NE(effects_.Play(46, At(0, 0, 0), &key_, 0), nullptr);
  // A held (reserved) instance is never taken.
  for (int32_t i = 0; i < kTransientMapEffects; ++i)
    effects_.SetHeld(effects_.TransientInstance(i), true);
  EXPECT_EQ(effects_.Play(45, At(0, 0, 0), &key_, 0), nullptr);
}

TEST_F(MapEffectTest, AFullPersistentPoolIgnoresTheRequest) {
  Initialize();
  for (int32_t i = 0; i < kPersistentMapEffects; ++i)
    ASSERT_NE(effects_.Play(54, At(0, 0, 0), &key_, 0), nullptr);
  EXPECT_EQ(effects_.Play(128, At(0, 0, 0), &key_, 0), nullptr);
  EXPECT_EQ(Busy(false), kPersistentMapEffects);
  // A freed slot is found again from the ring's place.
  CMapEffect* kept = effects_.PersistentInstance(7);
  kept->Discard(true);
  EXPECT_EQ(effects_.Play(128, At(0, 0, 0), &key_, 0), kept);
}

TEST_F(MapEffectTest, TheEffectOptionOffRefusesTheOptionalKindsOnly) {
  CreateRenderOptions()->effect = 0;
  Initialize();
  EXPECT_EQ(effects_.Play(30, At(0, 0, 0), &key_, 0), nullptr);
  EXPECT_NE(effects_.Play(24, At(0, 0, 0), &key_, 0), nullptr);
  EXPECT_NE(effects_.Play(45, At(0, 0, 0), &key_, 0), nullptr);
  EXPECT_EQ(Busy(true, 30), 0);
}

TEST_F(MapEffectTest, PlacementsAreBoundedByThePoolAndByTheBytesAndEndAtAnUnknownKind) {
  Initialize();
  const std::vector<uint8_t> large = fixtures::LargeSeffBlob();
  EXPECT_EQ(effects_.PlaceFromBlob(large.data(), large.size()), 1);
  EXPECT_EQ(Busy(false, 54), kMaxEffectPlacements);
  EXPECT_EQ(effects_.PersistentInstance(0)->GetKey(), &effects_);
  effects_.StopAll();
  for (int32_t i = 0; i < kPersistentMapEffects; ++i) effects_.PersistentInstance(i)->Discard(true);

  const struct {
    const char* name;
    std::vector<uint8_t> blob;
    int32_t answer, placed;
  } cases[] = {
      {"kinds 0 and 6", fixtures::DemoSeffBlob(), 1, 3},
      {"kind 7 ends it", fixtures::SeffBlob({{0}, {7}, {0}}), 0, 1},
      {"count past the bytes", fixtures::SeffBlob({{0}, {1}}, 600), 1, 2},
      {"negative count", fixtures::SeffBlob({{0}}, INT32_MIN), 1, 0},
      {"wrong magic", {'S', 'E', 'F', 'X', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(effects_.PlaceFromBlob(c.blob.data(), c.blob.size()), c.answer);
    EXPECT_EQ(Busy(false), c.placed);
    for (int32_t i = 0; i < kPersistentMapEffects; ++i)
      effects_.PersistentInstance(i)->Discard(true);
  }
  // The demo blob's kinds 0 and 6 are effects 54 and 57.
  const std::vector<uint8_t> demo = fixtures::DemoSeffBlob();
  effects_.PlaceFromBlob(demo.data(), demo.size());
  EXPECT_EQ(Busy(false, 54), 2);
  EXPECT_EQ(Busy(false, 57), 1);
}

TEST_F(MapEffectTest, APersistentPlacementIsInFullSwingWhenFirstCreated) {
  Initialize();
  CMapEffect* placed = effects_.PlayAt(54, {0, 0, 0, 1}, &key_, 0);
  CMapEffect* slow = effects_.PlayAt(57, {0, 0, 0, 1}, &key_, 0);
  CMapEffect* transient = effects_.PlayAt(0, {0, 0, 0, 1}, &key_, 0);
  effects_.Update(false, nullptr, 0.0f, kLayer0);
  // Ten (fifty for 57) steps of 0.1 s before the frame's own step of 0.
  for (const auto& [effect, seconds] :
       {std::tuple{placed, 1.0f}, {slow, 5.0f}, {transient, 0.0f}}) {
    ASSERT_NE(effect->Effect(), nullptr);
    EXPECT_NEAR(effect->Effect()->Container(0).Timing().elapsed, seconds, 1e-4f);
  }
}

TEST_F(MapEffectTest, AnInstanceGoesFromRequestedToRunningToFreeAndTheKeyGuardsItsTransform) {
  Initialize();
  effects_.SetThreaded(false);
  const uint32_t heapAtStart = effects_.GetEffectSystem()->WorkHeapUsed();
  CMapEffect* e = effects_.PlayOriented(0, {1, 2, 3, 1}, {0, 0, 0, 0}, &key_, 0);
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(e->IsWaiting());
  EXPECT_FALSE(e->IsFinished());
  EXPECT_EQ(e->GetPosition().x, 1.0f);
  effects_.Update(false, nullptr, 0.1f, kLayer0);
  ASSERT_TRUE(e->IsPlaying());
  e->SetPosition({4, 5, 6, 1}, nullptr);  // not the key
  EXPECT_EQ(e->GetPosition().x, 1.0f);
  e->SetPosition({4, 5, 6, 1}, &key_);
  EXPECT_EQ(e->Effect()->Container(0).LocalMatrix().m[3][1], 5.0f);
  // Stopped, it stops emitting, ends once nothing of it is alive and is freed by the update
  // after.
  CMapEffect::Stop(e, false);
  EXPECT_TRUE(e->Effect()->IsStopping());
  // Its fading particles bound it, and the container's duration bounds them.
  const int bound = int(fixtures::kMapEffectFileDuration / 0.1f) + 2;
  for (int i = 0; i < bound && !e->IsFinished(); ++i)
    effects_.Update(false, nullptr, 0.1f, kLayer0);
  EXPECT_TRUE(e->IsFinished());
  EXPECT_TRUE(effects_.Knows(e));
  effects_.Update(false, nullptr, 0.1f, kLayer0);
  EXPECT_TRUE(e->IsFree());
  EXPECT_FALSE(effects_.Knows(e));
  // Its particle pools went back to the work heap.
  EXPECT_EQ(effects_.GetEffectSystem()->WorkHeapUsed(), heapAtStart);
  CMapEffect::Stop(nullptr, true);
}

TEST_F(MapEffectTest, StopAllFreesTransientsAndKeepsPersistentOnesRequested) {
  Initialize();
  CMapEffect* t = effects_.PlayAt(0, {0, 0, 0, 1}, &key_, 0);
  CMapEffect* p = effects_.PlayAt(54, {0, 0, 0, 1}, &key_, 0);
  effects_.Update(false, nullptr, 0.1f, kLayer0);
  ASSERT_TRUE(p->IsPlaying());
  effects_.StopAll();
  EXPECT_TRUE(t->IsFree());
  EXPECT_TRUE(p->IsWaiting());
  effects_.Update(false, nullptr, 0.1f, kLayer0);
  EXPECT_TRUE(p->IsPlaying());
  // StopAllOfKind lets the kind's running effects end naturally.
  effects_.StopAllOfKind(54);
  EXPECT_TRUE(p->Effect()->IsStopping());
  // The ambient switch drops the placements' effects.
  effects_.DisableAmbientEffects();
  effects_.Update(false, nullptr, 0.1f, kLayer0);
  EXPECT_EQ(p->Effect(), nullptr);
}

}  // namespace
