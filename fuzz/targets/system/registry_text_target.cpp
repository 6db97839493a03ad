// Fuzz target: the registry's text file. The input is the user registry file; the game's
// settings are read from it, a value is queried, then one is set (the file is written again
// whole) and must read back.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fixtures/save/temp_cloud.h"
#include "fuzz/targets/fuzz_scratch.h"
#include "fuzz/targets/fuzz_target.h"
#include "fuzz/targets/fuzz_user_stores.h"
#include "game/save/registry_settings.h"
#include "game/save/system_options.h"
#include "platform/registry/registry.h"

namespace hzfuzz {
namespace {

namespace reg = plat::registry;

constexpr const char* kRegistryFuzzKey = "Software\\BelduOrva\\Fuzz";

}  // namespace

bool RunRegistryTextInput(std::span<const uint8_t> input) {
  const std::string path = WriteFuzzScratchFile("registry/user.reg", input);
  if (path.empty()) return false;
  FuzzUserStores();  // the credential key and cloud storage of a temporary folder
  reg::SetStorePath(reg::Root::CurrentUser, path);
  CSystemOptions options;
  ReadRegistrySettings(options);
  reg::Value value;
  const bool found = reg::QueryValue(reg::Root::CurrentUser, kRegistryFuzzKey, "Name", value);
  reg::KeyExists(reg::Root::CurrentUser, "Software\\BelduOrva");
  if (reg::SetDword(reg::Root::CurrentUser, kRegistryFuzzKey, "Written", 0x1234'5678u)) {
    uint32_t back = 0;
    if (!reg::QueryDword(reg::Root::CurrentUser, kRegistryFuzzKey, "Written", back) ||
        back != 0x1234'5678u)
      std::abort();
  }
  reg::SetStorePath(reg::Root::CurrentUser, FuzzUserStores().RegistryPath());
  return found;
}

std::vector<FuzzBytes> RegistryTextSeeds() {
  const std::string path = FuzzScratchFolder() + "/registry/seed.reg";
  std::vector<FuzzBytes> seeds;
  FuzzUserStores();
  reg::SetStorePath(reg::Root::CurrentUser, path);
  reg::SetString(reg::Root::CurrentUser, kRegistryFuzzKey, "Name", "Oda \"Nobunaga\"\\1534");
  seeds.push_back(ReadFuzzScratchFile(path));
  CSystemOptions options;
  options.SetAccountName("fuzz seed");
  WriteRegistrySettings(options);
  reg::SetValue(reg::Root::CurrentUser, kRegistryFuzzKey, "Bytes",
                reg::Value{reg::ValueType::Binary, {0, 1, 0xFE, 0xFF}});
  reg::SetDword(reg::Root::CurrentUser, "Software\\BelduOrva\\Other", "Count", 7);
  seeds.push_back(ReadFuzzScratchFile(path));
  reg::SetStorePath(reg::Root::CurrentUser, FuzzUserStores().RegistryPath());
  return seeds;
}

}  // namespace hzfuzz
