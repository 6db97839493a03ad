// The effect slot table: the rotating search for a free record and its end when all 256 are
// in use, the lookup by subject in table order, and the per-frame ageing (a life used up
// exactly, no expiry, the far zoom, an effect that finished by itself).
#include "game/map/stage/map_effect_slot_table.h"

#include <gtest/gtest.h>

#include <array>

#include "tests/game/map/stage/map_effect_test_support.h"

namespace {

class EffectSlotTableTest : public MapEffectTest {
 protected:
  void SetUp() override {
    MapEffectTest::SetUp();
    if (HasFatalFailure()) return;
    Initialize();
  }
  // A started effect of kind 0, stepped once so the engine's effect exists.
  CMapEffect* Started() {
    CMapEffect* effect = effects_.Play(0, At(0, 0, 0), &key_, 0);
    // A whole frame: once drawn the effect is no longer held by its display list.
    effects_.Update(false, nullptr, 0.1f, 1);
    effects_.Submit(nullptr, 1);
    effects_.Draw(1);
    return effect;
  }
  CMapEffectSlotTable table_;
};

TEST_F(EffectSlotTableTest, TheSearchRotatesWrapsAndEndsWhenEveryRecordIsInUse) {
  CMapEffect* effect = effects_.Play(0, At(0, 0, 0), &key_, 0);
  ASSERT_NE(effect, nullptr);
  for (std::int32_t i = 0; i < kMapEffectSlots; ++i) {
    MapEffectSlot* slot = table_.AllocEffectSlot();
    ASSERT_EQ(slot, &table_.Slot(i));
    slot->effect = effect;
  }
  EXPECT_EQ(table_.NextFree(), 0);
  EXPECT_EQ(table_.AllocEffectSlot(), nullptr);
  // Record 7 freed: the search from 0 finds it and moves on to 8.
  table_.Slot(7).Free();
  EXPECT_EQ(table_.AllocEffectSlot(), &table_.Slot(7));
  EXPECT_EQ(table_.NextFree(), 8);
  const MapEffectSlot& freed = table_.Slot(7);
  EXPECT_EQ(freed.effectId, kFreeMapEffect);
  EXPECT_EQ(freed.subjectKind, EffectSubjectKind::kNone);
  EXPECT_EQ(freed.effectKind, -1);
}

TEST_F(EffectSlotTableTest, TheLookupAnswersTheFirstRecordInUseOfThatSubjectKindAndEffectKind) {
  int a = 0, b = 0;
  CMapEffect* effect = effects_.Play(0, At(0, 0, 0), &key_, 0);
  struct Fill {
    std::int32_t index;
    const void* subject;
    EffectSubjectKind kind;
    std::int32_t effectKind;
    bool inUse;
  };
  for (const Fill& f : std::array<Fill, 4>{{{3, &a, EffectSubjectKind::kBase, 1, false},
                                            {5, &a, EffectSubjectKind::kBase, 1, true},
                                            {9, &a, EffectSubjectKind::kBase, 1, true},
                                            {11, &b, EffectSubjectKind::kFacility, 2, true}}}) {
    MapEffectSlot& slot = table_.Slot(f.index);
    slot.subject = f.subject;
    slot.subjectKind = f.kind;
    slot.effectKind = f.effectKind;
    slot.effect = f.inUse ? effect : nullptr;
  }
  EXPECT_EQ(table_.FindEffectSlot(&a, EffectSubjectKind::kBase, 1), &table_.Slot(5));
  EXPECT_EQ(table_.FindEffectSlot(&a, EffectSubjectKind::kBase, 2), nullptr);
  EXPECT_EQ(table_.FindEffectSlot(&a, EffectSubjectKind::kFacility, 1), nullptr);
  EXPECT_EQ(table_.FindEffectSlot(&b, EffectSubjectKind::kFacility, 2), &table_.Slot(11));
}

TEST_F(EffectSlotTableTest, AgeingStopsALifeUsedUpExactlyAndEverythingAtTheFarZoom) {
  struct Case {
    const char* what;
    float life;
    float seconds;
    bool near;
    bool stays;
    float left;
  };
  const std::array<Case, 5> cases = {{
      {"life left", 0.5f, 0.25f, true, true, 0.25f},
      {"used up exactly", 0.25f, 0.25f, true, false, 0.0f},
      {"overrun", 0.1f, 0.25f, true, false, 0.0f},
      {"no expiry", kNoEffectExpiry, 0.25f, true, true, kNoEffectExpiry},
      {"no expiry at the far zoom", kNoEffectExpiry, 0.25f, false, false, 0.0f},
  }};
  for (const Case& c : cases) {
    CMapEffect* effect = Started();
    ASSERT_NE(effect, nullptr);
    ASSERT_NE(effect->Effect(), nullptr) << c.what;
    MapEffectSlot* slot = table_.AllocEffectSlot();
    slot->effect = effect;
    slot->life = c.life;
    table_.UpdateEffectSlots(c.seconds, c.near);
    EXPECT_EQ(slot->InUse(), c.stays) << c.what;
    EXPECT_EQ(slot->life, c.left) << c.what;
    // A stop is immediate: the engine's effect is done at once.
    EXPECT_EQ(effect->Effect()->IsDone(), !c.stays) << c.what;
    table_.ReleaseAllSlots();
    effects_.StopAll();
  }
}

TEST_F(EffectSlotTableTest, ARecordWhoseEffectFinishedIsFreedWithoutAStop) {
  CMapEffect* effect = Started();
  ASSERT_NE(effect->Effect(), nullptr);
  effect->Effect()->Kill();
  ASSERT_TRUE(effect->IsFinished());
  MapEffectSlot* slot = table_.AllocEffectSlot();
  slot->effect = effect;
  slot->life = 5.0f;
  table_.UpdateEffectSlots(0.1f, false);
  EXPECT_FALSE(slot->InUse());
  EXPECT_FALSE(effect->Effect()->IsStopping()) << "never told to stop";
}

TEST_F(EffectSlotTableTest, StoppingByIdLetsTheEffectsEndAndFreesOnlyThoseRecords) {
  CMapEffect* a = Started();
  CMapEffect* b = Started();
  MapEffectSlot* first = table_.AllocEffectSlot();
  first->effect = a;
  first->effectId = 103;
  MapEffectSlot* second = table_.AllocEffectSlot();
  second->effect = b;
  second->effectId = 105;
  table_.StopEffectsWithId(kFreeMapEffect);
  EXPECT_EQ(table_.InUseCount(), 2);
  table_.StopEffectsWithId(103);
  EXPECT_FALSE(first->InUse());
  EXPECT_TRUE(second->InUse());
  EXPECT_TRUE(a->Effect()->IsStopping());
  EXPECT_FALSE(a->Effect()->ContainerEnded(0)) << "not killed: it ends by itself";
  table_.ReleaseAllSlots();
  EXPECT_EQ(table_.InUseCount(), 0);
  EXPECT_EQ(table_.NextFree(), 0);
}

}  // namespace
