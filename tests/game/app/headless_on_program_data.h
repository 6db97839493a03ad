// What a headless game reads of a program's data folder, for the program tests that play the
// program's game again headless in the same process once the program has gone.
#pragma once

#include <filesystem>
#include <optional>

#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/test_world.h"
#include "game/app/message_services.h"
#include "game/save/save_manager.h"
#include "game/save/world_file_manager.h"
#include "game/save/world_file_names.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/file/file_object.h"

namespace app_test {

// What the headless runner reads of the program's data folder for as long as it lives, as the
// program reads it at its start: the archives (the map's road network among them, which the
// world builds its graph from), the scenarios and the message data; saves through the world
// file manager. The world is a fixture world with the program's own order manager.
class HeadlessOnProgramData {
 public:
  explicit HeadlessOnProgramData(const std::filesystem::path& data)
      : previousFactory_(SetSaveManagerFactory(nullptr)) {
    InstallWorldFileManager();
    fixtures::UseScenarioFolder(data.string());
    SetHostFolder(data.string());
    archives_ = CDataFileLoader::Init();
    world_.emplace(fixtures::TestOrderRegistry::kProgram);
    // In place of the tests' own message data, which the fixture world loads.
    messages_ = StartMessageServices(data.string());
  }
  ~HeadlessOnProgramData() {
    StopMessageServices();
    world_.reset();
    CDataFileLoader::Destroy();
    SetHostFolder("");
    SetScenarioFolder("");
    SetSaveManagerFactory(previousFactory_);
  }
  HeadlessOnProgramData(const HeadlessOnProgramData&) = delete;
  HeadlessOnProgramData& operator=(const HeadlessOnProgramData&) = delete;
  bool IsReady() const { return archives_ && messages_; }

 private:
  SaveManagerFactory previousFactory_;
  bool archives_ = false;
  bool messages_ = false;
  std::optional<fixtures::TestWorld> world_;
};

}  // namespace app_test
