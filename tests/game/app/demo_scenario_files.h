// The demo scenarios' files for the tests that give a data folder of their own the demo data's
// scenarios.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include "fixtures/world/scenario_builder.h"
#include "tests/game/app/cached_data_folder.h"

namespace app_test {

// The files fixtures::WriteDemoScenarioFiles writes, put under `folder` beside what it holds:
// building, writing and loading back the four scenarios' worlds costs some 0.4 s of CPU in the
// sanitizer build (6 s over the program tests that call it), and they come out the same bytes
// each time, so they are written once per test program (CCachedDataFolder) and copied. False
// when they could not be written or copied.
inline bool WriteDemoScenarioFilesOnce(const std::string& folder) {
  static const CCachedDataFolder written("demo_scenarios", fixtures::WriteDemoScenarioFiles);
  if (written.Path().empty()) return false;
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  std::filesystem::copy(
      written.Path(), folder,
      std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
      error);
  return !error;
}

}  // namespace app_test
