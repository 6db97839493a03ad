// hazu07app: the game's application object.
#include "game/hazu07app.h"

#include "engine/core/system.h"
#include "engine/fs/file_system.h"
#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/world/world.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/file/file_object.h"
#include "lib/owinsys/system/path_routines.h"
#include "lib/owinsys/system/process_log.h"
#include "lib/owinsys/system/worker_thread.h"
#include "platform/fs/drives.h"
#include "platform/fs/file.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/known_folders.h"
#include "platform/gfx9/driver_choice.h"

namespace win = plat::win;

// The program's own folder wins when it holds RES_ZV\res_else.bin. Otherwise the current directory
// is returned without a test for that file, so a result is no proof that the data is there.
std::string FindBaseDataFolder() {
  std::string folder;
  plat::fs::GetProgramFolder(&folder);
  if (plat::fs::GetFileAttributes(folder + "RES_ZV\\res_else.bin") !=
      plat::fs::INVALID_FILE_ATTRIBUTES)
    return folder;
  std::string current;
  plat::fs::GetCurrentDirectory(&current);
  AppendPathSeparator(current);
  ToBackslashPath(current);
  return current;
}

// The start-up runs this twice, from main and again from Create, so the old "host:" mount is
// dropped before the new one is made. A folder that has no native form leaves the earlier binding
// as it was.
void BindHostFolder(const std::string& folder) {
  std::string native;
  if (plat::fs::ToNativePath(folder, &native) != plat::fs::SysError::Success) return;
  SetHostFolder(native);
  obgl::CDX9System* system = obgl::CDX9System::Get();
  if (system && system->GetFileSystem()) {
    system->GetFileSystem()->Unmount("host:");
    system->GetFileSystem()->Mount(native.c_str(), "host:", 0);
  }
}

hazu07app::hazu07app() = default;
hazu07app::~hazu07app() = default;

HRESULT hazu07app::Create(void* instance, int32_t iconId) {
  if (m_base_folder.empty()) m_base_folder = FindBaseDataFolder();
  BindHostFolder(m_base_folder);
  std::string userFolder;
  GetUserFolder(userFolder);
  CProcessLog::Instance().Open(userFolder + "\\H07ERROR.TXT");
  if (!CDataFileLoader::Init()) {
    CProcessLog::Instance().Write("CDataFileLoader::Init failed\n");
    // A positive code: main ends the start-up on any non-zero result and uses this one as the exit
    // code unchanged, while negative results are cut to their low byte.
    return 1;
  }
  std::string native;
  plat::fs::ToNativePath(m_base_folder, &native);
  LogParamFileReport(LoadParamFile(native));
  WorkerThread::Instance().Start();
  // The world lives from here, before the first scene, until Destroy.
  CWorld::Create();
  CProcessLog::Instance().PrintString(DescribeWorldTables(*GetWorld()) + "\n");
  HRESULT hr = od3d_app::Create(instance, iconId);
  if (hr < 0) CProcessLog::Instance().Write("od3d_app::Create failed\n");
  return hr;
}

// The worker is stopped before the world and the archives are taken down. main also comes here
// when Create failed or was never called, so the steps have to bear a start-up that stopped short.
void hazu07app::Destroy() {
  WorkerThread::Instance().Stop();
  DestroyWorld();
  // Also after a failed Init, which may leave some archives open.
  CDataFileLoader::Shutdown();
  od3d_app::Destroy();
}

HRESULT hazu07app::OnRender() {
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  if (!device) return gfx9::E_FAIL;
  device->Clear(obgl::kClearColour | obgl::kClearDepth | obgl::kClearStencil, m_background_colour,
                1.0f, 0);
  ++m_drawn_frames;
  // The frame is counted before the test, so with a limit of 3 the third frame posts WM_CLOSE and
  // is still drawn by the base call below. A limit of 0 means no limit.
  if (m_quit_after_frames && m_drawn_frames == m_quit_after_frames && m_hwnd)
    win::PostMessage(m_hwnd, win::WM_CLOSE, 0, 0);
  return od3d_app::OnRender();
}

int32_t hazu07app::GetConfiguredAdapter() {
  return CSystemConfig::GetInstance().GetOptions().GetAdapter();
}

// Works on copies and writes both option sets back. Only the stored set also loses kNoFrame; the
// active one keeps its value.
void hazu07app::OnForceFullScreen() {
  CSystemConfig& config = CSystemConfig::GetInstance();
  CSystemOptions active = config.GetOptions();
  CSystemOptions stored = config.GetStoredOptions();
  active.SetFlag(option_flag::kWindowed, false);
  stored.SetFlag(option_flag::kWindowed, false);
  stored.SetFlag(option_flag::kNoFrame, false);
  config.SetOptions(active);
  config.SetStoredOptions(stored);
}

// A window draws through OpenGL on it; headless, through OpenGL over EGL when asked. Without
// a context (or when one cannot be made) the recording device serves.
void hazu07app::PrepareGraphics(HWND window) {
  std::string error;
  gfx9::InstallDriverForWindow(win::GetNativeWindow(window), m_headless_graphics, &error);
  if (!error.empty()) CProcessLog::Instance().PrintString(error + "\n");
}

void hazu07app::QueueCloseScene() {
  if (m_hwnd && win::IsWindow(m_hwnd)) win::DestroyWindow(m_hwnd);
}
