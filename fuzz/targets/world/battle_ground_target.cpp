// Fuzz target: the scenery placement files (719 for the strategy map, 728 + 5 t for the battle
// grounds; one format) and the battle stage layouts (726 + 5 t), through the field battle's
// ground as its set-up loads it from the files' bytes, on the fixture castle ground's terrain.
// The input's first byte picks the battle type (modulo 5) and the layout's group selection,
// the next four bytes give the placement file's length; then come the placement file and the
// layout file (the rest; empty: no layout). An accepted ground lists its objects by type,
// shows, hides and moves them, answers heights at each object and takes the castle's parts.
// The layout alone is also parsed and filtered as the stage filters its object pool.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fixtures/map/kaisen_ground_files.h"
#include "fuzz/targets/fuzz_target.h"
#include "game/battle/kaisen_stage.h"
#include "game/battle/setup/kaisen_field.h"
#include "game/world/map/ground/battle_stage_layout.h"

namespace hzfuzz {
namespace {

constexpr std::size_t kBattleGroundHeader = 1 + 4;
constexpr std::int32_t kBattleGroundCastleType = 3;

// The castle ground's terrain file, made once: the target fuzzes what stands on it.
const std::vector<std::uint8_t>& BattleGroundTerrain() {
  static const std::vector<std::uint8_t> terrain =
      fixtures::KaisenGroundTerrainFile(kBattleGroundCastleType);
  return terrain;
}

BattleGroupSelection BattleGroundSelection(std::uint8_t byte) {
  BattleGroupSelection groups;
  groups.groupBase = (byte >> 3) & 3;
  groups.levelA = ((byte >> 5) & 3) - 1;
  groups.levelB = ((byte >> 7) & 1) - 1;
  groups.switchA = byte & 1;
  groups.switchB = (byte >> 1) & 1;
  return groups;
}

void UseBattleGround(CKaisenField& field) {
  for (std::int32_t type = 0; type < 320; type += 7) field.ObjectsOfType(type);
  for (std::size_t i = 0; i < field.ObjectCount(); ++i) {
    const KaisenPlacedObject object = field.Object(i);
    field.SurfaceHeight(object.x, object.z);
    float height = 0.0f;
    field.TriangleHeight(object.x, object.z, &height);
    field.SetShown(i, i % 2 == 0);
    field.MoveObject(i, {object.z, object.y, object.x, 1.0f}, object.rotation + 1.0f);
  }
  field.IsShown(field.ObjectCount());
  field.SetShown(field.ObjectCount(), true);
  field.AddCastleParts(nullptr, fixtures::KaisenCastlePose());
}

FuzzBytes BattleGroundInput(std::uint8_t choice, const std::vector<std::uint8_t>& placements,
                            const std::vector<std::uint8_t>& layout) {
  FuzzBytes bytes = {choice, 0, 0, 0, 0};
  const auto length = static_cast<std::uint32_t>(placements.size());
  std::memcpy(bytes.data() + 1, &length, 4);
  bytes.insert(bytes.end(), placements.begin(), placements.end());
  bytes.insert(bytes.end(), layout.begin(), layout.end());
  return bytes;
}

}  // namespace

bool RunBattleGroundInput(std::span<const uint8_t> input) {
  if (input.size() < kBattleGroundHeader) return false;
  std::uint32_t length = 0;
  std::memcpy(&length, input.data() + 1, 4);
  const std::span<const uint8_t> rest = input.subspan(kBattleGroundHeader);
  const std::span<const uint8_t> placements =
      rest.first(std::min<std::size_t>(length, rest.size()));
  const std::span<const uint8_t> layout = rest.subspan(placements.size());
  const BattleGroupSelection groups = BattleGroundSelection(input[0]);

  CBattleStageLayout alone;
  if (alone.Parse(layout)) alone.ApplyGroupFilter(groups, [](std::uint32_t) {});

  static CKaisenField field;
  const bool loaded = field.LoadFromBytes(input[0] % kKaisenBattleTypes,
                                          {BattleGroundTerrain(), placements, layout}, groups);
  if (loaded) UseBattleGround(field);
  field.Clear();
  // The default stage records every call it is told (the objects shown and moved): each
  // input's calls go with it.
  DefaultKaisenStage().Clear();
  return loaded;
}

std::vector<FuzzBytes> BattleGroundSeeds() {
  std::vector<FuzzBytes> seeds;
  for (const std::int32_t type : {0, kBattleGroundCastleType}) {
    seeds.push_back(BattleGroundInput(static_cast<std::uint8_t>(type),
                                      fixtures::KaisenGroundPlacementFile(type),
                                      fixtures::KaisenGroundLayoutFile(type)));
  }
  seeds.push_back(BattleGroundInput(0x6B, fixtures::KaisenGroundPlacementFile(3), {}));
  return seeds;
}

}  // namespace hzfuzz
