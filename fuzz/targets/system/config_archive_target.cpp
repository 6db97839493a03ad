// Fuzz target: the binary archive with the configuration file's content: the options, the
// achievement record and the settings slots. The input is opened as a load archive and
// expanded when it holds a codec block, then read as the configuration file, as the game
// settings part of a save, and as an achievement record alone, each plainly and byte-swapped.
#include <cstdint>
#include <vector>

#include "fixtures/save/temp_cloud.h"
#include "fuzz/targets/fuzz_target.h"
#include "fuzz/targets/fuzz_user_stores.h"
#include "game/save/archive.h"
#include "game/save/system_config.h"
#include "platform/registry/registry.h"
#include "platform/store/store.h"

namespace hzfuzz {
namespace {

// A load archive over a copy of the input, expanded when it holds a codec block.
bool OpenConfigArchive(CArchive& ar, std::vector<uint8_t>& copy, bool swap) {
  if (copy.empty()) copy.push_back(0);
  ar.OpenFixedBuffer(copy.data(), static_cast<int32_t>(copy.size()), CArchive::kModeLoad, false);
  ar.SetByteSwap(swap);
  return ar.Decode();
}

}  // namespace

bool RunConfigArchiveInput(std::span<const uint8_t> input) {
  // Another target may have pointed the registry elsewhere.
  plat::registry::SetStorePath(plat::registry::Root::CurrentUser, FuzzUserStores().RegistryPath());
  bool accepted = false;
  for (bool swap : {false, true}) {
    std::vector<uint8_t> copy(input.begin(), input.end());
    CArchive ar(config_version::kConfigFile);
    CSystemConfig config;
    if (OpenConfigArchive(ar, copy, swap) && config.SystemSerialize(ar) && !swap) accepted = true;
    config.WriteSettingsToLog();

    std::vector<uint8_t> settingsCopy(input.begin(), input.end());
    CArchive settings(config_version::kNoLegacyMap - 1);
    if (OpenConfigArchive(settings, settingsCopy, swap)) config.SerializeGameSettings(settings);

    std::vector<uint8_t> recordCopy(input.begin(), input.end());
    CArchive record(config_version::kConfigFile);
    CAchievementRecord achievements;
    if (OpenConfigArchive(record, recordCopy, swap)) achievements.Transfer(record);
  }
  return accepted;
}

std::vector<FuzzBytes> ConfigArchiveSeeds() {
  FuzzUserStores();
  std::vector<FuzzBytes> seeds;
  CSystemConfig config;
  config.GetStoredOptions().Set(4, 2);
  config.SetSelectedSlot(5);
  config.GetAchievements().SetOfficerRegistered(1900, true);
  config.GetAchievements().Unlock(3);
  config.GetStoredOptions().SetAccountName("fuzz seed");
  if (config.SystemSave()) {
    const int32_t size = plat::store::GetFileSize(kSystemConfigFileName);
    FuzzBytes stored(static_cast<size_t>(size > 0 ? size : 0));
    if (!stored.empty() &&
        plat::store::FileRead(kSystemConfigFileName, stored.data(), size) == size)
      seeds.push_back(stored);
  }
  // The same content unexpanded: a plain body is read as it is.
  std::vector<uint8_t> plain(64 * 1024);
  CArchive ar(config_version::kConfigFile);
  ar.OpenFixedBuffer(plain.data(), static_cast<int32_t>(plain.size()), CArchive::kModeSave, false);
  if (CSystemConfig().SystemSerialize(ar)) {
    plain.resize(static_cast<size_t>(ar.GetPosition()));
    seeds.push_back(plain);
  }
  return seeds;
}

}  // namespace hzfuzz
