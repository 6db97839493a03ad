// The program's system menu services.
#include "game/app/system_menu_program_services.h"

#include "game/app/app_fades.h"
#include "game/app/extras_program_services.h"
#include "game/core/sound/sound_manager.h"
#include "game/save/system_config.h"
#include "game/scenes/game_scene.h"
#include "game/scenes/scene_requests.h"
#include "game/scenes/startup_scene.h"
#include "game/screens/extras/play_record_dlg.h"
#include "game/screens/saveload/save_load_ctrl.h"
#include "game/screens/startup/play_config_dlg.h"
#include "game/screens/system/system_menu_services.h"
#include "game/world/world.h"

namespace {

// Apart from scene_, the overrides keep no state and hand each call straight on. ChangeScene
// writes scene_ and SetSceneState reads it, so the scene change has to come first.
class CProgramSystemMenuServices final : public ISystemMenuServices {
 public:
  void RunSaveScreen() override {
    CSaveDataDlg dialog;
    dialog.DoModal();
  }
  bool RunLoadScreen() override {
    CLoadDataDlg dialog;
    // Only the dialog result 1 counts as a load; any other way out of the screen returns false.
    return dialog.DoModal() == 1;
  }
  void RunOptionsDialog() override { RunPlayConfigDialog(1); }
  void RunPlayRecords() override { ShowPlayRecordDialog(); }
  void RunVersionInfo() override { RunProgramVersionDialog(); }
  void WaitWorkerRequests() override {
    // Without a world there is nothing to wait for, and the call returns at once.
    if (CWorld* world = GetWorld()) world->WaitWorkerRequests();
  }
  void SaveSystemConfig() override { ::SystemSave(); }
  void FinishPendingSave() override {
    if (CWorld* world = GetWorld()) world->FinishPendingSave();
  }
  // The leading :: picks the free function. The bare name would find this override first and call
  // itself without end; the same holds for the sound and scene calls below.
  void StartFade(std::int32_t colour, float seconds, bool wait) override {
    ::StartFade(colour, seconds, wait);
  }
  void StopSoundEffects() override { ::StopSoundEffects(); }
  void StopSoundStreams() override { ::StopSoundStreams(); }
  std::int32_t ChangeScene(std::int32_t type) override {
    scene_ = ::ChangeScene(type);
    // -1 tells the menu that no scene was made.
    return scene_ != nullptr ? scene_->GetType() : -1;
  }
  void SetSceneState(std::int32_t state) override {
    // The cast gives null both for no scene and for a scene of another type, so the state reaches
    // a start-up scene only.
    if (auto* startup = dynamic_cast<CStartupScene*>(scene_)) startup->SetState(state);
  }

 private:
  CGameScene* scene_ = nullptr;
};

// One object, built on the first call and kept at the same address, which the removal relies on to
// recognise it.
CProgramSystemMenuServices& ProgramSystemMenuServices() {
  static CProgramSystemMenuServices services;
  return services;
}

}  // namespace

bool InstallProgramSystemMenuServices() {
  SetSystemMenuServices(&ProgramSystemMenuServices());
  return true;
}

void RemoveProgramSystemMenuServices() {
  // Services that someone else installed in the meantime are left in place.
  if (&GetSystemMenuServices() == &ProgramSystemMenuServices()) SetSystemMenuServices(nullptr);
}
