// The positional sound emitters: rate limit and crowd refusals, waiting for a channel,
// looping restarts, one-shots, listener-bound sounds and finishing with a fade.
#include "game/units/presentation/sound_emitter_manager.h"

#include "engine/core/memory_allocator.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <utility>
#include <vector>

namespace {

// The manager reads the time through a plain function, so the value it returns lives in a global.
// SetUp puts it back to 10,000, so no test inherits time from another.
std::uint64_t gEmitterTestNowMs = 0;
std::uint64_t EmitterTestClock() { return gEmitterTestNowMs; }

// The sound manager's sound-effect channels as the emitters see them.
class FakeEmitterChannels final : public ISoundEmitterChannels {
 public:
  // One channel as last started. starts survives a restart while the other members are replaced,
  // so a test can tell a restarted sound from one that never stopped.
  struct Channel {
    bool playing = false;
    std::int32_t soundId = -1;
    Vector4 position{};
    bool looping = false;
    int starts = 0;
  };

  // A refused play returns before the channel is touched, so its sound, position and start count
  // stay as they were. The channel is not range checked here and must lie in 0..59.
  bool PlayOnChannel(std::int32_t channel, std::int32_t soundId, const Vector4& position,
                     bool looping) override {
    if (refusePlay) return false;
    Channel& c = channels[static_cast<std::size_t>(channel)];
    // The braces build the whole new value, reading the old starts, before the assignment replaces
    // the channel.
    c = {true, soundId, position, looping, c.starts + 1};
    return true;
  }
  // An emitter that holds no channel has channel -1. The sign test comes first because the cast
  // would turn -1 into a huge index.
  bool IsChannelPlaying(std::int32_t channel) override {
    return channel >= 0 && channels[static_cast<std::size_t>(channel)].playing;
  }
  void SetChannelPosition(std::int32_t channel, const Vector4& position) override {
    channels[static_cast<std::size_t>(channel)].position = position;
  }
  // Each stop is noted with its fade even if the channel was already silent, so a test can check
  // that no fading stop was asked for at all.
  void StopChannel(std::int32_t channel, std::int32_t fadeMs) override {
    stops.emplace_back(channel, fadeMs);
    channels[static_cast<std::size_t>(channel)].playing = false;
  }
  Vector4 ListenerPosition() override { return listener; }
  // Audibility depends on x alone, and a position exactly at the limit is inaudible. The default
  // of 1.0e9 lets the tests ignore it until they lower it.
  bool IsPositionAudible(const Vector4& position) override { return position.x < audibleBelowX; }

  // Stops that faded (the emitters' finishing stops), by channel.
  std::vector<std::int32_t> FadedStops() const {
    std::vector<std::int32_t> out;
    for (const auto& [channel, fade] : stops) {
      // The match is on the exact finishing fade, so stops with another fade are left out of the
      // result.
      if (fade == CSoundEmitterManager::kFinishFadeMs) out.push_back(channel);
    }
    return out;
  }

  // The emitters take channels from 8 upwards, so the array must hold at least 8 + kChannelCount
  // entries. The fake indexes it without a check.
  std::array<Channel, 60> channels{};
  std::vector<std::pair<std::int32_t, std::int32_t>> stops;
  Vector4 listener{5.0f, 6.0f, 7.0f, 1.0f};
  float audibleBelowX = 1.0e9f;
  bool refusePlay = false;
};

Vector4 EmitterAt(float x, float z = 0.0f) { return {x, 0.0f, z, 1.0f}; }

// Each test gets a manager with its own memory block, a clock moved by hand and fake channels.
// Starting a sound acts on a channel at once, while endings, restarts and waiting emitters are
// worked off in Update, so the tests step Update before they look at those.
class SoundEmitterManagerTest : public ::testing::Test {
 protected:
  static constexpr std::size_t kBytes = 256 * 1024;

  void SetUp() override {
    block_ = std::make_unique<std::uint8_t[]>(kBytes);
    ASSERT_TRUE(allocator_.Initialize(block_.get(), kBytes, 4, 4, 16));
    // 10,000 is a multiple of 200, so every test begins at the start of a rate limit window:
    // 10,150 is still inside it and 10,200 opens the next.
    gEmitterTestNowMs = 10'000;
    manager_.SetClock(&EmitterTestClock);
    manager_.SetChannels(&channels_);
    // Init takes its storage from the allocator, so the allocator has to be initialised first.
    ASSERT_EQ(manager_.Init(&allocator_), 1);
  }
  // Release must give back everything Init took, which the used size of 0 proves for every test.
  // Clear comes after that check, while the block still exists.
  void TearDown() override {
    manager_.Release();
    EXPECT_EQ(allocator_.GetUsedSize(), 0u);
    allocator_.Clear();
  }

  // Members are destroyed in reverse order, so the manager goes before the channels and the
  // allocator it points to, and the block goes last.
  std::unique_ptr<std::uint8_t[]> block_;
  obgl::CMemoryAllocator allocator_;
  FakeEmitterChannels channels_;
  CSoundEmitterManager manager_;
};

TEST_F(SoundEmitterManagerTest, AStartTakesTheFirstFreeChannelFromEight) {
  CSoundEmitter* a = manager_.PlaySoundAt(300, EmitterAt(1.0f), false, false);
  CSoundEmitter* b = manager_.PlaySoundAt(301, EmitterAt(2.0f), true, true);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->channel, 8);
  EXPECT_EQ(b->channel, 9);
  // The flags are compared whole, so this also shows that a fresh start is neither waiting nor
  // finished, and not yet marked as seen because no Update has run.
  EXPECT_EQ(a->flags, kEmitterPlaying | kEmitterPositional);
  EXPECT_EQ(b->flags, kEmitterPlaying | kEmitterPositional | kEmitterLooping | kEmitterOneShot);
  EXPECT_EQ(channels_.channels[8].soundId, 300);
  EXPECT_FALSE(channels_.channels[8].looping);
  EXPECT_TRUE(channels_.channels[9].looping);
  EXPECT_EQ(channels_.channels[9].position.x, 2.0f);
  EXPECT_EQ(manager_.ChannelsInUse(), 2u);
}

TEST_F(SoundEmitterManagerTest, AListedSoundStartsOncePerWindowAndAnUnlistedOneAlways) {
  EXPECT_NE(manager_.PlaySoundAt(124, EmitterAt(0.0f), false, false), nullptr);
  gEmitterTestNowMs += 150;  // same 200 ms window (10,000..10,199)
  // The position is 500 away from the first start, so the refusal comes from the time window and
  // not from closeness. The listener start below shares the same limit for this sound.
  EXPECT_EQ(manager_.PlaySoundAt(124, EmitterAt(500.0f), false, false), nullptr);
  EXPECT_EQ(manager_.PlaySoundAtListener(124, false, false), nullptr);
  gEmitterTestNowMs += 50;  // next window
  EXPECT_NE(manager_.PlaySoundAt(124, EmitterAt(0.0f), false, false), nullptr);
  // Not in the table (68, 79, 138, 147, 149, 150, 202): never limited.
  for (std::int32_t id : {68, 79, 138, 147, 149, 150, 202}) {
    EXPECT_NE(manager_.PlaySoundAt(id, EmitterAt(0.0f), false, false), nullptr) << id;
    EXPECT_NE(manager_.PlaySoundAt(id, EmitterAt(0.0f), false, false), nullptr) << id;
  }
  // The table's ends and a few inside it.
  for (std::int32_t id : {67, 69, 78, 80, 85, 94, 123, 137, 139, 146, 148, 151, 201}) {
    // IsRateLimited is not a pure query: the first call answers false and uses up the window for
    // that sound, so the second call at the same time answers true.
    EXPECT_FALSE(manager_.IsRateLimited(id)) << id;
    EXPECT_TRUE(manager_.IsRateLimited(id)) << id;
  }
}

TEST_F(SoundEmitterManagerTest, AThirdCrowdSoundCloseToTwoPlayingOnesIsRefused) {
  // Each sound is started at the same places while the earlier ones still play, and its first
  // start is accepted each time, so a crowd is counted per sound. The 200 ms steps keep the rate
  // limit out of the result.
  for (std::int32_t id : {67, 90, 140, 144}) {
    gEmitterTestNowMs += 200;
    ASSERT_NE(manager_.PlaySoundAt(id, EmitterAt(0.0f), false, false), nullptr) << id;
    gEmitterTestNowMs += 200;
    ASSERT_NE(manager_.PlaySoundAt(id, EmitterAt(10.0f), false, false), nullptr) << id;
    gEmitterTestNowMs += 200;
    // This point is about 56.6 from the first sound and 50 from the second, both under the limit
    // of 80.
    EXPECT_EQ(manager_.PlaySoundAt(id, EmitterAt(40.0f, 40.0f), false, false), nullptr) << id;
    // At x 89 the distances are 89 and 79, so one of the two playing sounds is near and the start
    // is accepted.
    gEmitterTestNowMs += 200;
    // 80 or more from one of them: only one close by.
    EXPECT_NE(manager_.PlaySoundAt(id, EmitterAt(89.0f), false, false), nullptr) << id;
  }
  // Any other sound may crowd.
  for (int i = 0; i < 4; ++i)
    EXPECT_NE(manager_.PlaySoundAt(68, EmitterAt(0.0f), false, false), nullptr);
}

TEST_F(SoundEmitterManagerTest, TheListenerSoundIgnoresCrowdsAndFollowsTheListener) {
  // All three start at the listener's position, where PlaySoundAt would refuse the third.
  for (int i = 0; i < 3; ++i) {
    gEmitterTestNowMs += 200;
    EXPECT_NE(manager_.PlaySoundAtListener(67, false, false), nullptr);
  }
  CSoundEmitter* e = manager_.PlaySoundAtListener(500, false, false);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->flags & kEmitterPositional, 0u);
  EXPECT_EQ(e->position.x, 5.0f);
  channels_.listener = {50.0f, 60.0f, 70.0f, 1.0f};
  manager_.MoveEmitter(e, EmitterAt(1.0f));  // not positional: stays
  EXPECT_EQ(e->position.x, 5.0f);
  // Update passes the listener's current position to the channel, so the channel reads z 70
  // although the emitter was started at z 7.
  manager_.Update(16);
  EXPECT_EQ(channels_.channels[static_cast<std::size_t>(e->channel)].position.z, 70.0f);
}

TEST_F(SoundEmitterManagerTest, MoveEmitterMovesAPlayingPositionalSoundAndItsChannel) {
  CSoundEmitter* e = manager_.PlaySoundAt(300, EmitterAt(1.0f), true, false);
  ASSERT_NE(e, nullptr);
  manager_.MoveEmitter(e, EmitterAt(33.0f));
  EXPECT_EQ(e->position.x, 33.0f);
  // No Update runs in between: MoveEmitter passes the new position to the channel itself.
  EXPECT_EQ(channels_.channels[8].position.x, 33.0f);
  // A null emitter must be accepted and do nothing. There is no expectation, as reaching the end
  // of the test is the check.
  manager_.MoveEmitter(nullptr, EmitterAt(1.0f));
}

TEST_F(SoundEmitterManagerTest, TheFiftyThirdEmitterWaitsAndTakesTheFirstChannelThatFrees) {
  std::vector<CSoundEmitter*> playing;
  // The sounds loop, so no channel frees itself and the next start has to wait.
  for (int i = 0; i < CSoundEmitterManager::kChannelCount; ++i) {
    playing.push_back(manager_.PlaySoundAt(300, EmitterAt(0.0f), true, false));
    ASSERT_NE(playing.back(), nullptr);
    EXPECT_EQ(playing.back()->channel, 8 + i);
  }
  CSoundEmitter* waiting = manager_.PlaySoundAt(301, EmitterAt(0.0f), false, false);
  ASSERT_NE(waiting, nullptr);
  // A start without a free channel still returns an emitter. It is marked waiting instead of
  // playing and holds channel -1.
  EXPECT_EQ(waiting->flags, kEmitterWaiting | kEmitterPositional);
  EXPECT_EQ(waiting->channel, -1);
  manager_.Update(16);
  EXPECT_EQ(waiting->flags & kEmitterPlaying, 0u);
  manager_.Finish(playing[20]);  // channel 28
  manager_.Update(16);
  // Freed at the end of this update; the waiting emitter starts on the next one.
  EXPECT_EQ(waiting->flags & kEmitterPlaying, 0u);
  manager_.Update(16);
  EXPECT_TRUE(manager_.IsPlaying(waiting));
  EXPECT_EQ(waiting->channel, 28);
  EXPECT_EQ(channels_.channels[28].soundId, 301);
}

TEST_F(SoundEmitterManagerTest, EveryEmitterTakenRefusesTheNext) {
  // Sound 300 meets neither the rate limit nor the crowd rule here, so running out of emitters is
  // the one cause of refusal. Those started after the channels ran out are waiting, and they count
  // as active too.
  for (int i = 0; i < CSoundEmitterManager::kEmitterCount; ++i) {
    ASSERT_NE(manager_.PlaySoundAt(300, EmitterAt(0.0f), false, false), nullptr) << i;
  }
  EXPECT_EQ(manager_.PlaySoundAt(300, EmitterAt(0.0f), false, false), nullptr);
  EXPECT_EQ(manager_.ActiveEmitters(), 128u);
  manager_.StopAllEmitters();
  // The counts are read after an Update, which is where stopped emitters give back their slots and
  // channels.
  manager_.Update(16);
  EXPECT_EQ(manager_.ActiveEmitters(), 0u);
  EXPECT_EQ(manager_.ChannelsInUse(), 0u);
  EXPECT_NE(manager_.PlaySoundAt(300, EmitterAt(0.0f), false, false), nullptr);
}

TEST_F(SoundEmitterManagerTest, AOneShotWhoseChannelStoppedIsFreedWithoutAFade) {
  CSoundEmitter* e = manager_.PlaySoundAt(300, EmitterAt(0.0f), false, true);
  ASSERT_NE(e, nullptr);
  // This Update finds the channel playing and sets the seen flag. The next one finds it silent and
  // takes that as the end of the sound.
  manager_.Update(16);
  EXPECT_NE(e->flags & kEmitterSeen, 0u);
  channels_.channels[8].playing = false;  // the sound ended
  manager_.Update(16);
  EXPECT_EQ(manager_.ActiveEmitters(), 0u);
  EXPECT_EQ(manager_.ChannelsInUse(), 0u);
  EXPECT_TRUE(channels_.FadedStops().empty());
  // The pointer may still be read after the emitter is freed, because the slot is reset in the
  // manager's storage and not deleted.
  EXPECT_EQ(e->soundId, -1);  // reset: callers see it ended
  EXPECT_FALSE(manager_.IsPlaying(e));
}

TEST_F(SoundEmitterManagerTest, AFinishedEmitterWhoseChannelStillPlaysFadesOverOneSecond) {
  CSoundEmitter* e = manager_.PlaySoundAt(300, EmitterAt(0.0f), true, false);
  ASSERT_NE(e, nullptr);
  manager_.Update(16);
  manager_.Finish(e);
  manager_.Update(16);
  // Comparing the whole list also shows that the channel was faded once and no other channel was.
  EXPECT_EQ(channels_.FadedStops(), std::vector<std::int32_t>{8});
  EXPECT_EQ(manager_.ActiveEmitters(), 0u);
}

// Without the one-shot flag the end of the sound does not free the emitter. The caller has to call
// Finish, or the channel stays taken.
TEST_F(SoundEmitterManagerTest, ANonLoopingSoundThatEndedKeepsItsChannelUntilFinished) {
  CSoundEmitter* e = manager_.PlaySoundAt(300, EmitterAt(0.0f), false, false);
  ASSERT_NE(e, nullptr);
  manager_.Update(16);
  channels_.channels[8].playing = false;
  manager_.Update(16);
  EXPECT_EQ(e->flags, kEmitterPlaying | kEmitterPositional);  // seen flag cleared
  EXPECT_EQ(manager_.ChannelsInUse(), 1u);
}

TEST_F(SoundEmitterManagerTest, ALoopingSoundRestartsOnItsChannelOrFinishesWhenItCannot) {
  CSoundEmitter* e = manager_.PlaySoundAt(300, EmitterAt(0.0f), true, false);
  ASSERT_NE(e, nullptr);
  manager_.Update(16);
  channels_.channels[8].playing = false;
  manager_.Update(16);
  EXPECT_TRUE(channels_.channels[8].playing);
  // The count goes from 1 to 2, so the sound was started again on the channel it already held.
  EXPECT_EQ(channels_.channels[8].starts, 2);
  EXPECT_EQ(e->channel, 8);
  channels_.channels[8].playing = false;
  // With plays refused the restart fails, and the same Update finishes the emitter and frees its
  // channel.
  channels_.refusePlay = true;
  manager_.Update(16);
  EXPECT_EQ(manager_.ActiveEmitters(), 0u);
  EXPECT_EQ(manager_.ChannelsInUse(), 0u);
}

TEST_F(SoundEmitterManagerTest, AnInaudibleOneShotEndsAndAnInaudibleLoopNeitherPlaysNorWaits) {
  channels_.audibleBelowX = 100.0f;
  CSoundEmitter* shot = manager_.PlaySoundAt(300, EmitterAt(200.0f), false, true);
  CSoundEmitter* loop = manager_.PlaySoundAt(301, EmitterAt(200.0f), true, false);
  ASSERT_NE(shot, nullptr);
  ASSERT_NE(loop, nullptr);
  // An inaudible one-shot still returns an emitter, already finished, so a non-null result does
  // not mean the sound was heard. The next Update frees it.
  EXPECT_EQ(shot->flags & (kEmitterPlaying | kEmitterWaiting | kEmitterFinished), kEmitterFinished);
  EXPECT_EQ(loop->flags & (kEmitterPlaying | kEmitterWaiting | kEmitterFinished), 0u);
  EXPECT_EQ(manager_.ChannelsInUse(), 0u);
  manager_.Update(16);
  EXPECT_EQ(manager_.ActiveEmitters(), 1u);  // the loop stays until its caller ends it
  manager_.Finish(loop);
  manager_.Update(16);
  EXPECT_EQ(manager_.ActiveEmitters(), 0u);
}

TEST_F(SoundEmitterManagerTest, WithoutASoundManagerEmittersWaitAndAreNeverHeard) {
  // The channels are taken away after Init, so starting, updating and the Release in TearDown all
  // have to work with none set.
  manager_.SetChannels(nullptr);
  CSoundEmitter* e = manager_.PlaySoundAt(300, EmitterAt(0.0f), false, true);
  ASSERT_NE(e, nullptr);
  manager_.Update(16);
  manager_.Update(16);
  EXPECT_EQ(e->flags & (kEmitterWaiting | kEmitterPlaying), kEmitterWaiting);
  EXPECT_EQ(manager_.ChannelsInUse(), 0u);
}

TEST_F(SoundEmitterManagerTest, TheDurationLimitFinishesAnEmitter) {
  CSoundEmitter* e = manager_.PlaySoundAt(300, EmitterAt(0.0f), true, false);
  ASSERT_NE(e, nullptr);
  // The limit uses the unit of Update's argument. After 60 the emitter lives on, and 60 + 40 = 100
  // ends it, so reaching the limit exactly is enough. The sound loops, so nothing else would end
  // it.
  e->durationLimit = 100;
  manager_.Update(60);
  EXPECT_EQ(e->elapsed, 60);
  EXPECT_EQ(manager_.ActiveEmitters(), 1u);
  manager_.Update(40);
  EXPECT_EQ(manager_.ActiveEmitters(), 0u);
}

TEST_F(SoundEmitterManagerTest, APlayingCrowdSoundChecksForACrowdOnEverySixtyFourthUpdate) {
  // Three crowd sounds close together, started far apart and then moved together.
  std::vector<CSoundEmitter*> e;
  for (float x : {0.0f, 200.0f, 400.0f}) {
    gEmitterTestNowMs += 200;
    e.push_back(manager_.PlaySoundAt(67, EmitterAt(x), true, false));
    ASSERT_NE(e.back(), nullptr);
  }
  // The starts were 200 apart and so passed the crowd rule. Now they stand at 0, 10 and 20, all
  // within 80 of each other, and moving them does not apply the rule.
  manager_.MoveEmitter(e[1], EmitterAt(10.0f));
  manager_.MoveEmitter(e[2], EmitterAt(20.0f));
  // This runs 63 updates, which leaves the check to the 64th below.
  for (int i = 1; i < 64; ++i) manager_.Update(16);
  EXPECT_EQ(manager_.ActiveEmitters(), 3u);
  // All three go in one Update, so an emitter already crowded out still counts for the others in
  // that pass. Otherwise the last ones would find fewer than two neighbours and stay.
  manager_.Update(16);
  // Each sees two others close by; all three are crowded out.
  EXPECT_EQ(manager_.ActiveEmitters(), 0u);
}

TEST_F(SoundEmitterManagerTest, TheSlotInterfaceStartsLoopsAndFinishesThem) {
  ISlotSoundEmitters& slots = manager_;
  CSoundEmitter* e = slots.StartLoop(300, EmitterAt(0.0f));
  ASSERT_NE(e, nullptr);
  EXPECT_NE(e->flags & kEmitterLooping, 0u);
  EXPECT_TRUE(slots.IsPlaying(e));
  slots.Finish(e);
  manager_.Update(16);
  EXPECT_FALSE(slots.IsPlaying(e));
  EXPECT_FALSE(slots.IsPlaying(nullptr));
}

TEST(SoundEmitterManagerLifeTest, InitFailsOnAFullAllocatorAndANullOneAndUseBeforeInitRefuses) {
  CSoundEmitterManager manager;
  // Before Init there are no emitters to hand out, so a start returns null and Update has to do
  // nothing.
  EXPECT_EQ(manager.PlaySoundAt(300, EmitterAt(0.0f), false, false), nullptr);
  manager.Update(16);
  EXPECT_EQ(manager.Init(nullptr), 0);
  constexpr std::size_t kTiny = 1024;
  auto block = std::make_unique<std::uint8_t[]>(kTiny);
  obgl::CMemoryAllocator allocator;
  ASSERT_TRUE(allocator.Initialize(block.get(), kTiny, 4, 4, 16));
  // 1024 bytes are too few for the manager's storage, so Init returns 0. Release must still be
  // allowed after that and leave nothing allocated.
  EXPECT_EQ(manager.Init(&allocator), 0);
  manager.Release();
  EXPECT_EQ(allocator.GetUsedSize(), 0u);
  allocator.Clear();
}

}  // namespace
