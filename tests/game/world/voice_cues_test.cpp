// The voice cues: their line sets, the extra lines of officers 338 and 453, the second
// pack's variant lines and the draws that every run makes alike.
#include "game/world/voice_cues.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "fixtures/world/test_world.h"
#include "game/world/sim_presentation.h"
#include "lib/owinsys/system/random.h"

namespace {

// The presentation and the map view are reached through global accessors and keep their recordings
// from one call to the next, so both are cleared before and after each test. Without that, the
// size checks below would count voices left by an earlier test.
class VoiceCuesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GetHeadlessPresentation().Clear();
    GetHeadlessMapView().Clear();
  }
  void TearDown() override {
    GetHeadlessPresentation().Clear();
    GetHeadlessMapView().Clear();
  }
  // Plays cue 24 for one officer 4000 times and gathers the lines heard. A set drops repeats, so
  // the result is the officer's full line set as long as each line is drawn now and then.
  std::set<std::int32_t> LinesOf24(CBushou& officer) {
    // One test calls this helper three times with no SetUp in between. Uncleared, the second call
    // would find 8000 voices, half of them spoken by the first officer.
    GetHeadlessPresentation().Clear();
    const WorldPoint at{10.0f, 0.0f, 20.0f, 1.0f};
    for (int i = 0; i < 4000; ++i) PlayBushouVoiceCueAt(BushouVoiceCue::k24, &officer, at);
    std::set<std::int32_t> lines;
    for (const auto& voice : GetHeadlessPresentation().bushouVoicesAt) {
      EXPECT_EQ(voice.bushou, &officer);
      EXPECT_EQ(voice.at, at);
      lines.insert(voice.line);
    }
    // A play that recorded nothing would not show in the set, so the count checks that each call
    // gave exactly one voice.
    EXPECT_EQ(GetHeadlessPresentation().bushouVoicesAt.size(), 4000u);
    return lines;
  }

  fixtures::TestWorld world_;
};

TEST_F(VoiceCuesTest, Officers338And453AlsoSayTheirOwnExtraLine) {
  SetRandomState(20260101);
  EXPECT_EQ(LinesOf24(world_.Bushou(338)), (std::set<std::int32_t>{24, 25, 26, 88}));
  EXPECT_EQ(LinesOf24(world_.Bushou(453)), (std::set<std::int32_t>{24, 25, 26, 88}));
  EXPECT_EQ(LinesOf24(world_.Bushou(12)), (std::set<std::int32_t>{24, 25, 26}));
}

TEST_F(VoiceCuesTest, EveryCueDrawsOnlyFromItsSet) {
  // Pairs a cue with two line sets, which are equal where officers 338 and 453 have nothing extra
  // to say.
  struct Case {
    BushouVoiceCue cue;
    std::set<std::int32_t> lines;         // every officer
    std::set<std::int32_t> specialLines;  // officers 338 and 453
  };
  const Case cases[] = {
      {BushouVoiceCue::k0, {0, 1}, {0, 1}},
      {BushouVoiceCue::k8, {8, 9, 10, 11}, {8, 9, 10, 11}},
      {BushouVoiceCue::k12, {12, 13}, {12, 13, 82, 83}},
      {BushouVoiceCue::k16, {16, 17}, {16, 17, 86, 87}},
      {BushouVoiceCue::k18, {18, 19}, {18, 19, 84, 85}},
      {BushouVoiceCue::k40, {40, 41, 42}, {40, 41, 42, 96}},
      {BushouVoiceCue::k43, {43, 44, 45}, {43, 44, 45}},
      {BushouVoiceCue::k51, {51, 52}, {51, 52, 99, 100}},
      {BushouVoiceCue::k58, {58, 59}, {58, 59, 101, 102}},
      {BushouVoiceCue::k80, {80, 81}, {80, 81}},
  };
  SetRandomState(77);
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.cue));
    std::set<std::int32_t> lines, specialLines;
    // With sets of at most four lines, 400 draws leave practically no chance that an evenly drawn
    // line stays unheard. Comparing whole sets catches both a stray line and one that never comes.
    for (int i = 0; i < 400; ++i) {
      lines.insert(DrawBushouVoiceCueLine(c.cue, 20));
      specialLines.insert(DrawBushouVoiceCueLine(c.cue, 453));
    }
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(specialLines, c.specialLines);
  }
}

TEST_F(VoiceCuesTest, ASingleLineCuePlaysItsLineWithoutADraw) {
  SetRandomState(4242);
  // Officer 338 is asked on purpose: this cue gives even him no extra line, so there is nothing to
  // draw.
  EXPECT_EQ(DrawBushouVoiceCueLine(BushouVoiceCue::k46, 338), 46);
  EXPECT_EQ(DrawBushouVoiceCueLine(BushouVoiceCue::k79, 12), 79);
  EXPECT_EQ(DrawSystemVoiceCueLine(SystemVoiceCue::k25), 25);
  // The state still equals the seed, which shows that none of the three calls advanced the
  // generator.
  EXPECT_EQ(GetRandomState(), 4242u);
  // A pair draws once.
  const std::int32_t line = DrawSystemVoiceCueLine(SystemVoiceCue::k28);
  EXPECT_TRUE(line == 28 || line == 29);
  EXPECT_NE(GetRandomState(), 4242u);
}

TEST_F(VoiceCuesTest, TheSecondPacksLinesFollowTheCueVariant) {
  struct Case {
    std::int32_t variant, odd, even;
  };
  const Case cases[] = {{0, 1, 0}, {1, 3, 2}, {2, 5, 4}, {7, 1, 0}, {-1, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variant);
    EXPECT_EQ(SystemVoice2CueOddLine(c.variant), c.odd);
    EXPECT_EQ(SystemVoice2CueEvenLine(c.variant), c.even);
  }
  // The game state chooses no variant yet: its games play the first pair, without a draw.
  SetRandomState(99);
  PlaySystemVoice2CueOdd();
  PlaySystemVoice2CueEven();
  EXPECT_EQ(GetHeadlessPresentation().systemVoices2, (std::vector<std::int32_t>{1, 0}));
  EXPECT_EQ(GetRandomState(), 99u);
}

// Uses no fixture, since the fixture would bring a world with it; the presentation is therefore
// cleared by hand at both ends.
TEST(VoiceCuesWithoutAWorld, TheSecondPackPlaysNothingAndTheOtherCuesStillDraw) {
  GetHeadlessPresentation().Clear();
  PlaySystemVoice2CueOdd();
  EXPECT_TRUE(GetHeadlessPresentation().systemVoices2.empty());
  SetRandomState(5);
  PlayBushouVoiceCue(BushouVoiceCue::k64, nullptr);
  PlaySystemVoiceCue(SystemVoiceCue::k0);
  EXPECT_NE(GetRandomState(), 5u);
  ASSERT_EQ(GetHeadlessPresentation().bushouVoices.size(), 1u);
  // Integer division accepts either line of the pair: 64 / 2 and 65 / 2 are both 32.
  EXPECT_EQ(GetHeadlessPresentation().bushouVoices[0].voice / 2, 64 / 2);
  ASSERT_EQ(GetHeadlessPresentation().voices.size(), 1u);
  EXPECT_LE(GetHeadlessPresentation().voices[0], 1);
  GetHeadlessPresentation().Clear();
}

TEST_F(VoiceCuesTest, TheMapViewIsHandedTheChosenLine) {
  // A view of the test's own is passed in, so the empty headless view at the end proves that the
  // cues went to the argument.
  CRecordingMapView view;
  SetRandomState(31);
  const WorldPoint at{1.0f, 2.0f, 3.0f, 1.0f};
  PlayMapVoiceCue(view, BushouVoiceCue::k20, &world_.Bushou(338), at);
  PlayMapSystemVoiceCue(view, SystemVoiceCue::k12);
  ASSERT_EQ(view.voices.size(), 2u);
  EXPECT_EQ(view.voices[0].officer, &world_.Bushou(338));
  EXPECT_EQ(view.voices[0].line / 2, 20 / 2);  // cue 20 has no extra lines
  EXPECT_TRUE(view.voices[0].hasPoint);
  EXPECT_EQ(view.voices[0].at, at);
  // A system cue has no speaker and no place, so the view gets a null officer and no point.
  EXPECT_EQ(view.voices[1].officer, nullptr);
  EXPECT_EQ(view.voices[1].line / 2, 12 / 2);
  EXPECT_FALSE(view.voices[1].hasPoint);
  EXPECT_TRUE(GetHeadlessMapView().voices.empty());
}

TEST_F(VoiceCuesTest, TheBattleCryOfOfficers338And453AndEveryoneElsesOwnVoice) {
  world_.Bushou(10).battleVoice = 42;
  world_.Bushou(11).battleVoice = 0;
  world_.Bushou(11).battleVoiceAlt[0] = 7;  // the first further voice stands in
  world_.Bushou(12).battleVoice = 0;
  world_.Bushou(12).battleVoiceAlt[0] = 0;
  world_.Bushou(13).battleVoice = 111;  // not a voice id
  world_.Bushou(338).battleVoice = 5;   // the cry wins over his own voice
  struct Case {
    std::int32_t officer;
    std::int32_t low, high;
  };
  const Case cases[] = {{338, 103, 105}, {453, 103, 105}, {10, 42, 42},
                        {11, 7, 7},      {12, -1, -1},    {13, -1, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.officer);
    std::set<std::int32_t> lines;
    for (int i = 0; i < 200; ++i)
      lines.insert(DrawBushouBattleVoiceLine(&world_.Bushou(c.officer)));
    // The set is sorted, so its first and last elements are the lowest and highest line drawn.
    // Where low equals high, all 200 draws gave that one line; -1 means no line.
    EXPECT_EQ(*lines.begin(), c.low);
    EXPECT_EQ(*lines.rbegin(), c.high);
  }
  EXPECT_EQ(DrawBushouBattleVoiceLine(nullptr), -1);
}

}  // namespace
