// The start-up hook table.
#include "game/app/startup_hooks.h"

#include "game/app/app_dialog_seams.h"
#include "game/app/app_fades.h"
#include "game/app/extras_program_services.h"
#include "game/app/nested_frames.h"
#include "game/app/program_report.h"
#include "game/app/save_load_program_services.h"
#include "game/app/system_menu_program_services.h"
#include "game/app/texture_presentation.h"
#include "game/resource/download_track_list.h"
#include "game/screens/guide/gaikou_hentou_manager.h"
#include "game/screens/hud/map/kaidou_marker.h"
#include "game/screens/hud/widgets/image_button_skins.h"
#include "game/screens/mapplate/map_plate_manager.h"
#include "game/ui/dialogs/box_presentation.h"
#include "game/ui/map/map_overlay.h"
#include "game/ui/resources/ui_shaders.h"
#include "game/ui/shared/screen_effect_task_manager.h"
#include "game/world/turn/map_display_mode.h"
#include "platform/win/window.h"

#include <string>
#include <vector>

namespace {

// In a window the rules' messages and questions appear as the game's boxes; headless, the
// recorder and its script answer them.
bool InstallWindowBoxPresentation() {
  if (plat::win::CurrentDriver() == plat::DriverKind::kReal)
    InstallBoxPresentation(&ModalPause, &FadeOutScreenAndWait);
  return true;
}

// A pixel program of the interface that does not build is told with its file; the pictures
// that use it are not drawn.
bool LoadUiShadersHook() {
  std::vector<std::string> faults;
  const bool loaded = LoadUiShaders(&faults);
  for (const std::string& fault : faults) ReportProgramNotice(fault);
  return loaded;
}

bool InstallTexturePresentationHook() {
  InstallTexturePresentation();
  return true;
}

// Every image button made from here takes the game's skins.
bool RegisterGameButtonSkinsHook() {
  RegisterGameButtonSkins();
  return true;
}

// The dialogs' fades and busy test run on the application's fader.
bool InstallFaderDialogSeamsHook() {
  InstallFaderDialogSeams();
  return true;
}

constexpr StartupHook kStartupHooks[] = {
    {"map display mode", &CreateMapDisplayMode, &DeleteMapDisplayMode},
    {"UI shaders", &LoadUiShadersHook, &ReleaseUiShaders},
    {"dialog presenter", &InstallWindowBoxPresentation, &RemoveBoxPresentation},
    {"screen effect tasks", &CreateScreenEffectTaskManager, &DestroyScreenEffectTaskManager},
    {"map highlight", &CreateMapHighlight, &DestroyMapHighlight},
    {"texture presentation", &InstallTexturePresentationHook, &RemoveTexturePresentation},
    {"fader dialog seams", &InstallFaderDialogSeamsHook, &RemoveFaderDialogSeams},
    {"button skins", &RegisterGameButtonSkinsHook, &UnregisterGameButtonSkins},
    {"road mark set", &CKaidouMarkSet::Create, &CKaidouMarkSet::Destroy},
    {"map plates", &CMapPlateManager::Create, &CMapPlateManager::Destroy},
    {"speech balloons", &CGaikouHentouManager::Create, &CGaikouHentouManager::Destroy},
    {"system menu services", &InstallProgramSystemMenuServices, &RemoveProgramSystemMenuServices},
    {"save and load services", &InstallProgramSaveLoadServices, &RemoveProgramSaveLoadServices},
    {"download track lists", &CreateDownloadTrackLists, &DestroyDownloadTrackLists},
    {"event view table", &InstallEventViewTable, &RemoveEventViewTable},
};

}  // namespace

std::span<const StartupHook> GetStartupHooks() { return kStartupHooks; }
