/*
 * Starts, feeds and stops the game's sound. Starting gathers the user's options and two folders
 * into one settings record, makes the sound manager from it, and only then connects officer
 * voices, music assignments and the simulation's requests. Frame updates and activation changes do
 * nothing while there is no manager.
 */
#include "game/app/sound_startup.h"
#include "game/save/system_options.h"

#include <string>

#include "game/app/sound_presentation.h"
#include "game/core/sound/sound_manager.h"
#include "game/save/bgm_options.h"
#include "game/save/system_config.h"
#include "game/world/officers/bushou.h"
#include "game/world/world.h"
#include "lib/owinsys/system/process_log.h"
#include "platform/fs/drives.h"
#include "platform/fs/known_folders.h"

namespace {

// Handed to the sound side as a callback, so it can be asked when no world is loaded; -1 then
// stands for no voice type, as for an unknown officer.
std::int32_t OfficerVoiceType(std::int32_t officerId) {
  CWorld* world = GetWorld();
  const CBushou* officer = world != nullptr ? world->GetBushou(officerId) : nullptr;
  return officer != nullptr ? officer->GetVoiceTypeMapped() : -1;
}

// The native form of a Windows-form folder, ending in '/'.
std::string NativeSoundFolder(const std::string& folder) {
  std::string native;
  // A folder that cannot be translated is used as given. The closing slash is added only when
  // absent, so "data" and "data/" both give "data/".
  if (plat::fs::ToNativePath(folder, &native) != plat::fs::SysError::Success) native = folder;
  if (native.empty() || native.back() != '/') native += '/';
  return native;
}

}  // namespace

bool StartGameSound(const std::string& baseFolder) {
  std::string programFolder;
  plat::fs::GetProgramFolder(&programFolder);
  const CSystemOptions& options = CSystemConfig::GetInstance().GetOptions();
  SSoundSettings settings;
  settings.bgm = options.GetFlag(option_flag::kBgm);
  settings.se = options.GetFlag(option_flag::kSoundEffects);
  settings.voice = options.GetFlag(option_flag::kVoice);
  settings.japanese_voice = options.Get(option_number::kVoiceLanguage) != 0;
  settings.bgm_volume = options.GetMusicVolume();
  settings.se_volume = options.GetEffectsVolume();
  settings.voice_volume = options.GetVoiceVolume();
  settings.base_folder = NativeSoundFolder(baseFolder);
  settings.program_folder = NativeSoundFolder(programFolder);
  if (!InitSoundManager(settings)) {
    CProcessLog::Instance().Write("no sound device: the game runs without sound\n");
    return false;
  }
  SetBushouVoiceTypeLookup(&OfficerVoiceType);
  ReloadBgmAssignments();
  InstallSoundPresentation();
  return true;
}

void UpdateGameSound(double elapsedMs) {
  if (CSoundManager* manager = GetSoundManager()) manager->Update(elapsedMs);
}

void SetGameSoundActive(bool active) {
  if (CSoundManager* manager = GetSoundManager()) manager->SetAppActive(active);
}

void StopGameSound() {
  // The presentation goes first, so that the simulation's requests no longer come through it when
  // the manager is shut down.
  RemoveSoundPresentation();
  StopAllSe();
  StopBgm(0);
  ShutdownSoundManager();
  SetBushouVoiceTypeLookup(nullptr);
}
