/*
 * Tests two cooperating classes: a list that starts, holds, sweeps and stops map effects, and a
 * slot manager that uses it for craters and for effects bound to a base. Both reach the world
 * through interfaces, and the fakes here record each call and let a test change the state that the
 * next update reads. Handles are addresses of fake objects cast to the engine's pointer types, so
 * they are only passed around and cast back. The list must be initialised before the manager that
 * uses it and is released after it.
 */
#include "game/units/presentation/effect_handle_list.h"
#include "game/units/presentation/effect_slot_manager.h"

#include "engine/core/memory_allocator.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

namespace {

using battle_math::IntVec;

// An effect the fake player started.
struct FakeEffect {
  std::int32_t id = 0;
  Matrix44 transform{};
  bool held = false;
  bool playing = true;
  bool finished = false;
  bool owned = false;
  bool alive = true;
  // A count rather than a flag, so that a second stop of the same effect shows up.
  int stops = 0;
  int ownerReleases = 0;
};

class FakeEffectPlayer final : public IMapEffectPlayer {
 public:
  CMapEffect* Play(std::int32_t id, const Matrix44& transform, const void*, std::int32_t) override {
    // Leaves before anything is recorded, so a refused call adds no effect.
    if (refuse) return nullptr;
    effects.push_back({});
    effects.back().id = id;
    effects.back().transform = transform;
    return reinterpret_cast<CMapEffect*>(&effects.back());
  }
  bool Knows(const CMapEffect* e) override { return Of(e)->alive; }
  bool IsPlaying(const CMapEffect* e) override { return Of(e)->playing; }
  bool IsFinished(const CMapEffect* e) override { return Of(e)->finished; }
  bool HasOwner(const CMapEffect* e) override { return Of(e)->owned; }
  bool IsHeld(const CMapEffect* e) override { return Of(e)->held; }
  void SetHeld(CMapEffect* e, bool held) override { Of(e)->held = held; }
  // The record is marked and kept, so tests can still look at an effect after it was stopped.
  void Stop(CMapEffect* e) override {
    ++Of(e)->stops;
    Of(e)->playing = false;
  }
  void ReleaseThroughOwner(CMapEffect* e) override { ++Of(e)->ownerReleases; }
  // 200 map units are one world unit and the height is fixed at 1: the point (400, 600) becomes
  // (2, 1, 3).
  Vector4 MapPointToWorld(IntVec p) override {
    return {static_cast<float>(p.x) / 200.0f, 1.0f, static_cast<float>(p.y) / 200.0f, 1.0f};
  }

  static FakeEffect* Of(const CMapEffect* e) {
    return reinterpret_cast<FakeEffect*>(const_cast<CMapEffect*>(e));
  }
  // Leaves out effects that were stopped. A finished one still counts until somebody stops it,
  // since the finished flag is not read here.
  int Running(std::int32_t id) const {
    int n = 0;
    for (const FakeEffect& e : effects) n += e.id == id && e.playing && e.stops == 0 ? 1 : 0;
    return n;
  }

  std::deque<FakeEffect> effects;  // stable addresses
  bool refuse = false;
};

struct FakeSound {
  std::int32_t id = 0;
  bool playing = true;
  bool finished = false;
};

class FakeSounds final : public ISlotSoundEmitters {
 public:
  CSoundEmitter* StartLoop(std::int32_t soundId, const Vector4&) override {
    sounds.push_back({soundId});
    return reinterpret_cast<CSoundEmitter*>(&sounds.back());
  }
  bool IsPlaying(const CSoundEmitter* s) override { return Of(s)->playing; }
  void Finish(CSoundEmitter* s) override { Of(s)->finished = true; }
  // Valid only for handles that StartLoop returned, because they are really FakeSound addresses.
  static FakeSound* Of(const CSoundEmitter* s) {
    return reinterpret_cast<FakeSound*>(const_cast<CSoundEmitter*>(s));
  }
  int Looping() const {
    int n = 0;
    for (const FakeSound& s : sounds) n += s.finished ? 0 : 1;
    return n;
  }
  // A deque keeps the addresses of its elements when more are appended; the handles given out
  // depend on that.
  std::deque<FakeSound> sounds;
};

struct FakeBase {
  bool active = true;
  std::int32_t durability = 0;
  std::uint32_t state = 0;
  bool shown = true;
  IntVec point{10000, 20000};
  // 5000 map units from the base point along +y, which gives the base a heading for its corner
  // effects.
  IntVec vertex{10000, 25000};
};

class FakeBases final : public IEffectSlotBases {
 public:
  bool IsActive(const CKyoten* b) override { return Of(b)->active; }
  std::int32_t Durability(const CKyoten* b) override { return Of(b)->durability; }
  std::uint32_t StateFlags(const CKyoten* b) override { return Of(b)->state; }
  bool IsShownOnMap(const CKyoten* b) override { return Of(b)->shown; }
  IntVec MapPointOf(const CKyoten* b) override { return Of(b)->point; }
  Vector4 WorldPositionOf(const CKyoten*) override { return {1, 2, 3, 1}; }
  bool NetworkVertexPointOf(const CKyoten* b, IntVec* p) override {
    *p = Of(b)->vertex;
    return true;
  }
  static const FakeBase* Of(const CKyoten* b) { return reinterpret_cast<const FakeBase*>(b); }
  // The handle is the address of the test's own object, so the object must live as long as a slot
  // refers to it.
  static const CKyoten* Handle(const FakeBase& b) { return reinterpret_cast<const CKyoten*>(&b); }
};

class EffectSlotsTest : public ::testing::Test {
 protected:
  EffectSlotsTest() : block_(new std::uint8_t[kArea]) {
    EXPECT_TRUE(allocator_.Initialize(block_.get(), kArea, 4, 4, 16));
  }
  void SetUp() override {
    ASSERT_EQ(list_.Init(&allocator_, &player_), 1);
    ASSERT_EQ(slots_.Init(&allocator_, &list_, &sounds_, &bases_), 1);
  }
  // Reverse order of SetUp: the manager lets go of its effects while the list it plays them
  // through still exists.
  void TearDown() override {
    slots_.Release();
    list_.Release();
    EXPECT_EQ(allocator_.GetUsedSize(), 0u);
  }
  Matrix44 Identity() {
    Matrix44 m{};
    MatrixScaling(&m, {1, 1, 1, 1});
    return m;
  }

  static constexpr std::size_t kArea = 1 << 18;
  std::unique_ptr<std::uint8_t[]> block_;
  obgl::CMemoryAllocator allocator_;
  FakeEffectPlayer player_;
  FakeSounds sounds_;
  FakeBases bases_;
  CEffectHandleList list_;
  CEffectSlotManager slots_;
};

TEST_F(EffectSlotsTest, HeldEffectsStayUntilStoppedAndFireAndForgetOnesAreSwept) {
  CMapEffect* held = list_.PlayEffect(5, Identity(), false, 0);
  CMapEffect* loose = list_.PlayEffect(6, Identity(), true, 0);
  ASSERT_NE(held, nullptr);
  EXPECT_TRUE(FakeEffectPlayer::Of(held)->held);
  EXPECT_FALSE(FakeEffectPlayer::Of(loose)->held);
  // Neither effect plays any more, so the sweep's choice rests on how they were started: the third
  // argument true makes an effect loose, false makes it held.
  FakeEffectPlayer::Of(held)->playing = false;
  FakeEffectPlayer::Of(loose)->playing = false;
  list_.SweepEffects();
  EXPECT_TRUE(list_.Contains(held));
  EXPECT_FALSE(list_.Contains(loose));
  list_.StopEffect(held, false, false);
  EXPECT_FALSE(list_.Contains(held));
  EXPECT_FALSE(FakeEffectPlayer::Of(held)->held);
  EXPECT_EQ(FakeEffectPlayer::Of(held)->stops, 1);
  // Not listed: left alone. Owned and asked through the owner: the owner releases it.
  list_.StopEffect(held, false, false);
  EXPECT_EQ(FakeEffectPlayer::Of(held)->stops, 1);
  CMapEffect* owned = list_.PlayEffect(7, Identity(), false, 0);
  FakeEffectPlayer::Of(owned)->owned = true;
  list_.StopEffect(owned, false, true);
  EXPECT_EQ(FakeEffectPlayer::Of(owned)->ownerReleases, 1);
  EXPECT_EQ(FakeEffectPlayer::Of(owned)->stops, 0);
  // A gone effect is not stopped unless the alive test is skipped.
  CMapEffect* gone = list_.PlayEffect(8, Identity(), false, 0);
  FakeEffectPlayer::Of(gone)->alive = false;
  // The player no longer knows this effect, so it is dropped from the list without a Stop call.
  list_.StopEffect(gone, false, false);
  EXPECT_EQ(FakeEffectPlayer::Of(gone)->stops, 0);
  EXPECT_FALSE(list_.Contains(gone));
}

TEST_F(EffectSlotsTest, AFullListEvictsTheOldestLooseEffectOrRefuses) {
  // 95 held effects and one loose one fill the list to its 96 entries. The next start evicts the
  // loose one, which leaves only held effects, so the start after that must fail.
  for (int i = 0; i < 95; ++i) ASSERT_NE(list_.PlayEffect(1, Identity(), false, 0), nullptr);
  CMapEffect* loose = list_.PlayEffect(2, Identity(), true, 0);
  EXPECT_EQ(list_.Count(), 96u);
  CMapEffect* next = list_.PlayEffect(3, Identity(), false, 0);
  ASSERT_NE(next, nullptr);
  EXPECT_FALSE(list_.Contains(loose));
  EXPECT_EQ(FakeEffectPlayer::Of(loose)->stops, 1);
  const std::size_t started = player_.effects.size();
  EXPECT_EQ(list_.PlayEffect(4, Identity(), false, 0), nullptr);
  // The refusal comes before the player is asked, so no effect is started that the list could not
  // keep track of.
  EXPECT_EQ(player_.effects.size(), started);
  // Release clears the held flag of every listed effect.
  list_.Release();
  EXPECT_FALSE(FakeEffectPlayer::Of(next)->held);
  // Initialised again so that TearDown finds the list in the state it expects.
  ASSERT_EQ(list_.Init(&allocator_, &player_), 1);
}

TEST_F(EffectSlotsTest, ScaledPointAndOrientedEffectsCarryTheirTransforms) {
  CMapEffect* scaled = list_.PlayEffectScaled(9, {1, 2, 3, 1}, 2.0f, true, 0);
  const Matrix44& s = FakeEffectPlayer::Of(scaled)->transform;
  // The scale is on the diagonal and the position in the last row, with the corner element left at
  // 1.
  EXPECT_EQ(s.m[0][0], 2.0f);
  EXPECT_EQ(s.m[3][2], 3.0f);
  EXPECT_EQ(s.m[3][3], 1.0f);
  CMapEffect* at = list_.PlayEffectAtPoint(9, {400, 600}, true, 0);
  EXPECT_EQ(FakeEffectPlayer::Of(at)->transform.m[3][0], 2.0f);
  EXPECT_EQ(FakeEffectPlayer::Of(at)->transform.m[1][1], 1.0f);
  // The direction has length 5, yet the matrix entry below is 1, so the direction must be
  // normalised before use.
  CMapEffect* oriented = list_.PlayEffectOriented(9, {400, 600}, {0, 5}, true, 0);
  const Matrix44& o = FakeEffectPlayer::Of(oriented)->transform;
  EXPECT_NEAR(o.m[2][2], 1.0f, 1e-6f);  // local +Z along the direction
  EXPECT_EQ(o.m[3][2], 3.0f);
  player_.refuse = true;
  EXPECT_EQ(list_.PlayEffect(9, Identity(), false, 0), nullptr);
}

TEST_F(EffectSlotsTest, CratersKeepTheirDistanceAndTheNinthReplacesTheOldest) {
  slots_.AddCrater({0, 0, 0, 1});
  // 9.9 units from the first crater is refused, while the 20 unit spacing used below is accepted.
  slots_.AddCrater({9.9f, 0, 0, 1});  // too close: ignored
  EXPECT_EQ(slots_.LiveSlots(), 1u);
  EXPECT_EQ(player_.Running(kCraterEffect), 1);
  for (int i = 1; i < 8; ++i) slots_.AddCrater({20.0f * i, 0, 0, 1});
  EXPECT_EQ(slots_.LiveSlots(), 8u);
  // Far from the others, so the distance rule does not stop it; with all eight slots taken, the
  // crater at the origin has to go.
  slots_.AddCrater({0, 0, 500, 1});
  EXPECT_EQ(slots_.LiveSlots(), 8u);
  EXPECT_EQ(player_.Running(kCraterEffect), 8);
  EXPECT_EQ(player_.effects.front().stops, 1);  // the first crater went
  // A finished crater effect is started again by the update.
  player_.effects[3].finished = true;
  slots_.Update();
  // Still 8 because the finished effect was stopped, which takes it out of the count, and a new
  // one took its place. Had it only been restarted beside the old one, the count would be 9.
  EXPECT_EQ(player_.Running(kCraterEffect), 8);
  slots_.ClearPlacedSlots();
  EXPECT_EQ(slots_.LiveSlots(), 0u);
  EXPECT_EQ(player_.Running(kCraterEffect), 0);
}

TEST_F(EffectSlotsTest, BaseSlotsFollowTheirBaseAndEndWithIt) {
  FakeBase burning;
  // State 8 with durability 0 is what keeps the base effect going, and state 2 does so for the
  // corner effect.
  burning.state = 8;
  FakeBase besieged;
  besieged.state = 2;
  slots_.AttachBaseEffect(FakeBases::Handle(burning));
  slots_.AttachBaseEffect(FakeBases::Handle(burning));  // already served
  slots_.AttachBaseCornerEffect(FakeBases::Handle(besieged));
  EXPECT_EQ(slots_.LiveSlots(), 2u);
  EXPECT_EQ(player_.Running(kBaseEffect), 1);
  EXPECT_EQ(player_.Running(kBaseCornerMainEffect), 1);
  EXPECT_EQ(player_.Running(kBaseCornerEffect), 4);
  EXPECT_EQ(sounds_.Looping(), 2);
  // The corners turn with the heading toward the vertex (+y): (-768, -768) -> (768, -768).
  bool found = false;
  for (const FakeEffect& e : player_.effects) {
    // Exact comparison works because the fake converts whole map coordinates with the same
    // division; a corner off by one map unit would not match.
    if (e.id == kBaseCornerEffect && e.transform.m[3][0] == (10000 + 768) / 200.0f &&
        e.transform.m[3][2] == (20000 - 768) / 200.0f) {
      found = true;
    }
  }
  EXPECT_TRUE(found);
  // Hidden: effects and sound stop, the slot stays.
  burning.shown = false;
  // Visibility is read from the base at each update, so the change takes effect here and not when
  // the flag is set.
  slots_.Update();
  EXPECT_EQ(player_.Running(kBaseEffect), 0);
  EXPECT_EQ(slots_.LiveSlots(), 2u);
  burning.shown = true;
  slots_.Update();
  EXPECT_EQ(player_.Running(kBaseEffect), 1);
  // No longer valid: the next update releases the slot with its effects and sound.
  burning.durability = 5;
  besieged.state = 0;
  slots_.Update();
  EXPECT_EQ(slots_.LiveSlots(), 0u);
  EXPECT_EQ(player_.Running(kBaseEffect), 0);
  EXPECT_EQ(player_.Running(kBaseCornerEffect), 0);
  EXPECT_EQ(sounds_.Looping(), 0);
}

}  // namespace
