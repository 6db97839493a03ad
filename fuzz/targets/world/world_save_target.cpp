// Fuzz target: a world save file through the save manager's own load (header, body expanded
// when the header says it is compressed, every table section and the tail) into the shared
// fuzz world. The input is the whole file, stored in the fuzz process's cloud storage under
// a save slot's name. A load must end in success or in the load-failure code; any other
// result for a stored file aborts, so that the fuzzer keeps the input.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fixtures/world/scenario_builder.h"
#include "fuzz/targets/fuzz_target.h"
#include "fuzz/targets/fuzz_user_stores.h"
#include "fuzz/targets/fuzz_world.h"
#include "fuzz/targets/fuzz_world_files.h"
#include "game/save/world_file_manager.h"
#include "game/save/world_file_names.h"
#include "platform/store/store.h"

namespace hzfuzz {
bool RunWorldSaveInput(std::span<const uint8_t> input) {
  FuzzUserStores();  // cloud storage in a temporary folder
  FuzzWorld();
  const std::string name = GetSaveFileName(kFuzzSaveSlot);
  if (!plat::store::FileWrite(name, input.data(), static_cast<int32_t>(input.size()))) return false;
  CWorldFileManager manager;
  const int32_t result = manager.Load(kFuzzSaveSlot, nullptr);
  // An empty file is one the store cannot open for reading; anything stored otherwise is
  // read and either accepted, refused as damaged or refused as a later version's.
  const bool known = result == 0 || result == kSaveResultLoadFailed ||
                     result == kSaveResultOtherVersion ||
                     (input.empty() && result == kSaveResultNoFile);
  if (!known) std::abort();
  return result == 0;
}

// The playable world saved to a slot as the game stores it (compressed) and with its body
// plain.
std::vector<FuzzBytes> WorldSaveSeeds() {
  FuzzUserStores();
  fixtures::BuildPlayableWorld(FuzzWorld().world);
  std::vector<FuzzBytes> seeds;
  CWorldFileManager manager;
  if (manager.Save(kFuzzSaveSlot, nullptr) != 0 || manager.Finish() != 0) return seeds;
  std::vector<uint8_t> file = ReadFuzzCloudFile(GetSaveFileName(kFuzzSaveSlot));
  if (file.empty()) return seeds;
  std::vector<uint8_t> plain = PlainWorldSave(file);
  seeds.push_back(std::move(file));
  if (!plain.empty()) seeds.push_back(std::move(plain));
  return seeds;
}

}  // namespace hzfuzz
