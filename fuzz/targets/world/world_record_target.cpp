// Fuzz target: the world's record loads (officer, clan, placed building, the world's misc
// record, a date and an entity reference) in a small world. The first input byte chooses
// the record and the archive's form, the second the data version; the rest is the archive.
#include <cstdint>
#include <vector>

#include "fuzz/targets/fuzz_target.h"
#include "fuzz/targets/fuzz_world.h"
#include "game/save/archive.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/entity_ref.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/game_date.h"
#include "game/world/world_misc.h"

namespace hzfuzz {
namespace {

// Turns fuzz bytes into one record load and reports whether it succeeded, and builds the starting
// inputs by running the same choice in the saving direction. The load side and the save side
// switch on the same enumerator, so a seed's bytes come back through the serializer that wrote
// them. Enumerator values are part of the input format: reordering them makes stored inputs select
// other records. Officer loads write into the shared fuzz world, while the other kinds load into
// temporaries.
enum class WorldRecordKind : uint8_t {
  Officer,
  OfficerFixed,
  Clan,
  ClanFixed,
  Building,
  Misc,
  Date,
  EntityRef
};
constexpr uint8_t kWorldRecordKinds = 8;
// The two flags sit above the three bits that the remainder by 8 uses, so they vary independently
// of the kind: 0x1A gives 26 % 8 = 2 (Clan) with both flags set.
constexpr uint8_t kWorldTypedBit = 0x08;
constexpr uint8_t kWorldSwapBit = 0x10;
constexpr int32_t kWorldFirstVersion = 28;
constexpr int32_t kWorldVersions = 12;
// The officer slot loads go into (a loaded officer takes its id from its slot).
constexpr int32_t kWorldOfficerSlot = 1234;

bool LoadWorldRecord(WorldRecordKind kind, CArchive& ar) {
  FuzzWorldState& s = FuzzWorld();
  switch (kind) {
    case WorldRecordKind::Officer:
    case WorldRecordKind::OfficerFixed: {
      CBushou& officer = s.world.Bushou(kWorldOfficerSlot);
      const bool ok =
          kind == WorldRecordKind::Officer ? officer.Serialize(ar) : officer.SerializeFixed(ar);
      // The slot outlives this call, so it is cleared after failed loads too; otherwise one
      // input's officer would still be there for the next.
      officer.Reset();
      return ok;
    }
    case WorldRecordKind::Clan:
      return CSeiryoku().Serialize(ar);
    case WorldRecordKind::ClanFixed:
      return CSeiryoku().SerializeFixed(ar);
    case WorldRecordKind::Building: {
      CShisetsuObj building;
      // Both parts come from one archive, the second starting where the first stopped, so this
      // order must match the save; a failed first part skips the second.
      return building.Serialize(ar) && building.SerializeFixed(ar);
    }
    case WorldRecordKind::Misc: {
      CWorldMisc misc;
      return misc.Serialize(ar) && misc.SerializeFixed(ar);
    }
    case WorldRecordKind::Date:
      return CGameDate().Serialize(ar);
    case WorldRecordKind::EntityRef:
      return CEntityRef().Serialize(ar);
  }
  return false;
}

bool SaveWorldRecord(WorldRecordKind kind, CArchive& ar) {
  FuzzWorldState& s = FuzzWorld();
  switch (kind) {
    case WorldRecordKind::Officer:
      return s.world.Bushou(17).Serialize(ar);
    case WorldRecordKind::OfficerFixed:
      return s.world.Bushou(17).SerializeFixed(ar);
    case WorldRecordKind::Clan:
      return s.world.Seiryoku(3).Serialize(ar);
    case WorldRecordKind::ClanFixed:
      return s.world.Seiryoku(3).SerializeFixed(ar);
    case WorldRecordKind::Building: {
      CShisetsuObj building;
      building.SetKuni(s.world.Record<CKuni>(9));
      return building.Serialize(ar) && building.SerializeFixed(ar);
    }
    case WorldRecordKind::Misc: {
      CWorldMisc misc;
      return misc.Serialize(ar) && misc.SerializeFixed(ar);
    }
    case WorldRecordKind::Date: {
      CGameDate date;
      return date.Serialize(ar);
    }
    case WorldRecordKind::EntityRef:
      return CEntityRef().Serialize(ar);
  }
  return false;
}

}  // namespace

bool RunWorldRecordInput(std::span<const uint8_t> input) {
  if (input.size() < 2) return false;
  const auto kind = static_cast<WorldRecordKind>(input[0] % kWorldRecordKinds);
  std::vector<uint8_t> body(input.begin() + 2, input.end());
  // Keeps at least one byte behind the pointer given to the archive when the input is just its two
  // selector bytes.
  if (body.empty()) body.push_back(0);
  // The remainder keeps versions within 28 to 39: a byte of 25 gives 28 + 1 = 29.
  CArchive ar(kWorldFirstVersion + input[1] % kWorldVersions);
  ar.OpenFixedBuffer(body.data(), static_cast<int32_t>(body.size()), CArchive::kModeLoad,
                     (input[0] & kWorldTypedBit) != 0);
  ar.SetByteSwap((input[0] & kWorldSwapBit) != 0);
  return LoadWorldRecord(kind, ar) && ar.IsHealthy();
}

std::vector<FuzzBytes> WorldRecordSeeds() {
  std::vector<FuzzBytes> seeds;
  for (uint8_t k = 0; k < kWorldRecordKinds; ++k) {
    for (uint8_t version : {6, 10}) {  // data versions 34 and 38
      std::vector<uint8_t> buffer(64 * 1024);
      CArchive ar(kWorldFirstVersion + version);
      ar.OpenFixedBuffer(buffer.data(), static_cast<int32_t>(buffer.size()), CArchive::kModeSave,
                         false);
      if (!SaveWorldRecord(static_cast<WorldRecordKind>(k), ar)) continue;
      // As k stays below 8, both flag bits are clear, matching the untyped save above.
      FuzzBytes seed = {k, version};
      // Copies just the bytes written, not the whole 64 KiB buffer.
      seed.insert(seed.end(), buffer.begin(), buffer.begin() + ar.GetPosition());
      seeds.push_back(std::move(seed));
    }
  }
  return seeds;
}

}  // namespace hzfuzz
