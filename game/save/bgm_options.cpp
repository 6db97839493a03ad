/*
 * Copies the situation music array between the user options and the sound manager. Loading fills a
 * local save form from the active options and hands it over in one call; saving takes the form
 * back and writes it through a copy of the options.
 */
#include "game/save/bgm_options.h"

#include "game/core/sound/sound_manager.h"
#include "game/resource/dlc_manager.h"
#include "game/save/system_config.h"

bool ReloadBgmAssignments() {
  CSoundManager* manager = GetSoundManager();
  if (manager == nullptr) return false;
  const CSystemOptions& options = CSystemConfig::GetInstance().GetOptions();
  CBgmAssignments::SaveForm saved;
  for (std::int32_t i = 0; i < CBgmAssignments::kSituations; ++i) {
    saved[i] = options.GetMusicSlot(i);
  }
  manager->Assignments().Reload(
      saved, [](std::int32_t item) { return dlc::DlcManager::Instance().IsContentPresent(item); });
  return true;
}

std::int32_t SaveBgmAssignments() {
  CSoundManager* manager = GetSoundManager();
  if (manager == nullptr) return 0;
  CSystemConfig& config = CSystemConfig::GetInstance();
  CSystemOptions options = config.GetOptions();
  const CBgmAssignments::SaveForm form = manager->Assignments().ToSaveForm();
  for (std::int32_t i = 0; i < CBgmAssignments::kSituations; ++i) options.SetMusicSlot(i, form[i]);
  config.SetOptions(options);
  // Both setters get the same copy, so the active and the stored options hold the same music slots
  // afterwards.
  config.SetStoredOptions(options);
  return 1;
}
