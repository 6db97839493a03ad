// Program entry of the game HAZU07ZV: the command line, the start-up steps in order, the
// main loop, and the shutdown in reverse. The options, the environment and the exit
// statuses are described in game/command_line.h (and by --help).
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "game/app/command_line.h"
#include "game/app/hazu07app.h"
#include "game/app/message_services.h"
#include "game/app/program_report.h"
#include "game/core/node_pool.h"
#include "game/save/config_startup.h"
#include "game/save/system_config.h"
#include "lib/owinsys/app/app_messages.h"
#include "lib/owinsys/app/config.h"
#include "lib/owinsys/system/archive_pool.h"
#include "lib/owinsys/system/game_heap_operators.h"
#include "lib/owinsys/system/process_log.h"
#include "lib/owinsys/text/mbcs.h"
#include "platform/audio/driver.h"
#include "platform/audio/paced_backend.h"
#include "platform/audio/sdl_backend.h"
#include "platform/fs/drives.h"
#include "platform/os/stop_signals.h"
#include "platform/registry/registry.h"
#include "platform/shell/shell.h"
#include "platform/store/store.h"
#include "platform/win/window.h"

namespace win = plat::win;

namespace {

// The entry's steps in the process log (kept until the log file opens).
void LogEntryStep(const char* name) { CProcessLog::Instance().Printf("entry: %s\n", name); }

// Game text is code page 1252; the C runtime keeps its "C" locale, whose number and text
// forms the files need, and the game's own locale, English (United States), is noted.
void SetGameLocale() {
  SetRuntimeCodePage(1252);
  CProcessLog::Instance().Write("locale: english-us, code page 1252 (C runtime locale \"C\")\n");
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

// The window driver: none when headless is asked for; otherwise the desktop's, and when
// there is none the game still runs, headless, and says why. A display that is named but
// cannot be opened ends the start (false): a window was asked for.
bool StartWindowDriver(bool headless, plat::DriverKind* kind) {
  *kind = plat::DriverKind::kNull;
  if (headless) {
    win::Initialize(plat::DriverKind::kNull);
    return true;
  }
  std::string why;
  bool unavailable = false;
  *kind = win::InitializeAuto(&why, &unavailable);
  if (unavailable) {
    ReportProgramFailure(why + "; --headless runs the game without a display");
    return false;
  }
  if (*kind == plat::DriverKind::kNull && !why.empty())
    ReportProgramNotice(why + "; running headless");
  return true;
}

// The folders the game writes its settings, saves and log to; the first that cannot be
// written is reported. A home folder that is not there is made with them, and said once.
bool CheckSettingsFolders(hazu07app& app) {
  const char* home = std::getenv("HOME");
  std::error_code error;
  const bool homeMissing =
      home != nullptr && home[0] == '/' && !std::filesystem::exists(home, error);
  std::string userFolder, native;
  app.GetUserFolder(userFolder);
  std::vector<std::string> folders;
  if (plat::fs::ToNativePath(userFolder, &native) == plat::fs::SysError::Success)
    folders.push_back(native);
  folders.push_back(plat::store::GetBaseFolder());
  const std::string registry = plat::registry::GetStorePath(plat::registry::Root::CurrentUser);
  folders.push_back(registry.substr(0, registry.rfind('/')));
  for (const std::string& folder : folders) {
    std::string why;
    if (!CheckWritableFolder(folder, &why)) {
      ReportProgramFailure("the settings folder cannot be written: " + why);
      return false;
    }
  }
  if (homeMissing)
    ReportProgramNotice("the home folder " + std::string(home) +
                        " did not exist; it is made, with the game's settings, save and log "
                        "folders in it");
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const ProgramArguments args = ReadProgramArguments(argc, argv);
  switch (args.action) {
    case ProgramArguments::Action::kHelp:
      std::fputs(ProgramUsage(), stdout);
      return kExitOk;
    case ProgramArguments::Action::kVersion:
      std::printf("HAZU07ZV %s\n", HZ_VERSION);
      return kExitOk;
    case ProgramArguments::Action::kUsageError:
      std::fprintf(stderr, "HAZU07ZV: %s\n%s", args.error.c_str(), ProgramUsage());
      return kExitUsage;
    case ProgramArguments::Action::kRun:
      break;
  }
  std::vector<std::string> warnings;
  const ProgramEnvironment env =
      ReadProgramEnvironment(std::getenv("HZ_QUIT_AFTER_FRAMES"), std::getenv("HZ_GRAPHICS"),
                             std::getenv("HZ_HEADLESS"), &warnings);
  for (const std::string& warning : warnings) ReportProgramNotice(warning);
  // The maintainers' fixed new-game seed: the game a headless run of the same seed plays.
  if (const char* seed = std::getenv("HZ_NEW_GAME_SEED"); seed != nullptr && *seed != '\0') {
    std::uint32_t value = 0;
    const char* end = seed + std::strlen(seed);
    const auto [stop, error] = std::from_chars(seed, end, value);
    if (error == std::errc() && stop == end)
      CSystemConfig::GetInstance().SetNewGameSeed(value);
    else
      ReportProgramNotice("HZ_NEW_GAME_SEED=" + std::string(seed) +
                          " is not a whole number 0..4294967295; a new game seeds from the clock");
  }
  // The maintainers' message log: each message the game looks up, once, by its id.
  const bool messageLog =
      plat::win::ReadHeadlessValue(std::getenv("HZ_MESSAGE_LOG")).value_or(false);
  if (messageLog) StartMessageLog();
  // Before any library could install its own: SIGINT, SIGTERM and SIGHUP end the game in
  // order.
  plat::os::InstallStopSignalHandlers();
  // Damaged settings files kept aside and settings that cannot be saved: stderr and the log.
  plat::registry::SetNoticeHandler([](const std::string& line) { ReportProgramNotice(line); });
  // A log that cannot be opened or written: stderr, once, and the game goes on.
  CProcessLog::Instance().SetNoticeHandler(&PrintProgramLine);
  // No sound device: one line, instead of the sound libraries' own.
  plat::audio::SetAudioNoticeHandler([](const std::string& line) { ReportProgramNotice(line); });

  plat::shell::VersionRecord version;
  if (plat::shell::ParseVersion(HZ_VERSION, &version))
    plat::shell::SetProgramVersion("HAZU07ZV", version);
  // With a desktop, sound goes out through SDL; headless, the engine mixes into a sink that
  // drops it at the real pace, so the sound manager runs and sounds and movies take their time.
  plat::DriverKind windowDriver = plat::DriverKind::kNull;
  if (!StartWindowDriver(args.headless, &windowDriver)) {
    plat::registry::SetNoticeHandler(nullptr);
    CProcessLog::Instance().SetNoticeHandler(nullptr);
    plat::audio::SetAudioNoticeHandler(nullptr);
    win::Shutdown();
    return kExitStartupFailed;
  }
  if (windowDriver == plat::DriverKind::kReal)
    plat::audio::InstallAudioDriver(&plat::audio::CreateSdlBackend);
  else
    plat::audio::InstallAudioDriver([] { return plat::audio::CreatePacedBackend(); });

  // 1. The store client.
  LogEntryStep("store client");
  if (!plat::store::Startup()) {
    ReportProgramFailure("the storage client could not start");
    return kExitStartupFailed;
  }
  // 2. The node pools of the standard containers.
  LogEntryStep("node pools");
  FillNodePools();
  int exitCode = kExitOk;
  {
    // 3. The application object, with the engine system and "host:".
    LogEntryStep("application");
    hazu07app app;
    std::string commandLine = argc > 0 ? argv[0] : "HAZU07ZV";
    if (!args.frameworkSwitches.empty()) commandLine += " " + args.frameworkSwitches;
    od3d_app::SetCommandLine(commandLine);
    app.SetStartupFile(args.startupFile);
    app.SetQuitAfterFrames(args.frames ? args.frames : env.frames);
    // The maintainers' answers to the first boxes (scripts/idle-cpu).
    app.SetBoxScript(std::getenv("HZ_BOX_SCRIPT"));
    if (env.eglGraphics) app.SetHeadlessGraphics(plat::DriverKind::kReal);
    // 4. The program data folder, "host:" (Create finds the base data folder once the log is
    // open).
    LogEntryStep("program data folder");
    app.SetDataFolder(FindProgramDataFolder());
    BindHostFolder(app.GetDataFolder());
    // 5. The archive pool, the locale and the system configuration, once the folders they
    // write to are known to be writable. The settings the start-up changes (a first start's
    // keys and values, the framework's own) reach the settings file in one write when it is
    // through.
    LogEntryStep("archive pool");
    const bool pool = ArchivePoolInit();
    LogEntryStep("locale");
    SetGameLocale();
    std::optional<plat::registry::WriteBatch> startupSettings;
    startupSettings.emplace();
    std::string configNotice;
    if (!pool) {
      ReportProgramFailure("the archive pool (36 MiB) cannot be reserved");
      exitCode = kExitStartupFailed;
    } else if (!CheckSettingsFolders(app)) {
      exitCode = kExitFolderNotWritable;
    } else if (LogEntryStep("configuration"); !LoadSystemConfigAtStartup(&configNotice)) {
      ReportProgramFailure("the configuration file " + plat::store::GetBaseFolder() +
                               "/systemcfgZVEN.h07 can neither be read nor written",
                           FrameworkText(GetAppMessage(28)));
      exitCode = kExitStartupFailed;
    } else {
      if (!configNotice.empty()) PrintProgramLine(configNotice);
      ApplyDisplayConfig();
      // 6. and 7. The application's steps: lock, process log, archives, parameter file,
      // save writer, world, window and device, the start-up hooks, the boot scene.
      LogEntryStep("create");
      const HRESULT hr = app.Create(nullptr, 0);
      startupSettings.reset();
      if (hr != 0) {
        exitCode = app.StartupExitStatus() ? app.StartupExitStatus() : kExitStartupFailed;
      } else {
        // 8. The main loop, then the shutdown in reverse.
        LogEntryStep("main loop");
        try {
          exitCode = app.MainLoop();
        } catch (const std::bad_alloc&) {
          // The heap's failure routine logged the request ("new error N"); what the frame
          // held is unwound, and the game ends in order, its settings saved.
          ReportProgramFailure(
              "the game ran out of memory: the system has no further block for "
              "the game heap (" +
              std::to_string(GameHeap::Instance().TotalSize() >> 20) + " MiB in use)");
          exitCode = kExitOutOfMemory;
        }
        LogEntryStep("SystemSave");
        if (!SaveSystemConfigAtShutdown())
          ReportProgramNotice("the settings could not be saved to " + plat::store::GetBaseFolder() +
                              "/systemcfgZVEN.h07");
      }
    }
    // The application's shutdown closes the log: the steps after it are not written.
    LogEntryStep("destroy");
    app.Destroy();
    ArchivePoolRelease();
  }
  plat::registry::SetNoticeHandler(nullptr);
  CProcessLog::Instance().SetNoticeHandler(nullptr);
  plat::audio::SetAudioNoticeHandler(nullptr);
  if (messageLog) StopMessageLog();
  EmptyNodePools();
  win::Shutdown();
  plat::store::Shutdown();
  return exitCode;
}
