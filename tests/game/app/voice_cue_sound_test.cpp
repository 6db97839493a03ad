// The voice cues through the program's sound presentation: without a sound manager nothing
// plays, and the cues draw exactly as in a headless run; the channel sounds, the merchant's
// voice and the silence are its own too.
#include "game/world/voice_cues.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "fixtures/world/test_world.h"
#include "game/app/sound_presentation.h"
#include "game/world/sim_presentation.h"
#include "lib/owinsys/system/random.h"

namespace {

// The cues of one event after another, as the rules play them.
void PlayVoiceCueRound(const CBushou* officer) {
  const WorldPoint at{5.0f, 0.0f, 6.0f, 1.0f};
  PlayBushouVoiceCue(BushouVoiceCue::k80, officer);
  PlayBushouVoiceCueAt(BushouVoiceCue::k24, officer, at);
  PlaySystemVoiceCue(SystemVoiceCue::k16);
  PlaySystemVoice2CueOdd();
  PlayMapSystemVoiceCue(GetSimMapView(), SystemVoiceCue::k22);
}

TEST(VoiceCueSound, WithoutASoundManagerNothingPlaysAndTheDrawsStayTheSame) {
  fixtures::TestWorld world;
  CRecordingPresentation& recorder = GetHeadlessPresentation();
  recorder.Clear();
  GetHeadlessMapView().Clear();
  SetRandomState(8080);
  PlayVoiceCueRound(&world.Bushou(338));
  const std::uint32_t headless = GetRandomState();
  EXPECT_EQ(recorder.bushouVoices.size(), 1u);
  EXPECT_EQ(recorder.bushouVoicesAt.size(), 1u);
  EXPECT_EQ(recorder.voices.size(), 1u);
  EXPECT_EQ(recorder.systemVoices2.size(), 1u);

  recorder.Clear();
  InstallSoundPresentation();
  SetRandomState(8080);
  PlayVoiceCueRound(&world.Bushou(338));
  RemoveSoundPresentation();
  EXPECT_EQ(GetRandomState(), headless);
  // The sound presentation answered every voice itself, with no sound manager to play it.
  EXPECT_TRUE(recorder.bushouVoices.empty());
  EXPECT_TRUE(recorder.bushouVoicesAt.empty());
  EXPECT_TRUE(recorder.voices.empty());
  EXPECT_TRUE(recorder.systemVoices2.empty());
  recorder.Clear();
  GetHeadlessMapView().Clear();
}

// The channel sounds, the merchant's voice and the silence are the sound presentation's own:
// without a sound manager a kept sound has no channel and nothing reaches the recorder.
TEST(VoiceCueSound, TheChannelSoundsTheMerchantAndTheSilenceAreTheSoundPresentations) {
  CRecordingPresentation& recorder = GetHeadlessPresentation();
  recorder.Clear();
  InstallSoundPresentation();
  ISimPresentation& ui = GetSimPresentation();
  EXPECT_EQ(ui.PlaySeOnChannel(30, 0, 3), -1);
  ui.StopSeChannel(0, 200);
  for (const std::int32_t line : {0, 5, 6, -1}) ui.MerchantVoice(line);
  ui.SilenceSounds();
  RemoveSoundPresentation();
  EXPECT_TRUE(recorder.sounds.empty());
  EXPECT_TRUE(recorder.stoppedChannels.empty());
  EXPECT_TRUE(recorder.merchantVoices.empty());
  EXPECT_EQ(recorder.soundSilences, 0);
  recorder.Clear();
}

}  // namespace
