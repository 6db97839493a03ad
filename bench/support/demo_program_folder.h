// The demo data set as scripts/run writes it (the demo data builder, make_demo_data, whose path
// the build gives as HZ_MAKE_DEMO_DATA), and every user store in a temporary folder of the
// process, for the benchmarks that start the program itself on the null window driver.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/fs/drives.h"
#include "platform/registry/registry.h"
#include "platform/shell/shell.h"
#include "platform/win/window.h"

namespace hzbench {

class DemoProgramFolder {
 public:
  explicit DemoProgramFolder(const std::string& name)
      : root_(std::filesystem::temp_directory_path() /
              ("hz_" + name + "_" + std::to_string(::getpid()))) {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
    std::filesystem::create_directories(root_ / "home" / "Documents");
    const std::string builder =
        std::string("'") + HZ_MAKE_DEMO_DATA + "' '" + (root_ / "data").string() + "' >/dev/null";
    ok_ = std::system(builder.c_str()) == 0;
    setenv("HOME", (root_ / "home").c_str(), 1);
    plat::registry::SetStorePath(plat::registry::Root::CurrentUser, (root_ / "user.reg").string());
    // No processor check at either application's start.
    for (const char* profile : {"HAZU07ZV_EN", "Hazumira??"})
      plat::registry::SetDword(plat::registry::Root::CurrentUser,
                               std::string("software\\BelduOrva\\") + profile + "\\CONFIG",
                               "CPU_CHECK", 0);
    plat::shell::SetLockFolder(root_.string());
    plat::win::Initialize(plat::DriverKind::kNull);
  }
  ~DemoProgramFolder() {
    plat::win::Shutdown();
    plat::registry::SetStorePath(plat::registry::Root::CurrentUser, "");
    plat::shell::SetLockFolder("");
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  DemoProgramFolder(const DemoProgramFolder&) = delete;
  DemoProgramFolder& operator=(const DemoProgramFolder&) = delete;

  // Whether the builder wrote the data set.
  bool Ok() const { return ok_; }
  // The program data folder in Windows form, as the application takes it.
  std::string DataFolder() const {
    return plat::fs::ToWindowsPath((root_ / "data").string()) + "\\";
  }

 private:
  std::filesystem::path root_;
  bool ok_ = false;
};

}  // namespace hzbench
