/*
 * Writes the demo sound files into a temporary folder and plays them through the real sound
 * manager on an offline audio backend. The fixture installs a driver that hands out that backend
 * and keeps a plain pointer to it. A test writes the files, starts the manager and then steps
 * manager and mixer by hand, judging by the peak of the mixed samples whether something is heard.
 */
#include "fixtures/sound/demo_sound.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

#include "game/core/sound/sound_manager.h"
#include "platform/audio/driver.h"
#include "platform/audio/offline_backend.h"

namespace {

class DemoSoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ =
        std::filesystem::path(::testing::TempDir()) / ("demo_sound_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder_);
    // The driver must be in place before the manager starts; sink_ is set only when the driver is
    // asked for a backend.
    plat::audio::InstallAudioDriver([this] {
      auto backend = std::make_unique<plat::audio::OfflineBackend>(2);
      sink_ = backend.get();
      return backend;
    });
  }
  void TearDown() override {
    // The manager goes first, while its backend and files still exist. The driver is then removed
    // because it captures this fixture.
    ShutdownSoundManager();
    plat::audio::InstallAudioDriver(nullptr);
    std::filesystem::remove_all(folder_);
  }

  // Steps the manager and the mixer until a pass is heard; false only after a minute, a
  // guard against a hang on however loaded a machine.
  bool HearsDemoSound() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < until) {
      GetSoundManager()->Update(10.0);
      sink_->RunPasses(1);
      float peak = 0.0f;
      for (float s : sink_->TakeOutput()) peak = std::max(peak, std::fabs(s));
      // The threshold tells a real tone from silence without depending on its exact level.
      if (peak > 0.01f) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  std::filesystem::path folder_;
  plat::audio::OfflineBackend* sink_ = nullptr;
};

TEST_F(DemoSoundTest, TheDemoBankAndTitleMusicPlay) {
  ASSERT_TRUE(fixtures::WriteDemoSound(folder_.string()));
  // No temporary file may be left beside the finished bank.
  EXPECT_FALSE(std::filesystem::exists(folder_ / "SE" / "SE_HEAD.owb.tmp"));
  SSoundSettings settings;
  settings.base_folder = folder_.string() + "/";
  settings.program_folder = settings.base_folder;
  ASSERT_TRUE(InitSoundManager(settings));
  // Every effect the bank holds starts; the next id has no entry.
  for (std::int32_t id : {12, 35, 49, fixtures::kDemoSoundEffects - 1}) {
    SCOPED_TRACE(id);
    const std::int32_t channel = PlaySe(id, 0, 1);
    ASSERT_GE(channel, 0);
    EXPECT_TRUE(HearsDemoSound());
    // Stops this effect so that it cannot be taken for the next one, or for the music below.
    StopAllSe();
  }
  ASSERT_EQ(PlayBgm(51, 0, 0), 0);
  EXPECT_TRUE(HearsDemoSound());
}

TEST_F(DemoSoundTest, TheMapsAmbienceLoopsWhereAnEffectEnds) {
  ASSERT_TRUE(fixtures::WriteDemoSound(folder_.string()));
  SSoundSettings settings;
  settings.base_folder = folder_.string() + "/";
  settings.program_folder = settings.base_folder;
  ASSERT_TRUE(InitSoundManager(settings));
  const auto step = [this] {
    GetSoundManager()->Update(10.0);
    sink_->RunPasses(1);
  };
  for (std::int32_t id : fixtures::kDemoLoopingEffects) {
    SCOPED_TRACE(id);
    const std::int32_t loop = PlaySe(id, 0, 1);
    // Mode 1 has no repeat guard, so effect 12 can start again in each round.
    const std::int32_t tone = PlaySe(12, 0, 1);
    ASSERT_GE(loop, 0);
    ASSERT_GE(tone, 0);
    // The 100 ms tone ends (a minute's guard for a loaded machine); the loop, of the same
    // length, goes on for as long again and more.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (IsSeHandlePlaying(tone) && std::chrono::steady_clock::now() < until) {
      step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(IsSeHandlePlaying(tone));
    // Thirty steps of 10 ms are 300 ms, three times the length of the loop's data.
    for (int pass = 0; pass < 30; ++pass) step();
    EXPECT_TRUE(IsSeHandlePlaying(loop));
    EXPECT_TRUE(HearsDemoSound());
    StopAllSe();
  }
}

TEST_F(DemoSoundTest, AFolderThatCannotBeMadeFails) {
  std::filesystem::create_directories(folder_);
  // A plain file named SE blocks the making of the folder with that name.
  std::ofstream(folder_ / "SE") << "a file where the folder should be";
  EXPECT_FALSE(fixtures::WriteDemoSound(folder_.string()));
}

}  // namespace
