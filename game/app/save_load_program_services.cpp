/*
 * Gives the save and load screens one shared service object: a load is only queued, by naming the
 * file to the data-load scene and asking for that scene, while a save returns the progress
 * dialog's result.
 */
#include "game/app/save_load_program_services.h"

#include "game/scenes/data_load_scene.h"
#include "game/scenes/load_pending.h"
#include "game/scenes/scene_requests.h"
#include "game/screens/saveload/save_load_ctrl.h"
#include "game/screens/system/save_progress_dlg.h"

namespace {

class CProgramSaveLoadServices final : public ISaveLoadServices {
 public:
  void QueueLoad(const std::string& fileName) override {
    CDataLoadScene* loading = GetDataLoadScene();
    if (loading == nullptr) return;
    // The scene is given its file before the change to it is requested.
    loading->SetSave(0, fileName);
    // Game time stands still until the data-load scene has taken the save.
    SetLoadPending(true);
    ::ChangeScene(scene_type::kDataLoad);
  }
  int32_t RunSave(const std::string& fileName) override { return RunSaveProgressDlg(fileName); }
};

CProgramSaveLoadServices& ProgramSaveLoadServices() {
  static CProgramSaveLoadServices services;
  return services;
}

}  // namespace

bool InstallProgramSaveLoadServices() {
  SetSaveLoadServices(&ProgramSaveLoadServices());
  return true;
}

void RemoveProgramSaveLoadServices() {
  // Addresses are compared, so another service object installed since stays in place.
  if (&GetSaveLoadServices() == &ProgramSaveLoadServices()) SetSaveLoadServices(nullptr);
}
