// Program entry of the game HAZU07ZV: the start-up steps in order, the main loop, and the
// shutdown in reverse.
//
// Options: --version prints the version and ends; --headless runs without a window (also
// when HZ_HEADLESS is set or no display is there); --frames N (or HZ_QUIT_AFTER_FRAMES=N)
// closes the window after N drawn frames. HZ_GRAPHICS=egl draws headless through OpenGL on
// EGL instead of the recording device.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/core/node_pool.h"
#include "game/hazu07app.h"
#include "game/save/config_startup.h"
#include "game/save/system_config.h"
#include "lib/owinsys/app/app_messages.h"
#include "lib/owinsys/app/config.h"
#include "lib/owinsys/system/archive_pool.h"
#include "lib/owinsys/system/game_heap_operators.h"
#include "lib/owinsys/system/process_log.h"
#include "platform/shell/shell.h"
#include "platform/store/store.h"
#include "platform/win/window.h"

namespace win = plat::win;

namespace {

struct Options {
  bool version = false;
  bool headless = false;
  uint32_t frames = 0;
  std::string commandLine;
};

Options ReadOptions(int argc, char** argv) {
  Options o;
  if (const char* env = std::getenv("HZ_QUIT_AFTER_FRAMES"))
    o.frames = uint32_t(std::strtoul(env, nullptr, 10));
  o.commandLine = argc > 0 ? argv[0] : "HAZU07ZV";
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      o.version = true;
    } else if (std::strcmp(argv[i], "--headless") == 0) {
      o.headless = true;
    } else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
      o.frames = uint32_t(std::strtoul(argv[++i], nullptr, 10));
    } else {
      o.commandLine += " ";
      o.commandLine += argv[i];
    }
  }
  return o;
}

void ApplyDisplayConfig() {
  DisplayConfigValues values = GetDisplayConfigValues();
  od3d_config& config = od3d_config::Instance();
  config.width = values.width;
  config.height = values.height;
  config.full_screen = values.fullScreen;
  config.flip = values.flip;
  config.discard = values.discard;
  config.immediate = values.immediate;
}

}  // namespace

int main(int argc, char** argv) {
  Options options = ReadOptions(argc, argv);
  if (options.version) {
    std::printf("HAZU07ZV %s\n", HZ_VERSION);
    return 0;
  }
  plat::shell::VersionRecord version;
  if (plat::shell::ParseVersion(HZ_VERSION, &version))
    plat::shell::SetProgramVersion("HAZU07ZV", version);
  if (options.headless)
    win::Initialize(plat::DriverKind::kNull);
  else
    win::InitializeAuto();

  // 1. The store client.
  if (!plat::store::Startup()) {
    win::MessageBox(nullptr, "The storage client could not start.", "HAZU07ZV", win::MB_ICONERROR);
    return 1;
  }
  // 2. The node pools of the standard containers.
  FillNodePools();
  int exitCode = 0;
  {
    // 3. The application object, with the engine system and "host:".
    hazu07app app;
    od3d_app::SetCommandLine(options.commandLine);
    app.SetQuitAfterFrames(options.frames);
    const char* graphics = std::getenv("HZ_GRAPHICS");
    if (graphics && std::strcmp(graphics, "egl") == 0)
      app.SetHeadlessGraphics(plat::DriverKind::kReal);
    // 4. The base data folder.
    app.SetBaseDataFolder(FindBaseDataFolder());
    BindHostFolder(app.GetBaseDataFolder());
    // 5. The archive pool and the system configuration.
    ArchivePoolInit();
    if (!LoadSystemConfigAtStartup()) {
      win::MessageBox(nullptr, GetAppMessage(28), app.GetTitleName(), win::MB_ICONERROR);
      exitCode = 1;
    } else {
      ApplyDisplayConfig();
      // 6. Archives, parameter file, process log, save writer, lock, window and device.
      const HRESULT hr = app.Create(nullptr, 0);
      if (hr != 0) {
        exitCode = hr < 0 ? (int(hr) & 0xFF) : int(hr);
      } else {
        // 8. The main loop, then the shutdown in reverse.
        exitCode = app.MainLoop();
        SaveSystemConfigAtShutdown();
      }
    }
    app.Destroy();
  }
  ArchivePoolRelease();
  plat::store::Shutdown();
  win::Shutdown();
  return exitCode;
}
