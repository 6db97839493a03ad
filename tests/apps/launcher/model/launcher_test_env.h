// A private registry store, protect key folder and lock folder for a launcher test, so that
// the launcher's tables and locks never meet the user's own.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "apps/launcher/model/outer_config.h"
#include "platform/protect/protect.h"
#include "platform/registry/registry.h"
#include "platform/shell/shell.h"
#include "platform/toolui/services.h"

namespace h07launcher::testing {

inline constexpr plat::registry::Root kUser = plat::registry::Root::CurrentUser;

class LauncherTestEnv {
 public:
  explicit LauncherTestEnv(const std::string& tag) {
    static int serial = 0;
    root_ =
        std::filesystem::temp_directory_path() /
        ("hz_launcher_" + tag + "_" + std::to_string(getpid()) + "_" + std::to_string(++serial));
    std::filesystem::create_directories(root_ / "locks");
    plat::registry::SetStorePath(plat::registry::Root::CurrentUser, StorePath());
    UseKeyFolder("user_a");
    plat::protect::SetMachineIdOverride("launcher-test-machine");
    plat::shell::SetLockFolder((root_ / "locks").string());
    plat::toolui::GetHeadlessServices().Reset();
    COuterConfig::GetInstance().ResetToDefaults();
  }
  ~LauncherTestEnv() {
    COuterConfig::GetInstance().ResetToDefaults();
    plat::toolui::GetHeadlessServices().Reset();
    plat::shell::SetLockFolder("");
    plat::protect::SetMachineIdOverride("");
    plat::protect::SetKeyFolder("");
    plat::registry::SetStorePath(plat::registry::Root::CurrentUser, "");
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  LauncherTestEnv(const LauncherTestEnv&) = delete;
  LauncherTestEnv& operator=(const LauncherTestEnv&) = delete;

  // A key folder stands for one user: blobs of another folder's key do not open.
  void UseKeyFolder(const std::string& user) {
    std::filesystem::create_directories(root_ / user);
    std::filesystem::permissions(root_ / user, std::filesystem::perms::owner_all);
    plat::protect::SetKeyFolder((root_ / user).string());
  }
  std::string StorePath() const { return (root_ / "user.reg").string(); }
  const std::filesystem::path& Root() const { return root_; }

 private:
  std::filesystem::path root_;
};

}  // namespace h07launcher::testing
