// A data folder with the eight archives and every user store in a temporary folder, for the
// tests that start the application itself.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "fixtures/map/demo_stage_data.h"
#include "fixtures/msg/demo_messages.h"
#include "fixtures/params/param_file_builder.h"
#include "fixtures/ui/ui_resource_archives.h"
#include "fixtures/world/map/map_data_files.h"
#include "game/core/param_table.h"
#include "game/save/hist_edit_store.h"
#include "game/save/system_config.h"
#include "game/screens/command/strategy_cmd_context.h"
#include "lib/owinsys/app/config.h"
#include "lib/owinsys/system/process_log.h"
#include "platform/fs/drives.h"
#include "platform/registry/registry.h"
#include "platform/shell/shell.h"
#include "platform/win/window.h"
#include "tests/game/app/cached_data_folder.h"
#include "tests/game/app/msg_lookup_record.h"

namespace app_test {

namespace win = plat::win;

// A data folder with the eight archives, and every user store in a temporary folder.
class GameStart : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() /
            ("hz_game_" + std::to_string(getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "home" / "Documents");
    const std::filesystem::path& data = DataTemplate();
    ASSERT_FALSE(data.empty()) << "the data folder could not be written";
    std::filesystem::copy(data, root_ / "data", std::filesystem::copy_options::recursive);
    setenv("HOME", (root_ / "home").c_str(), 1);
    plat::registry::SetStorePath(plat::registry::Root::CurrentUser, (root_ / "user.reg").string());
    plat::registry::SetDword(plat::registry::Root::CurrentUser,
                             "software\\BelduOrva\\HAZU07ZV_EN\\CONFIG", "CPU_CHECK", 0);
    plat::shell::SetLockFolder(root_.string());
    win::Initialize(plat::DriverKind::kNull);
    win::ClearShownMessageBoxes();
    od3d_config::Instance() = od3d_config{};
    od3d_config::Instance().width = 1280;
    od3d_config::Instance().height = 720;
    savedParams_ = GetParamTable();
    // The in-process program reads no configuration file: it starts on the record a new
    // process has, not on the help pages seen and options an earlier test left behind.
    CSystemConfig::GetInstance().ResetRecord();
    // Nor does it hold the historical-data store of a program an earlier test stopped.
    ReleaseHistEditStore();
    // Nor a log file or the lines an earlier test's program or stage left waiting for one:
    // they would go to this test's log when its program opens it.
    CProcessLog::Instance().Close();
    // Nor the command targets an earlier test's program chose in the world it had.
    for (CStrategyCmdContext* context :
         {&CStrategyCmdContext::Instance6(), &CStrategyCmdContext::Instance8(),
          &CStrategyCmdContext::Instance10()})
      context->ReleaseTarget();
    MsgLookupRecord::Clear();
    messages_ = std::make_unique<MsgLookupRecord>();
  }
  void TearDown() override {
    // Every message the program's screens and rules asked for on the demo data has its text,
    // each of its tags filled.
    EXPECT_EQ(MsgLookupRecord::Faults(), "")
        << "messages the demo data leaves empty, or whose tags the game fills with nothing";
    messages_.reset();
    // The program loads the data folder's parameter file into the process's table: the tests
    // after this one find the table as it was.
    GetParamTable() = savedParams_;
    win::Shutdown();
    plat::registry::SetStorePath(plat::registry::Root::CurrentUser, "");
    plat::shell::SetLockFolder("");
    std::filesystem::remove_all(root_);
  }
  std::string DataFolder() { return plat::fs::ToWindowsPath((root_ / "data").string()) + "\\"; }
  std::string Log() {
    CProcessLog::Instance().Flush();
    std::ifstream in(root_ / "home" / "Documents" / "BelduOrva" / "HAZU07ZV_EN" / "H07ERROR.TXT",
                     std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::filesystem::path root_;
  CParamTable savedParams_;
  std::unique_ptr<MsgLookupRecord> messages_;

 protected:
  // What the data folder starts as: the eight archives of the demo data, unless a fixture
  // that needs other data gives its own.
  virtual const std::filesystem::path& DataTemplate() {
    static const CCachedDataFolder folder("game_data", [](const std::string& at) {
      return fixtures::WriteUiResourceArchives(at, fixtures::WithDemoStage()) &&
             fixtures::WriteDemoMapData(at) && fixtures::WriteDemoMessageData(at) &&
             fixtures::WriteDemoParamFile(at);
    });
    return folder.Path();
  }
};

}  // namespace app_test
