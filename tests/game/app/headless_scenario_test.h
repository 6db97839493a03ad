// The fixtures of the headless-game tests: a scenario of the fixture builders written to a
// temporary folder, the world file manager installed, saves going to a temporary cloud
// folder, and the phase hooks and the recorder cleared before and after.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fixtures/save/temp_cloud.h"
#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/test_world.h"
#include "game/month/command_phase_scene.h"
#include "game/month/delegated_phase_scene.h"
#include "game/save/save_manager.h"
#include "game/save/system_config.h"
#include "game/save/world_file_manager.h"
#include "game/world/sim_presentation.h"

// What every headless-game test shares: the file manager, the scenario folder and the save
// folder; the world and its scenario files are the derived fixture's.
class HeadlessGameTest : public ::testing::Test {
 protected:
  void SetUpFolders() {
    previousFactory_ = SetSaveManagerFactory(nullptr);
    InstallWorldFileManager();
    fixtures::UseScenarioFolder(folder_.Path());
    GetCarriedBlock() = {};
    CSystemConfig::GetInstance().ResetToDefaults();
  }
  void ClearHooks() {
    ClearCommandPhaseHooks();
    ClearDelegatedPhaseHooks();
  }
  // The phase rows are process-wide: a program started after this test must find them as the
  // program fills them (with every row cleared its command phase ends on its first update).
  void TearDown() override {
    RestoreCommandPhaseHooks();
    RestoreDelegatedPhaseHooks();
    GetHeadlessPresentation().Clear();
    SetSaveManagerFactory(previousFactory_);
    SetScenarioFolder("");
    GetCarriedBlock() = {};
  }

  // The saves of the same play in slots 1 and 2 are alike but for the header's save time
  // (the wall clock's, bytes 230..245) and slot number (byte 248).
  void ExpectSlotsOneAndTwoAlike() {
    const std::vector<std::uint8_t> first = SlotBytes(1);
    const std::vector<std::uint8_t> second = SlotBytes(2);
    ASSERT_GT(first.size(), 378u);
    ASSERT_EQ(first.size(), second.size());
    std::vector<std::size_t> differences;
    for (std::size_t i = 0; i < first.size(); ++i)
      if (first[i] != second[i] && !(i >= 230 && i < 246)) differences.push_back(i);
    EXPECT_EQ(differences, (std::vector<std::size_t>{248}));
  }
  // The bytes of save slot 0..9 in the cloud folder.
  std::vector<std::uint8_t> SlotBytes(std::int32_t slot) {
    char name[32];
    std::snprintf(name, sizeof name, "savedaZVEN0%d.h07", static_cast<int>(slot));
    std::ifstream in(cloud_.PathOf(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  fixtures::CTempCloud cloud_;
  fixtures::CTempFolder folder_;
  SaveManagerFactory previousFactory_ = nullptr;
};

// The demo scenario of the fixture builders.
class HeadlessScenarioTest : public HeadlessGameTest {
 protected:
  void SetUp() override {
    SetUpFolders();
    fixtures::BuildPlayableWorld(world_);
    ASSERT_TRUE(WritePlayableScenarioFilesOnce(folder_.Path()));
    ClearHooks();
  }

  // Every test builds the same playable world, and compressing its two files costs a fair
  // part of a test: the first test of the process writes them, the later ones copy its bytes.
  static bool WritePlayableScenarioFilesOnce(const std::string& folder) {
    static std::vector<std::vector<char>> written;
    const std::string paths[] = {fixtures::FixDataFilePath(folder),
                                 fixtures::ScenarioFilePath(folder, 1)};
    if (written.empty()) {
      if (!fixtures::WritePlayableScenarioFiles(folder)) return false;
      for (const std::string& path : paths) {
        std::ifstream in(path, std::ios::binary);
        written.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      }
      return true;
    }
    std::filesystem::create_directories(std::filesystem::path(paths[0]).parent_path());
    for (std::size_t i = 0; i < written.size(); ++i) {
      std::ofstream out(paths[i], std::ios::binary);
      out.write(written[i].data(), static_cast<std::streamsize>(written[i].size()));
      if (!out) return false;
    }
    return true;
  }

  // The program's order registry, as in a game.
  fixtures::TestWorld world_{fixtures::TestOrderRegistry::kProgram};
};
