// A headless application for the framework's tests: null window backend, recording graphics
// driver on a chosen machine profile, and every store (registry, documents, lock files,
// process log) in a temporary folder.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lib/owinsys/app/config.h"
#include "lib/owinsys/app/d3dapp.h"
#include "lib/owinsys/system/process_log.h"
#include "platform/gfx9/direct3d.h"
#include "platform/gfx9/recording_backend.h"
#include "platform/registry/registry.h"
#include "platform/shell/shell.h"
#include "platform/win/window.h"

namespace app_test {

// The default machine with the REF device type offered too, so that the adapter survey
// finds both device types.
inline gfx9::MachineProfile TestMachine() {
  gfx9::MachineProfile profile = gfx9::DefaultMachineProfile();
  for (gfx9::AdapterProfile& a : profile.adapters) a.offers_ref = true;
  return profile;
}

inline void InstallRecordingDriver(gfx9::MachineProfile profile = TestMachine()) {
  gfx9::InstallDriver(std::move(profile),
                      [](const gfx9::D3DPRESENT_PARAMETERS&) -> std::unique_ptr<gfx9::Backend> {
                        return std::make_unique<gfx9::RecordingBackend>();
                      });
}

class HeadlessEnvironment {
 public:
  HeadlessEnvironment() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = std::filesystem::temp_directory_path() / ("hz_app_" + std::to_string(getpid()) + "_" +
                                                      info->test_suite_name() + "_" + info->name());
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "home" / "Documents");
    oldHome_ = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", (root_ / "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    plat::registry::SetStorePath(plat::registry::Root::CurrentUser, (root_ / "user.reg").string());
    // The processor section measures the real clock; tests that want it turn it back on.
    plat::registry::SetDword(plat::registry::Root::CurrentUser,
                             "software\\BelduOrva\\Hazumira??\\CONFIG", "CPU_CHECK", 0);
    plat::shell::SetLockFolder(root_.string());
    plat::win::Initialize(plat::DriverKind::kNull);
    plat::win::ClearShownMessageBoxes();
    plat::win::ResetKeyStates();
    plat::win::SetNullScreen({0, 0, 1920, 1080}, {0, 0, 1920, 1040},
                             {{32, 1920, 1080, 60}, {32, 1280, 720, 60}, {32, 1024, 768, 60}});
    CProcessLog::Instance().Open(LogPath());
    od3d_config& config = od3d_config::Instance();
    config = od3d_config{};
    config.width = 1280;
    config.height = 720;
    InstallRecordingDriver();
  }
  ~HeadlessEnvironment() {
    CProcessLog::Instance().Close();
    plat::win::Shutdown();
    plat::registry::SetStorePath(plat::registry::Root::CurrentUser, "");
    plat::shell::SetLockFolder("");
    setenv("HOME", oldHome_.c_str(), 1);
    std::filesystem::remove_all(root_);
  }
  std::string LogPath() const { return (root_ / "H07ERROR.TXT").string(); }
  std::string Log() const {
    CProcessLog::Instance().Flush();
    std::ifstream in(LogPath(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  const std::filesystem::path& Root() const { return root_; }

 private:
  std::filesystem::path root_;
  std::string oldHome_;
};

// Takes every waiting message off the queue; the messages in their order.
inline std::vector<MSG> DrainMessages() {
  std::vector<MSG> out;
  MSG m;
  while (plat::win::PeekMessage(&m, nullptr, 0, 0, plat::win::PM_REMOVE)) out.push_back(m);
  return out;
}

inline size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

}  // namespace app_test
