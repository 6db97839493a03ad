/*
 * Runs one save from start to finish: unsaved configuration first, through ISaveStepConfig, then
 * the world's SaveGame and FinishSave on the manager it returned. The shorter overload only
 * supplies the system configuration.
 */
#include "game/save/save_step.h"

#include "game/save/system_config.h"
#include "game/world/world.h"

bool SystemSaveStepConfig::HasUnsavedChanges() const { return config_.HasUnsavedChanges(); }

bool SystemSaveStepConfig::Save() { return config_.SystemSave(); }

std::int32_t RunSaveStep(CWorld& world, const char* fileName, ISaveStepConfig& config) {
  if (config.HasUnsavedChanges()) config.Save();
  CSaveManager* manager = world.SaveGame(0, fileName != nullptr ? fileName : "", "", nullptr);
  if (manager == nullptr) return kSaveStepNotStarted;
  return world.FinishSave(manager);
}

std::int32_t RunSaveStep(CWorld& world, const char* fileName) {
  SystemSaveStepConfig config(CSystemConfig::GetInstance());
  return RunSaveStep(world, fileName, config);
}
