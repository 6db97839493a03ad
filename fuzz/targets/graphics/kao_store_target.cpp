// Fuzz target: the portrait store files of the user folder. The input's first byte chooses:
// even the management file ("GRP/ManageData.h07"), whose entries are read for every slot
// and custom face as the portrait rules read them; odd the assignment file
// ("kaoeditzv.h07"), read for every officer's face.
#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fixtures/dlc/kao_store_files.h"
#include "fuzz/targets/fuzz_scratch.h"
#include "fuzz/targets/fuzz_target.h"
#include "game/resource/kao_store.h"

namespace hzfuzz {
namespace {

constexpr std::int32_t kKaoFuzzSlots = 3000;

std::string KaoFuzzUserFolder() { return FuzzScratchFolder() + "/kao"; }

bool RunKaoManageFuzzFile(std::span<const std::uint8_t> file) {
  if (WriteFuzzScratchFile("kao/GRP/ManageData.h07", file).empty()) return false;
  ResetKaoManageCache();
  bool any = false;
  for (std::int32_t slot = -1; slot <= kKaoFuzzSlots; ++slot) {
    std::uint32_t entry = 0;
    any = ReadKaoManageEntry(slot, &entry) || any;
    const std::int32_t kaoId = kFirstCustomKaoId + slot;
    IsKaoSlotUsed(kaoId, false);
    HasCustomKaoLL(kaoId);
  }
  return any;
}

bool RunKaoAssignFuzzFile(std::span<const std::uint8_t> file) {
  if (WriteFuzzScratchFile("kao/kaoeditzv.h07", file).empty()) return false;
  std::array<std::int32_t, kKaoAssignOfficers> faceIds{};
  return ReadKaoAssignFile(faceIds);
}

FuzzBytes KaoFuzzFile(std::uint8_t kind, const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  FuzzBytes bytes = {kind};
  bytes.insert(bytes.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return bytes;
}

}  // namespace

bool RunKaoStoreInput(std::span<const std::uint8_t> input) {
  if (input.empty()) return false;
  SetKaoStoreUserFolder(KaoFuzzUserFolder());
  const std::span<const std::uint8_t> file = input.subspan(1);
  return (input[0] & 1) == 0 ? RunKaoManageFuzzFile(file) : RunKaoAssignFuzzFile(file);
}

// A management file with used slots, one with its LL picture, and a short one; an assignment
// file giving custom and stock faces.
std::vector<FuzzBytes> KaoStoreSeeds() {
  const std::string folder = FuzzScratchFolder() + "/kao-seed";
  std::vector<FuzzBytes> seeds;
  const fixtures::KaoManageEntry entries[] = {
      {0, {1, 0, 0, 0}}, {7, {1, 1, 0, 0}}, {2999, {1, 0, 5, 9}}};
  if (fixtures::WriteKaoManageFile(folder, entries))
    seeds.push_back(KaoFuzzFile(0, folder + "/GRP/ManageData.h07"));
  if (fixtures::WriteKaoManageFile(folder, entries, 10))
    seeds.push_back(KaoFuzzFile(0, folder + "/GRP/ManageData.h07"));
  std::vector<std::int32_t> faceIds(kKaoAssignOfficers);
  for (std::int32_t i = 0; i < kKaoAssignOfficers; ++i)
    faceIds[static_cast<std::size_t>(i)] = i % 3 == 0 ? kFirstCustomKaoId + i % 3000 : i;
  const std::vector<std::uint8_t> assign = fixtures::MakeKaoAssignBytes(faceIds);
  FuzzBytes assignSeed = {1};
  assignSeed.insert(assignSeed.end(), assign.begin(), assign.end());
  seeds.push_back(std::move(assignSeed));
  return seeds;
}

}  // namespace hzfuzz
