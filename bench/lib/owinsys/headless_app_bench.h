// What the framework's benchmarks share: a headless application environment (every store in a
// temporary folder, the null window and the recording device) and the process's CPU time.
#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "lib/owinsys/app/config.h"
#include "lib/owinsys/system/process_log.h"
#include "platform/gfx9/direct3d.h"
#include "platform/gfx9/recording_backend.h"
#include "platform/registry/registry.h"
#include "platform/shell/shell.h"
#include "platform/win/window.h"

namespace bench_app {

// Changes process-wide state, so it has to be constructed before the application object and
// outlive it. Declaring it first in the benchmark gives both.
struct HeadlessEnvironment {
  std::filesystem::path root;
  // The process id in the folder name keeps benchmark processes that run at the same time out of
  // each other's files.
  explicit HeadlessEnvironment(const std::string& name)
      : root(std::filesystem::temp_directory_path() /
             ("hz_bench_" + name + "_" + std::to_string(getpid()))) {
    std::filesystem::create_directories(root / "home" / "Documents");
    setenv("HOME", (root / "home").c_str(), 1);
    // The store path must be set before the value is written, so that the value lands in the
    // temporary file.
    plat::registry::SetStorePath(plat::registry::Root::CurrentUser, (root / "user.reg").string());
    plat::registry::SetDword(plat::registry::Root::CurrentUser,
                             "software\\BelduOrva\\Hazumira??\\CONFIG", "CPU_CHECK", 0);
    plat::shell::SetLockFolder(root.string());
    plat::win::Initialize(plat::DriverKind::kNull);
    CProcessLog::Instance().Open((root / "H07ERROR.TXT").string());
    od3d_config::Instance().width = 1280;
    od3d_config::Instance().height = 720;
    gfx9::InstallDriver(gfx9::DefaultMachineProfile(),
                        [](const gfx9::D3DPRESENT_PARAMETERS&) -> std::unique_ptr<gfx9::Backend> {
                          return std::make_unique<gfx9::RecordingBackend>();
                        });
  }
  // The log is closed before the folder that holds its file is removed.
  ~HeadlessEnvironment() {
    CProcessLog::Instance().Close();
    plat::win::Shutdown();
    std::filesystem::remove_all(root);
  }
};

// User plus system time over all threads, so a difference can exceed the wall time. For example,
// 1.5 s user and 0.25 s system give 1.75.
inline double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace bench_app
