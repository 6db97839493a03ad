// Fuzz target: the launcher's settings table as the registry holds it, read through its
// settings dialog. The input is the user registry file. The dialog model opens on it (the
// table read with its typed values and sealed account blobs, defaults when the table is not
// there), shows both tabs, picks a size, a display and a radio button, and is confirmed: the
// table it saved reads back as it was.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "apps/launcher/model/config_dialog_model.h"
#include "apps/launcher/model/display_modes.h"
#include "apps/launcher/model/outer_config.h"
#include "fixtures/save/temp_cloud.h"
#include "fuzz/targets/fuzz_scratch.h"
#include "fuzz/targets/fuzz_target.h"
#include "fuzz/targets/fuzz_user_stores.h"
#include "platform/registry/registry.h"

namespace hzfuzz {
namespace {

namespace reg = plat::registry;
namespace launcher = h07launcher;

// Two screens, the first with the usual sizes and a few it may not offer.
launcher::DisplaySnapshot LauncherFuzzScreens() {
  launcher::DisplaySnapshot snapshot;
  snapshot.displays.push_back(
      {launcher::DisplayDeviceName(0),
       "Screen A",
       {1920, 1040},
       {{1920, 1080, 60}, {1280, 720, 60}, {1280, 720, 75}, {1024, 768, 60}, {800, 600, 60}}});
  snapshot.displays.push_back(
      {launcher::DisplayDeviceName(1), "Screen B", {1366, 728}, {{1366, 768, 60}}});
  return snapshot;
}

bool SameSettingsTables(const launcher::COuterConfig& a, const launcher::COuterConfig& b) {
  for (int i = 0; i < launcher::kFbAccount; ++i)
    if (a.GetInt(i) != b.GetInt(i)) return false;
  for (int i = launcher::kFbAccount; i < launcher::kConfigCount; ++i)
    if (std::string(a.GetText(i)) != b.GetText(i)) return false;
  return true;
}

}  // namespace

bool RunLauncherSettingsInput(std::span<const uint8_t> input) {
  const std::string path = WriteFuzzScratchFile("registry/launcher.reg", input);
  if (path.empty()) return false;
  FuzzUserStores();  // the credential key the sealed blobs open with
  reg::SetStorePath(reg::Root::CurrentUser, path);
  bool accepted = false;
  {
    launcher::COuterConfig config;
    accepted = config.Load();
    launcher::CConfigH07DlgModel dialog(
        config, [] { return LauncherFuzzScreens(); }, [](const std::string&) { return true; });
    dialog.Open();
    dialog.SelectTab(1);
    dialog.SelectTab(0);
    dialog.OnSizeSelected(1);
    dialog.OnDisplaySelected(0);
    dialog.OnRadio(1016);
    dialog.OnEditTimer();
    dialog.OnConfirm();
    launcher::COuterConfig saved;
    if (saved.Load() && !SameSettingsTables(config, saved)) std::abort();
  }
  reg::SetStorePath(reg::Root::CurrentUser, FuzzUserStores().RegistryPath());
  return accepted;
}

// Tables the launcher writes: the defaults; every value changed, the accounts of both
// editions with their sealed passwords; and a table whose values have other types.
std::vector<FuzzBytes> LauncherSettingsSeeds() {
  const std::string path = FuzzScratchFolder() + "/registry/launcher_seed.reg";
  std::vector<FuzzBytes> seeds;
  FuzzUserStores();
  reg::SetStorePath(reg::Root::CurrentUser, path);
  launcher::COuterConfig config;
  config.Save();
  seeds.push_back(ReadFuzzScratchFile(path));
  for (int i = 0; i < launcher::kFbAccount; ++i) config.SetInt(i, i % 3);
  config.SetInt(launcher::kWidth, 1280);
  config.SetInt(launcher::kHeight, 720);
  config.SetText(launcher::kFbAccount, "u@x.test");
  config.SetText(launcher::kBuffer, "p&w");
  config.SetText(launcher::kBaseFbAccount, "base@x.test");
  config.SetText(launcher::kBaseBuffer, std::string(511, 'p'));
  config.Save();
  seeds.push_back(ReadFuzzScratchFile(path));
  reg::SetString(reg::Root::CurrentUser, launcher::kOwnConfigsKey, "WIDTH", "1280");
  reg::SetDword(reg::Root::CurrentUser, launcher::kOwnConfigsKey, "FB_ACCOUNT", 7);
  reg::SetValue(reg::Root::CurrentUser, launcher::kOwnConfigsKey, "BUFFER",
                reg::Value{reg::ValueType::Binary, {0, 1, 0xFE, 0xFF}});
  seeds.push_back(ReadFuzzScratchFile(path));
  reg::SetStorePath(reg::Root::CurrentUser, FuzzUserStores().RegistryPath());
  return seeds;
}

}  // namespace hzfuzz
