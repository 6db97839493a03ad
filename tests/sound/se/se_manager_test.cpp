/*
 * Drives the sound-effect manager with wave banks built in memory and checks which sounds survive,
 * which codes come back and what the audio engine has applied. A typical test registers a bank,
 * plays its entries by request, lets a frame and its audio passes run, then reads the list of
 * active sounds or the engine's counters and applied values. Engine voices appear with a sound's
 * first update and start with a commit, so checks on the engine side come after those steps.
 * Limits, priorities and variation choices are settled earlier, inside Play, and the variation
 * tests read them without running a frame.
 */
#include "sound/se/se_manager.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/little_endian.h"
#include "tests/sound/se/se_test_rig.h"

namespace obsl::impl::se {
namespace {

using fixtures::WaveBankBuilder;
using fixtures::WaveEntryDesc;
using fixtures::WaveTrackDesc;
using testing::EntryWith;
using testing::LoopingTrack;
using testing::SeManagerRig;

class SeManagerTest : public SeManagerRig {};

TEST_F(SeManagerTest, TheBusPicksTheOutputOfTheBanksSounds) {
  struct BusCase {
    std::uint32_t bus;
    std::uint8_t output;
  };
  // Each case registers its own bank in the same place, plays one sound and unregisters again, so
  // NewestSound in the second round belongs to the second bank.
  for (const BusCase c : {BusCase{2, 4}, BusCase{7, 1}}) {
    ASSERT_EQ(Register(WaveBankBuilder().Bus(c.bus).Entry(EntryWith({LoopingTrack()}))), 0);
    std::uint8_t output = 0;
    ASSERT_EQ(manager_.GetBankOutput(0, 0, &output), 0);
    EXPECT_EQ(output, c.output) << "bus " << c.bus;
    ASSERT_EQ(manager_.Play(RequestFor(0), false), 0);
    FrameAndPasses();
    // Output 4 is the fourth group alone; output 1 is the main mix with the auxiliary send.
    plat::audio::IXAudio2SourceVoice* voice = FirstVoiceOf(NewestSound());
    ASSERT_NE(voice, nullptr);
    // Casting one arm to the base voice pointer gives the conditional a common type, to which the
    // other arm converts by itself.
    plat::audio::IXAudio2Voice* expected =
        c.output == 4 ? static_cast<plat::audio::IXAudio2Voice*>(rig_.device.GroupOutput(4))
                      : rig_.device.MainOutput();
    // An applied matrix holds source channels times destination channels values, so 8 stands for a
    // mono track into eight output channels. An empty matrix means that the voice does not send to
    // that output, which is how the next check tells output 4 from output 1.
    EXPECT_EQ(plat::audio::GetAppliedOutputMatrix(voice, expected).size(), 8u);
    EXPECT_EQ(plat::audio::GetAppliedOutputMatrix(voice, rig_.device.AuxOutput()).empty(),
              c.output == 4);
    ASSERT_EQ(manager_.UnregisterBank(0, 0), 0);
  }
}

// An empty entry keeps its place in the table, so the entries after it keep their indices. Playing
// it gives the same code as an index past the table, and neither refusal disturbs the sounds
// already started.
TEST_F(SeManagerTest, AnEmptyEntryIsUnplayableWhileItsNeighboursPlay) {
  ASSERT_EQ(Register(WaveBankBuilder()
                         .Entry(EntryWith({LoopingTrack()}))
                         .EmptyEntry()
                         .Entry(EntryWith({LoopingTrack()}))),
            0);
  EXPECT_EQ(manager_.Play(RequestFor(0, 1), false), 0);
  EXPECT_EQ(manager_.Play(RequestFor(1, 2), false), kObslInvalidArgument);
  EXPECT_EQ(manager_.Play(RequestFor(2, 3), false), 0);
  EXPECT_EQ(manager_.Play(RequestFor(3, 4), false), kObslInvalidArgument);  // past the table
  FrameAndPasses();
  EXPECT_EQ(ActiveIds(), std::vector<std::uint32_t>({1, 3}));
  // The length starts at 1, a value neither entry has, so the 10 read at the end must have been
  // written by the successful call for entry 2.
  std::uint32_t length = 1;
  EXPECT_EQ(manager_.GetEntryLength(0, 0, 1, &length), kObslInvalidArgument);
  EXPECT_EQ(manager_.GetEntryLength(0, 0, 2, &length), 0);
  EXPECT_EQ(length, 10u);
}

TEST_F(SeManagerTest, RegistrationRefusesDamagedBanksAndEmptiesTheSlotFirst) {
  // This intact bank with a playing sound is there to show what a refused registration does to the
  // slot's earlier contents.
  ASSERT_EQ(Register(WaveBankBuilder().Entry(EntryWith({LoopingTrack()}))), 0);
  ASSERT_EQ(manager_.Play(RequestFor(0), false), 0);
  FrameAndPasses();
  ASSERT_EQ(manager_.ActiveSounds(), 1u);

  fixtures::WaveBankImage damaged = WaveBankBuilder().Entry(EntryWith({LoopingTrack()})).Build();
  // The offset is positive even as a signed 32-bit number, so a check for negative values alone
  // would let it through. It has to be compared with the size of the header block.
  plat::StoreLe32(damaged.header.data() + 24, 0x7FFF0000u);  // the entry far past the header
  EXPECT_EQ(manager_.RegisterBank(0, 0, damaged.header.data(), damaged.header.size(),
                                  damaged.data.data(), damaged.data.size()),
            kObslInvalidArgument);
  // The earlier bank was unregistered first: its sound is gone and the slot is empty.
  EXPECT_EQ(manager_.ActiveSounds(), 0u);
  const std::uint8_t* header = nullptr;
  ASSERT_EQ(manager_.GetBankBlocks(0, 0, &header, nullptr), 0);
  EXPECT_EQ(header, nullptr);
  EXPECT_EQ(manager_.Play(RequestFor(0), false), kObslInvalidArgument);

  // The header is intact here and describes the whole track, while the size passed for the data is
  // two bytes short, one 16-bit sample. The check therefore has to cover the data block as well as
  // the header.
  fixtures::WaveBankImage cut = WaveBankBuilder().Entry(EntryWith({LoopingTrack()})).Build();
  EXPECT_EQ(manager_.RegisterBank(0, 0, cut.header.data(), cut.header.size(), cut.data.data(),
                                  cut.data.size() - 2),  // the data block misses a sample
            kObslInvalidArgument);
  // The data size is whole again from here on, so the changed first byte is the one reason left
  // for a refusal, and it has a code of its own.
  cut.header[0] = 'X';
  EXPECT_EQ(manager_.RegisterBank(0, 0, cut.header.data(), cut.header.size(), cut.data.data(),
                                  cut.data.size()),
            kObslWrongBankMagic);
  EXPECT_EQ(manager_.RegisterBank(0, 0, nullptr, 0, cut.data.data(), cut.data.size()),
            kObslInvalidArgument);
  // The header still carries its broken first byte. Getting kObslInvalidArgument instead of
  // kObslWrongBankMagic shows that the two indices, each valid from 0 to 3, are checked before the
  // header is looked at.
  EXPECT_EQ(manager_.RegisterBank(4, 0, cut.header.data(), cut.header.size(), cut.data.data(),
                                  cut.data.size()),
            kObslInvalidArgument);
  EXPECT_EQ(manager_.RegisterBank(0, 4, cut.header.data(), cut.header.size(), cut.data.data(),
                                  cut.data.size()),
            kObslInvalidArgument);
}

TEST_F(SeManagerTest, InstanceLimitStopsTheOldestOrDropsTheNewest) {
  WaveEntryDesc limited = EntryWith({LoopingTrack()});
  limited.instance_limit = 2;
  // The copy takes over the limit of 2, so the two entries differ in the flag alone. Instances are
  // counted per entry: four sounds end up active although each entry allows two.
  WaveEntryDesc keeping = limited;
  keeping.flags = kEntryKeepOld;
  ASSERT_EQ(Register(WaveBankBuilder().Entry(limited).Entry(keeping)), 0);

  // With a limit of 2, ids 1 and 2 fit. Id 3 is the third instance, so the oldest, id 1, stops and
  // 2 and 3 remain.
  for (std::uint32_t id = 1; id <= 3; ++id) {
    ASSERT_EQ(manager_.Play(RequestFor(0, id), false), 0);
    FrameAndPasses();
  }
  EXPECT_EQ(ActiveIds(), std::vector<std::uint32_t>({2, 3}));

  for (std::uint32_t id = 11; id <= 13; ++id) {
    ASSERT_EQ(manager_.Play(RequestFor(1, id), false), 0);  // the third is dropped, not refused
    FrameAndPasses();
  }
  EXPECT_EQ(ActiveIds(), std::vector<std::uint32_t>({2, 3, 11, 12}));
}

TEST_F(SeManagerTest, GroupLimitCountsTheBanksSoundsOfTheGroup) {
  WaveEntryDesc a = EntryWith({LoopingTrack()});
  a.group = 5;
  a.group_limit = 2;
  // Entry b shares group 5 and its limit with entry a, so a sound of one can push out a sound of
  // the other.
  WaveEntryDesc b = a;
  WaveEntryDesc other = EntryWith({LoopingTrack()});
  other.group = 6;
  ASSERT_EQ(Register(WaveBankBuilder().Entry(a).Entry(b).Entry(other)), 0);
  // Group 5 receives ids 1, 3 and 4, while id 2 belongs to group 6. When id 4 arrives the group
  // already holds two, so id 1 stops although it came from another entry. Id 2 is older than id 3
  // but is left alone, because its group is not the one that is full.
  ASSERT_EQ(manager_.Play(RequestFor(0, 1), false), 0);
  ASSERT_EQ(manager_.Play(RequestFor(2, 2), false), 0);
  ASSERT_EQ(manager_.Play(RequestFor(1, 3), false), 0);
  ASSERT_EQ(manager_.Play(RequestFor(1, 4), false), 0);  // group 5's third: the oldest stops
  FrameAndPasses();
  EXPECT_EQ(ActiveIds(), std::vector<std::uint32_t>({2, 3, 4}));
  std::uint8_t group = 0;
  ASSERT_EQ(manager_.GetEntryGroup(0, 0, 1, &group), 0);
  EXPECT_EQ(group, 5);
}

// With the category full, a newcomer of lower priority is dropped. One of equal priority replaces
// the oldest sound unless its entry keeps old sounds, and one of higher priority replaces the
// oldest. A dropped sound still makes Play return 0, so the outcome has to be read from the active
// ids.
TEST_F(SeManagerTest, ACategoryLimitWeighsPriorities) {
  const auto entry_of_priority = [](std::uint8_t priority, std::uint16_t flags) {
    WaveEntryDesc entry = EntryWith({LoopingTrack()});
    entry.priority = priority;
    entry.flags = flags;
    return entry;
  };
  ASSERT_EQ(Register(WaveBankBuilder()
                         .Entry(entry_of_priority(10, 0))
                         .Entry(entry_of_priority(5, 0))
                         .Entry(entry_of_priority(10, kEntryKeepOld))
                         .Entry(entry_of_priority(20, 0))),
            0);
  SSeCategorySettings settings;
  settings.limit = 3;
  // The mask names the fields to store; the others in the structure are ignored.
  ASSERT_EQ(manager_.SetCategory(0, settings, kCategoryLimit), 0);
  struct PriorityCase {
    const char* what;
    std::uint8_t entry;
    std::vector<std::uint32_t> active;
  };
  const PriorityCase cases[] = {
      {"priority 5 is refused", 1, {1, 2, 3}},
      {"priority 10 replaces the oldest", 0, {2, 3, 5}},
      {"priority 10 keeping old sounds is refused", 2, {2, 3, 5}},
      {"priority 20 replaces the oldest", 3, {3, 5, 7}},
  };
  // Three sounds of priority 10 fill the category exactly, so each case below meets a full one.
  for (std::uint32_t id = 1; id <= 3; ++id) ASSERT_EQ(manager_.Play(RequestFor(0, id), false), 0);
  FrameAndPasses();
  // The id advances for dropped sounds too. The four cases use ids 4 to 7, of which 4 and 6 are
  // dropped and therefore never show up in the expected lists.
  std::uint32_t id = 4;
  for (const PriorityCase& c : cases) {
    EXPECT_EQ(manager_.Play(RequestFor(c.entry, id++), false), 0) << c.what;
    FrameAndPasses();
    EXPECT_EQ(ActiveIds(), c.active) << c.what;
    // The category's own counter has to stay at the limit through both outcomes. A replacement
    // must count the stopped sound out as well as the new one in, or later limit decisions would
    // go wrong.
    EXPECT_EQ(manager_.Category(0)->count, 3) << c.what;
  }
}

TEST_F(SeManagerTest, CategorySettingsAreCheckedBeforeTheyAreStored) {
  SSeCategorySettings settings;
  // One masked field is out of range and the other is valid, and the next call swaps the roles.
  // Storing field by field while checking would leave a limit of 2 or a bias of 100 behind, which
  // the read below would find.
  settings.priority_bias = 101;
  settings.limit = 2;
  EXPECT_EQ(manager_.SetCategory(0, settings, kCategoryBias | kCategoryLimit),
            kObslInvalidArgument);
  settings.priority_bias = 100;
  // The limit may not exceed the number of voices the manager was set up with.
  settings.limit = kRigVoices + 1;
  EXPECT_EQ(manager_.SetCategory(0, settings, kCategoryBias | kCategoryLimit),
            kObslInvalidArgument);
  settings.volume = 1.5f;
  EXPECT_EQ(manager_.SetCategory(0, settings, kCategoryVolume), kObslInvalidArgument);
  EXPECT_EQ(manager_.SetCategory(4, settings, kCategoryBias), kObslInvalidArgument);
  SSeCategorySettings read;
  ASSERT_EQ(manager_.GetCategory(0, &read), 0);
  // After four refused calls the defaults are untouched: no bias, a limit of 0 and full volume.
  EXPECT_EQ(read.priority_bias, 0);
  EXPECT_EQ(read.limit, 0);
  EXPECT_EQ(read.volume, 1.0f);
  // The braces fill bias, limit and volume in that order. Bias 100 is the largest accepted value,
  // since 101 was refused above.
  settings = {100, 2, 0.5f};
  ASSERT_EQ(manager_.SetCategory(0, settings, kCategoryBias | kCategoryLimit | kCategoryVolume), 0);
  ASSERT_EQ(manager_.GetCategory(0, &read), 0);
  EXPECT_EQ(read.priority_bias, 100);
  EXPECT_EQ(read.limit, 2);
  EXPECT_EQ(read.volume, 0.5f);
}

// The variation each play of `entry` chose, told by the volume of its tracks (0.1 per track).
class SeVariationTest : public SeManagerRig {
 protected:
  // Builds an entry that plays one of its tracks per start. The variation count is left at its
  // default, in which case each track is a variation of its own, and track j gets volume 0.1 * (j
  // + 1) so that the voice's volume gives the choice away.
  static WaveEntryDesc VariedEntry(std::uint16_t mode, int tracks) {
    WaveEntryDesc entry;
    entry.flags = static_cast<std::uint16_t>(kEntryOneVariation | mode);
    for (int j = 0; j < tracks; ++j) {
      WaveTrackDesc track = LoopingTrack();
      track.volume = 0.1f * static_cast<float>(j + 1);
      entry.tracks.push_back(track);
    }
    return entry;
  }
  // Plays the entry several times and returns the track index chosen each time. No frame is run,
  // because the choice is already made and the voice's volume set when Play returns.
  std::vector<int> Choices(std::uint8_t entry, int plays) {
    std::vector<int> choices;
    for (int i = 0; i < plays; ++i) {
      EXPECT_EQ(manager_.Play(RequestFor(entry, static_cast<std::uint32_t>(i)), false), 0);
      const SSeSound* sound = NewestSound();
      // Rounding absorbs the error of 0.1f multiples: the third track has volume 0.3, which
      // becomes 3 and then index 2.
      choices.push_back(static_cast<int>(std::lround(sound->voices->Volume() * 10.0f)) - 1);
      // The tracks loop and would never end by themselves. The rig has sixteen voices, so a run of
      // forty plays needs each sound stopped before the next one starts.
      manager_.StopBank(0, 0);
    }
    return choices;
  }
};

TEST_F(SeVariationTest, SequenceAndNoRepeatModes) {
  ASSERT_EQ(Register(WaveBankBuilder()
                         .Entry(VariedEntry(kVariationSequence, 3))
                         .Entry(VariedEntry(kVariationRandomNoRepeat, 2))
                         .Entry(VariedEntry(kVariationFirst, 3))
                         .Entry(VariedEntry(kVariationRandom, 3))),
            0);
  // The sequence begins at variation 0 and wraps after the last, so the fourth play is back at 0.
  EXPECT_EQ(Choices(0, 4), std::vector<int>({0, 1, 2, 0}));
  // With two variations, never repeating means strict alternation. The first choice is open, so
  // neighbours are compared instead of a fixed list.
  const std::vector<int> alternating = Choices(1, 6);
  for (std::size_t i = 1; i < alternating.size(); ++i) {
    EXPECT_NE(alternating[i], alternating[i - 1]) << i;
  }
  EXPECT_EQ(Choices(2, 3), std::vector<int>({0, 0, 0}));
  // If the draws are even and independent, the chance that forty of them miss one of three
  // variations is about 3 * (2/3)^40, less than one in a million.
  std::set<int> random_choices;
  for (int choice : Choices(3, 40)) random_choices.insert(choice);
  EXPECT_EQ(random_choices, std::set<int>({0, 1, 2}));
}

// The last choice is remembered for entries 0 to 127 alone. Later entries act as if variation 0
// had always been the last one: a sequence goes to 1 every time, and the no-repeat mode never
// picks 0.
TEST_F(SeVariationTest, EntriesFrom128OnKeepNoHistory) {
  WaveBankBuilder builder;
  // These entries only fill indices 0 to 127, so that the next two land just past the remembered
  // range.
  for (int i = 0; i < 128; ++i) builder.Entry(EntryWith({LoopingTrack()}));
  builder.Entry(VariedEntry(kVariationSequence, 3));        // 128
  builder.Entry(VariedEntry(kVariationRandomNoRepeat, 3));  // 129
  ASSERT_EQ(Register(builder), 0);
  EXPECT_EQ(Choices(128, 4), std::vector<int>({1, 1, 1, 1}));
  // Variation 0 stays out of reach for this entry, whereas an entry with history would come to it
  // after playing another one.
  for (int choice : Choices(129, 30)) EXPECT_NE(choice, 0);
}

TEST_F(SeVariationTest, AnExplicitVariationCountPlaysEveryTrackOfTheChoice) {
  WaveEntryDesc entry = VariedEntry(kVariationSequence, 4);
  // With an explicit count, the tracks' own variation numbers decide. The sequence starts at
  // variation 0, which tracks 0 and 2 share, so one play takes two voices.
  entry.variation_count = 2;
  entry.tracks[0].variation = 0;
  entry.tracks[1].variation = 1;
  entry.tracks[2].variation = 0;
  entry.tracks[3].variation = 1;
  // This mode always chooses variation 0, but the tracks carry 1 and 2. A choice without tracks
  // makes Play fail instead of starting a silent sound.
  WaveEntryDesc none = VariedEntry(kVariationFirst, 2);
  none.variation_count = 3;
  none.tracks[0].variation = 1;
  none.tracks[1].variation = 2;  // no track of variation 0
  ASSERT_EQ(Register(WaveBankBuilder().Entry(entry).Entry(none)), 0);
  ASSERT_EQ(manager_.Play(RequestFor(0, 1), false), 0);
  int voices = 0;
  for (const CSeVoice* v = NewestSound()->voices; v != nullptr; v = v->chain) ++voices;
  EXPECT_EQ(voices, 2);
  EXPECT_EQ(manager_.Play(RequestFor(1, 2), false), kObslStartFailed);
}

TEST_F(SeManagerTest, OneCommitPerFrameAndNothingChangesBeforeIt) {
  ASSERT_EQ(Register(WaveBankBuilder().Entry(EntryWith({LoopingTrack(16'384)}))), 0);
  // Reads the engine's counter anew on every call, so that differences can be taken around a step.
  const auto commits = [&] { return plat::audio::GetEngineCounters(rig_.Engine()).commits; };
  const std::uint64_t before = commits();
  // A frame commits even when no sound is playing.
  for (int i = 0; i < 3; ++i) manager_.Frame();
  EXPECT_EQ(commits(), before + 3);

  // A new sound's voice exists after its first update, but starts only with the commit.
  ASSERT_EQ(manager_.Play(RequestFor(0), false), 0);
  // The sound is updated by hand because Frame would commit in the same call and hide the state in
  // between. UpdateSound changes the sound, hence the cast.
  SSeSound* sound = const_cast<SSeSound*>(NewestSound());
  // Engine calls tagged with an operation set are held back until CommitChanges is called with the
  // same number. Each update here therefore takes a new set and commits exactly that one.
  const std::uint32_t set = rig_.device.NextOperationSet();
  sound->UpdateSound(rig_.device, rig_.device.Now(), rig_.device.Listener(), set);
  plat::audio::IXAudio2SourceVoice* voice = FirstVoiceOf(sound);
  ASSERT_NE(voice, nullptr);
  EXPECT_FALSE(plat::audio::IsVoiceRunning(voice));
  // Throws away the output gathered so far, so that the samples checked next come from the single
  // pass before the commit.
  rig_.sink->TakeOutput();
  rig_.sink->RunPasses(1);
  for (float sample : TakeLeft()) ASSERT_EQ(sample, 0.0f);
  rig_.Engine()->CommitChanges(set);
  EXPECT_TRUE(plat::audio::IsVoiceRunning(voice));
  rig_.sink->RunPasses(1);
  // The track's constant sample of 16'384 is 0.5 of full scale, heard at the level of a centred
  // voice.
  EXPECT_NEAR(TakeLeft().back(), testing::CentredLevel(0.5f), 1e-4f);

  // A volume change of a playing sound waits for its set too.
  SSeRequest request = RequestFor(0);
  request.volume = 0.25f;
  ASSERT_EQ(manager_.Update(request, kActionVolume), 0);
  const std::uint32_t next = rig_.device.NextOperationSet();
  sound->UpdateSound(rig_.device, rig_.device.Now(), rig_.device.Listener(), next);
  EXPECT_EQ(plat::audio::GetAppliedVolume(voice), 1.0f);
  rig_.sink->RunPasses(1);
  EXPECT_NEAR(TakeLeft().back(), testing::CentredLevel(0.5f), 1e-4f);
  rig_.Engine()->CommitChanges(next);
  EXPECT_EQ(plat::audio::GetAppliedVolume(voice), 0.25f);
  rig_.sink->RunPasses(1);
  // The track's 0.5 times the new volume 0.25 gives 0.125.
  EXPECT_NEAR(TakeLeft().back(), testing::CentredLevel(0.125f), 1e-4f);
  // And through the frame, the same change lands with the frame's one commit.
  request.volume = 1.0f;
  ASSERT_EQ(manager_.Update(request, kActionVolume), 0);
  const std::uint64_t frame_commits = commits();
  manager_.Frame();
  EXPECT_EQ(commits(), frame_commits + 1);
  EXPECT_EQ(plat::audio::GetAppliedVolume(voice), 1.0f);
}

TEST_F(SeManagerTest, UnregisteringABankStopsItsSoundsFirst) {
  ASSERT_EQ(Register(WaveBankBuilder().Entry(EntryWith({LoopingTrack()}))), 0);
  // The second bank sits at another index of the same category, to show that unregistering goes by
  // bank and not by category.
  ASSERT_EQ(Register(WaveBankBuilder().Entry(EntryWith({LoopingTrack()})), 0, 1), 0);
  for (std::uint32_t id = 1; id <= 5; ++id) ASSERT_EQ(manager_.Play(RequestFor(0, id), false), 0);
  ASSERT_EQ(manager_.Play(RequestFor(0, 9, 0, 1), false), 0);
  RunFrames(3);
  ASSERT_EQ(manager_.ActiveSounds(), 6u);
  const std::uint64_t voices_before = plat::audio::GetEngineCounters(rig_.Engine()).voice_creations;
  // No frame runs between this call and the checks, so the sounds must have stopped and returned
  // their voices before it comes back. Five of the six voices are free again, and no engine voice
  // was created on the way.
  ASSERT_EQ(manager_.UnregisterBank(0, 0), 0);
  EXPECT_EQ(ActiveIds(), std::vector<std::uint32_t>({9}));  // the other bank's sound plays on
  EXPECT_EQ(manager_.FreeVoices(), kRigVoices - 1);
  EXPECT_EQ(plat::audio::GetEngineCounters(rig_.Engine()).voice_creations, voices_before);
  // The pointer starts out non-null, so reading null afterwards proves that the query wrote it.
  const std::uint8_t* header = banks_.front().header.data();
  ASSERT_EQ(manager_.GetBankBlocks(0, 0, &header, nullptr), 0);
  EXPECT_EQ(header, nullptr);
  EXPECT_EQ(manager_.UnregisterBank(0, 9), kObslInvalidArgument);
}

TEST_F(SeManagerTest, VoicesAreStolenFromLowerPrioritiesOnly) {
  // Each entry needs six voices of the rig's sixteen, so two sounds fit and a third is two voices
  // short.
  WaveEntryDesc wide = EntryWith({});
  for (int j = 0; j < 6; ++j) wide.tracks.push_back(LoopingTrack());
  wide.priority = 10;
  WaveEntryDesc low = wide;
  low.priority = 5;
  WaveEntryDesc high = wide;
  high.priority = 20;
  ASSERT_EQ(Register(WaveBankBuilder().Entry(wide).Entry(low).Entry(high)), 0);
  ASSERT_EQ(manager_.Play(RequestFor(1, 1), false), 0);  // 6 voices, priority 5
  ASSERT_EQ(manager_.Play(RequestFor(0, 2), false), 0);  // 6 voices, priority 10
  FrameAndPasses();
  EXPECT_EQ(manager_.FreeVoices(), 4u);
  // Four voices are free and six are needed. Stopping id 1 frees its six, and the new sound again
  // leaves four. Id 2 has the newcomer's own priority and is not touched.
  ASSERT_EQ(manager_.Play(RequestFor(0, 3), false), 0);  // takes the priority-5 sound's voices
  EXPECT_EQ(ActiveIds(), std::vector<std::uint32_t>({2, 3}));
  // Unlike a sound dropped by a limit, one that finds no voices is reported as a failure, and the
  // sounds already playing stay as they were.
  ASSERT_EQ(manager_.Play(RequestFor(1, 4), false), kObslStartFailed);  // nothing to steal
  // Both remaining sounds have priority 10, below 20, and the older one, id 2, gives way.
  ASSERT_EQ(manager_.Play(RequestFor(2, 5), false), 0);                 // priority 20 takes one
  EXPECT_EQ(ActiveIds(), std::vector<std::uint32_t>({3, 5}));
}

TEST_F(SeManagerTest, RequestRecordsAreWorkedThroughOncePerFrame) {
  ASSERT_EQ(Register(WaveBankBuilder().Entry(EntryWith({LoopingTrack()}))), 0);
  SSeRequestRecord held;
  held.request = RequestFor(0, 1);
  manager_.NewHandle(held);
  EXPECT_EQ(held.state, kRecordNewHandle);
  // The low half of a handle is the request's id and the high half a generation, which is never
  // zero.
  EXPECT_EQ(held.handle & 0xFFFF, 1u);
  EXPECT_NE(held.handle >> 16, 0u);
  // The hold bit keeps the record pending: the update leaves its action unchanged and starts
  // nothing.
  held.action = kActionPlay | kActionHold;
  SSeRequestRecord cancelled;
  cancelled.request = RequestFor(0, 2);
  // Play and stop in one record cancel out. The action is cleared without a sound being started.
  cancelled.action = kActionPlay | kActionStop;
  manager_.AddRequest(&held);
  manager_.AddRequest(&cancelled);
  manager_.OnDeviceUpdate(rig_.device.Now());
  EXPECT_EQ(held.action, kActionPlay | kActionHold);  // still pending
  EXPECT_EQ(cancelled.action, 0u);
  EXPECT_EQ(manager_.ActiveSounds(), 0u);

  // The manager keeps a pointer to the record, so writing its action is enough to queue new work.
  // This assignment also drops the hold bit.
  held.action = kActionPlay;
  manager_.OnDeviceUpdate(rig_.device.Now());
  EXPECT_EQ(held.action, 0u);
  EXPECT_NE(held.state & kRecordStarted, 0u);
  EXPECT_EQ(ActiveIds(), std::vector<std::uint32_t>({1}));

  held.stop_flags = kStopNow;
  held.action = kActionStop;
  manager_.OnDeviceUpdate(rig_.device.Now());
  EXPECT_EQ(manager_.ActiveSounds(), 0u);
  // The records are local variables known to the manager by address, so they have to be taken out
  // before they go out of scope.
  manager_.RemoveRequest(&held);
  manager_.RemoveRequest(&cancelled);
}

TEST_F(SeManagerTest, UpdatesAndStopsReachEverySoundOfTheirKeyAndId) {
  ASSERT_EQ(
      Register(
          WaveBankBuilder().Entry(EntryWith({LoopingTrack()})).Entry(EntryWith({LoopingTrack()}))),
      0);
  ASSERT_EQ(manager_.Play(RequestFor(0, 1), false), 0);  // these two share key and id
  ASSERT_EQ(manager_.Play(RequestFor(0, 1), false), 0);
  ASSERT_EQ(manager_.Play(RequestFor(1, 1), false), 0);   // another entry
  // 65 and 1 agree in their low six bits, so matching only part of the id would show up here.
  ASSERT_EQ(manager_.Play(RequestFor(0, 65), false), 0);  // another id
  SSeRequest note = RequestFor(0, 1);
  note.note = 61;
  ASSERT_EQ(manager_.Play(note, false), 0);  // another note
  FrameAndPasses();
  SSeRequest update = RequestFor(0, 1);
  update.volume = 0.5f;
  ASSERT_EQ(manager_.Update(update, kActionVolume), 0);
  std::vector<float> volumes;
  for (const SSeSound* s = manager_.FirstActiveSound(); s != nullptr; s = s->next) {
    volumes.push_back(s->volume);
  }
  // The list is in starting order. The first two sounds share key and id and take the new volume;
  // a different entry, id or note is enough to be left alone.
  EXPECT_EQ(volumes, std::vector<float>({0.5f, 0.5f, 1.0f, 1.0f, 1.0f}));
  ASSERT_EQ(manager_.Stop(RequestFor(0, 1), kStopNow, 0), 0);
  FrameAndPasses();
  // The two ids of 1 that remain are the sound of entry 1 and the one with note 61.
  EXPECT_EQ(ActiveIds(), std::vector<std::uint32_t>({1, 65, 1}));
  EXPECT_EQ(manager_.FirstActiveSound()->key, SoundKey(0, 0, 1, 60));
}

TEST_F(SeManagerTest, HandleGenerationsSkipZeroLowBits) {
  SSeRequestRecord record;
  record.request.id = 0x1234;
  std::set<std::uint32_t> generations;
  // There are 65'535 non-zero generations and 65'539 calls, so the counter wraps and the last four
  // calls reuse values already seen.
  for (int i = 0; i < 0x10000 + 3; ++i) {
    manager_.NewHandle(record);
    ASSERT_NE(record.handle >> 16, 0u);
    generations.insert(record.handle >> 16);
  }
  EXPECT_EQ(generations.size(), 0xFFFFu);  // every non-zero value, and round again
}

TEST_F(SeManagerTest, EmitterFieldsGoIntoTheRecordByMask) {
  SEmitter emitter;
  emitter.position = {1, 2, 3, 4};
  emitter.velocity = {5, 6, 7, 8};
  emitter.inner_distance = 2.0f;
  emitter.outer_distance = 9.0f;
  SSeRequestRecord record;
  record.action = kActionPlay;
  CSeManager::SetRequestEmitter(record, emitter, 0x4);  // one distance alone does nothing
  EXPECT_EQ(record.action, kActionPlay);
  // The mask now carries both distances, so they are taken over. The new action bits join
  // kActionPlay, which stays set.
  CSeManager::SetRequestEmitter(record, emitter, 0xF);
  EXPECT_EQ(record.action, kActionPlay | kActionPosition | kActionVelocity | kActionInnerDistance |
                               kActionOuterDistance);
  EXPECT_EQ(record.request.position.z, 3.0f);
  EXPECT_EQ(record.request.velocity.x, 5.0f);
  EXPECT_EQ(record.request.outer_distance, 9.0f);
  // Comparing with the mask itself requires every bit of it to be set.
  EXPECT_EQ(record.request.flags & kRequestDistances, kRequestDistances);
}

TEST_F(SeManagerTest, BankQueries) {
  // The tracks last 1'000 ms and 500 ms. The entry's length is that of its longest track.
  WaveEntryDesc named = EntryWith({LoopingTrack(100, 48'000), testing::CountingTrack(24'000)});
  // The byte E9 comes back unchanged from the narrow overload, and the wide one turns it into the
  // character U+00E9.
  named.name = "caf\xe9";
  named.flags = kEntryLoops;
  // 4'800 frames at 24 kHz last 200 ms. The play length of 500 ms does not stretch the reported
  // length.
  WaveEntryDesc timed = EntryWith({testing::CountingTrack(4'800, 24'000)});
  timed.flags = kEntryLoops;
  timed.play_length = 500;
  ASSERT_EQ(Register(WaveBankBuilder().Entry(named).Entry(timed).EmptyEntry()), 0);
  std::uint32_t ms = 0;
  ASSERT_EQ(manager_.GetEntryLength(0, 0, 0, &ms), 0);
  EXPECT_EQ(ms, 1'000u);
  ASSERT_EQ(manager_.GetEntryLength(0, 0, 1, &ms), 0);
  EXPECT_EQ(ms, 200u);
  char name[kEntryNameCapacity];
  ASSERT_EQ(manager_.GetEntryName(0, 0, 0, name), 0);
  EXPECT_STREQ(name, "caf\xe9");
  char16_t wide[kEntryNameCapacity];
  ASSERT_EQ(manager_.GetEntryName(0, 0, 0, wide), 0);
  EXPECT_EQ(std::u16string(wide), u"caf\u00e9");
  ASSERT_EQ(manager_.GetEntryName(0, 0, 1, name), 0);
  EXPECT_STREQ(name, "");
  EXPECT_EQ(manager_.GetEntryName(0, 0, 2, name), kObslInvalidArgument);
  // Entries 0 and 1 both carry kEntryLoops, but entry 1 also has a play length and is reported as
  // ending. The empty entry and index 40, past the table, both read as missing without failing the
  // call.
  const std::uint32_t entries[] = {0, 1, 2, 40};
  std::uint8_t states[4] = {};
  ASSERT_EQ(manager_.GetLoopStates(0, 0, entries, 4, states), 0);
  EXPECT_EQ(std::vector<std::uint8_t>(states, states + 4),
            std::vector<std::uint8_t>({kEntryEndless, kEntryEnds, kEntryMissing, kEntryMissing}));
  ASSERT_EQ(manager_.SetBankOutput(0, 0, 5), 0);
  std::uint8_t output = 0;
  ASSERT_EQ(manager_.GetBankOutput(0, 0, &output), 0);
  EXPECT_EQ(output, 5);
  EXPECT_EQ(manager_.GetBankOutput(0, 7, &output), kObslInvalidArgument);
}

TEST_F(SeManagerTest, TheActiveMapShowsPlayingSoundsByIndex) {
  ASSERT_EQ(Register(WaveBankBuilder().Entry(EntryWith({LoopingTrack()}))), 0);
  for (std::uint32_t id = 1; id <= 3; ++id) ASSERT_EQ(manager_.Play(RequestFor(0, id), false), 0);
  FrameAndPasses();
  std::uint8_t map[5];
  // 7 is neither of the values the map uses, so the fifth byte shows that nothing is written past
  // the requested four. The three sounds have indices 0 to 2, hence two ones and then two zeros.
  std::fill(std::begin(map), std::end(map), 7);
  manager_.ActiveMap(map, 4, 1);  // indices 1..4
  EXPECT_EQ(std::vector<std::uint8_t>(map, map + 5), std::vector<std::uint8_t>({1, 1, 0, 0, 7}));
}

TEST_F(SeManagerTest, InitChecksItsConfiguration) {
  CSeManager other(&rig_.device);
  std::vector<std::uint8_t> memory(CSeManager::MemorySize({64, 16, 128}));
  // Each configuration breaks one value and leaves the others at 1: zero, or one more than the
  // largest accepted 64, 16 and 128.
  const SSeManagerConfig bad[] = {{0, 1, 1},  {65, 1, 1}, {1, 0, 1},
                                  {1, 17, 1}, {1, 1, 0},  {1, 1, 129}};
  for (const SSeManagerConfig& config : bad)
    EXPECT_EQ(other.Init(config, memory.data()), kObslInvalidArgument);
  EXPECT_EQ(other.Init({1, 1, 1}, nullptr), kObslInvalidArgument);
  ASSERT_EQ(other.Init({64, 16, 128}, memory.data()), 0);
  // A second Init reports 1 rather than an error code, and the manager stays usable.
  EXPECT_EQ(other.Init({64, 16, 128}, memory.data()), 1);
  EXPECT_EQ(other.FreeVoices(), 128u);
  EXPECT_EQ(other.Shutdown(), 0);
}

}  // namespace
}  // namespace obsl::impl::se
