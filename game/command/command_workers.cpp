// The worker needs of the strategy commands.
#include "game/command/command_workers.h"

#include "game/core/param_table.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"
#include "game/world/world.h"
#include "lib/owinsys/system/random.h"

#include <algorithm>

namespace {

// The worker parameter of each command that needs workers.
struct CommandWorkerParam {
  std::int32_t command;
  ParamId param;
};

// Commands 3 and 7 share one parameter, so changing its value moves both needs.
constexpr CommandWorkerParam kCommandWorkerParams[] = {
    {2, ParamId::H07NUMWOKER_CMDNAISEIKAIHATSU},    {3, ParamId::H07NUMWOKER_CMDNAISEISETSUEI},
    {4, ParamId::H07NUMWOKER_CMDNAISEISHUUFUKU},    {7, ParamId::H07NUMWOKER_CMDNAISEISETSUEI},
    {8, ParamId::H07NUMWOKER_CMDNAISEIKAIDOU},      {9, ParamId::H07NUMWOKER_CMDNAISEIKENCHIKU},
    {13, ParamId::H07NUMWOKER_CMDNAISEICHIKUJOU},   {14, ParamId::H07NUMWOKER_CMDNAISEITEKKYO},
    {15, ParamId::H07NUMWOKER_CMDNAISEISECTEXPAND}, {16, ParamId::H07NUMWOKER_CMDNAISEISECTCHANGE},
    {17, ParamId::H07NUMWOKER_CMDNAISEIKAISHUU},
};

// The traits that lower a worker need, tried in this order.
constexpr std::int32_t kWorkerTraits[] = {18, 19, 20};

// Commands 2, 3 and 17 have a worker parameter but are not listed here, so no officer lowers their
// need.
bool CommandTakesWorkerTraits(std::int32_t command) {
  switch (command) {
    case 4:
    case 7:
    case 8:
    case 9:
    case 13:
    case 14:
    case 15:
    case 16:
      return true;
    default:
      return false;
  }
}

// The table entry: the parameter's low byte read as a signed 8-bit count.
std::int32_t CommandWorkerBase(std::int32_t command) {
  for (const CommandWorkerParam& entry : kCommandWorkerParams) {
    // The narrowing matters for large values: 258 reads as 2, and 200 reads as -56, which
    // GetCommandWorkerCount then turns into 0.
    if (entry.command == command)
      return static_cast<std::int8_t>(static_cast<std::uint8_t>(GetParam(entry.param)));
  }
  return 0;
}

std::int32_t WorkerTraitReduction(const CBushou* officer, std::int32_t key) {
  // Added as unsigned so that a large sum wraps instead of overflowing. Key 5 with index 12 gives
  // seed 17, the same roll as key 6 with index 11.
  const auto seed =
      static_cast<std::uint32_t>(key) + static_cast<std::uint32_t>(officer->GetIndex());
  // With a parameter of 30, a roll of 29 goes on to the traits and a roll of 30 ends with no
  // reduction.
  if (RandomSeeded(100, seed) >= GetParam(ParamId::NAISEI_H07_NINSOKU_TOKUSEI_KAKURITSU)) return 0;
  const CWorld* world = GetWorld();
  std::int32_t reduction = 0;
  for (const std::int32_t trait : kWorkerTraits) {
    if (officer->HasTokusei(trait) != 1) continue;
    const CTokusei* record = world != nullptr ? world->GetTokusei(trait) : nullptr;
    // Traits do not add up: values 1 and 2 give 2. Starting from 0 keeps a negative value from
    // raising the need.
    if (record != nullptr) reduction = std::max(reduction, record->GetValue(0));
  }
  return reduction;
}

}  // namespace

std::int32_t GetCommandWorkerCount(std::int32_t command, const CBushou* officer, std::int32_t key) {
  if (command < 0 || command >= kCommandWorkerEntries) return 0;
  const std::int32_t base = CommandWorkerBase(command);
  const std::int32_t reduction = officer != nullptr && CommandTakesWorkerTraits(command)
                                     ? WorkerTraitReduction(officer, key)
                                     : 0;
  // Must come before the lower limit of one, or a command without workers would need one. A base
  // of 3 with a reduction of 5 gives 1.
  if (base <= 0) return 0;
  return std::max(base - reduction, 1);
}
