// CEntityRef: the tagged reference to a world entity.
#include "game/world/entity_ref.h"

#include "game/save/archive.h"
#include "game/world/record_transfer.h"
#include "game/world/world_accessors.h"

#include <array>
#include <optional>

namespace {

// The record table of each kind that names a record by its table id.
constexpr std::array<std::optional<RecordTable>, kEntityKindCount> kKindTables = {
    std::nullopt,              // 0 empty
    RecordTable::Bushou,       // 1
    RecordTable::ShisetsuObj,  // 2
    RecordTable::Kyoten,       // 3
    RecordTable::Butai,        // 4
    std::nullopt,              // 5 running order (counted handle)
    std::nullopt,              // 6 map cell
    RecordTable::Seiryoku,     // 7
    RecordTable::Seisaku,      // 8
    RecordTable::Kahou,        // 9
    RecordTable::Tokusei,      // 10
    RecordTable::Senpou,       // 11
    RecordTable::SenpouGroup,  // 12
    RecordTable::Shisetsu,     // 13
    RecordTable::Gundan,       // 14
    RecordTable::Kokujin,      // 15
    std::nullopt,              // 16 field-battle unit
    std::nullopt,              // 17 map network element
    std::nullopt,              // 18 development kind (shared object)
    std::nullopt,              // 19 district of a base
    RecordTable::Kaidou,       // 20
    std::nullopt,              // 21 district facility part (shared object)
    std::nullopt,              // 22 detached district (shared object)
};

std::optional<RecordTable> TableOfKind(EntityKind kind) {
  const auto k = static_cast<std::int32_t>(kind);
  return k >= 0 && k < kEntityKindCount ? kKindTables[static_cast<std::size_t>(k)] : std::nullopt;
}

}  // namespace

CEntityRef& CEntityRef::operator=(const CEntityRef& other) {
  if (this != &other) {
    Release();
    CopyConstruct(other);
  }
  return *this;
}

void CEntityRef::SetMeirei(CMeirei* meirei) {
  Release();
  if (meirei == nullptr) return;
  handle_ = CObjectHandle::FromObject(meirei);
  kind_ = EntityKind::Meirei;
}

void CEntityRef::Set(const void* value, EntityKind kind) {
  if (kind == EntityKind::Meirei) {
    SetMeirei(static_cast<CMeirei*>(const_cast<void*>(value)));
    return;
  }
  Release();
  if (value == nullptr) return;
  value_ = reinterpret_cast<std::uintptr_t>(value);
  kind_ = kind;
}

std::int32_t CEntityRef::GetRecordId() const {
  if (kind_ == EntityKind::Meirei) {
    IWorldContract* world = GetWorldContract();
    return world != nullptr ? world->GetMeireiId(GetMeireiRaw()) : -1;
  }
  const std::optional<RecordTable> table = TableOfKind(kind_);
  return table ? GetRecordTable(*table).IdOf(reinterpret_cast<const void*>(value_)) : -1;
}

CMapObject* CEntityRef::GetMapObject() const {
  IWorldContract* world = GetWorldContract();
  return world != nullptr && !IsEmpty() ? world->GetMapObjectOf(*this) : nullptr;
}

MapPoint CEntityRef::GetMapPosition() const {
  IWorldContract* world = GetWorldContract();
  return world != nullptr && !IsEmpty() ? world->GetMapPositionOf(*this) : MapPoint{};
}

bool CEntityRef::Serialize(CArchive& archive) {
  auto kind = static_cast<std::int32_t>(kind_);
  archive.Transfer(kind);
  const bool loading = archive.IsLoading();
  if (loading) {
    Release();
    if (kind < 0 || kind >= kEntityKindCount) {
      archive.CountError();
      return false;
    }
  }
  const auto entityKind = static_cast<EntityKind>(kind);

  if (const std::optional<RecordTable> table = TableOfKind(entityKind)) {
    const std::int32_t id = TransferRecordId(archive, loading ? -1 : GetRecordId());
    if (loading) Set(GetRecordTable(*table).At(id), entityKind);
  } else if (entityKind == EntityKind::Meirei) {
    const std::int32_t id = TransferRecordId(archive, loading ? -1 : GetRecordId());
    if (loading) {
      IWorldContract* world = GetWorldContract();
      SetMeirei(world != nullptr && id >= 0 ? world->FindMeirei(id) : nullptr);
    }
  } else if (entityKind == EntityKind::Empty || entityKind == EntityKind::BattleUnit) {
    std::uint16_t zero = 0;
    archive.Transfer(zero);
    Release();
  } else if (entityKind == EntityKind::MapCell) {
    std::int32_t marker = IsEmpty() ? -1 : 0;
    archive.Transfer(marker);
    if (loading) Set(GetMapCell(marker), EntityKind::MapCell);
  } else {
    archive.CountError();
    Release();
  }
  return archive.GetErrorCount() == 0;
}
