// CEntityRef: a tagged reference {value, kind} to a world entity (an officer, a base, an
// army unit, a clan ...). The kind numbers are saved and never change.
//
// This holds the reference's value semantics and the saved form of the kinds that name a
// record by its table id or an order by its registry id; the world resolves where a
// reference stands on the map. An order reference holds the order's address, not a
// counted handle, so it does not notice the order's deletion.
#pragma once

#include "game/core/map_point.h"
#include "game/world/world_contract.h"

#include <cstdint>

class CArchive;

enum class EntityKind : std::int32_t {
  Empty = 0,
  Bushou = 1,
  ShisetsuObj = 2,
  Kyoten = 3,
  Butai = 4,
  Meirei = 5,
  MapCell = 6,
  Seiryoku = 7,
  Seisaku = 8,
  Kahou = 9,
  Tokusei = 10,
  Senpou = 11,
  SenpouGroup = 12,
  Shisetsu = 13,
  Gundan = 14,
  Kokujin = 15,
  BattleUnit = 16,
  MapNetwork = 17,
  KaihatsuKind = 18,
  Kukaku = 19,
  Kaidou = 20,
  KukakuPart = 21,
  DetachedKukaku = 22,
};

inline constexpr std::int32_t kEntityKindCount = 23;

class CEntityRef {
 public:
  CEntityRef() = default;
  CEntityRef(const CEntityRef& other) { CopyConstruct(other); }
  CEntityRef& operator=(const CEntityRef& other);
  ~CEntityRef() { Release(); }

  // {0, 0} without releasing anything.
  void Clear() {
    value_ = 0;
    kind_ = EntityKind::Empty;
  }
  // Gives back what the reference holds, then clears it.
  void Release() { Clear(); }
  void CopyConstruct(const CEntityRef& other) {
    value_ = other.value_;
    kind_ = other.kind_;
  }

  // Setters: a null argument leaves the reference empty.
  void SetBushou(CBushou* bushou) { Set(bushou, EntityKind::Bushou); }
  void SetKyoten(CKyoten* kyoten) { Set(kyoten, EntityKind::Kyoten); }
  void SetButai(CButai* butai) { Set(butai, EntityKind::Butai); }
  void SetSeiryoku(CSeiryoku* seiryoku) { Set(seiryoku, EntityKind::Seiryoku); }
  void SetGundan(CGundan* gundan) { Set(gundan, EntityKind::Gundan); }
  void SetKokujin(CKokujin* kokujin) { Set(kokujin, EntityKind::Kokujin); }
  // A running order (kind 5); null leaves the reference empty.
  void SetMeirei(CMeirei* meirei) { Set(meirei, EntityKind::Meirei); }
  // Stores a value of any record kind; null leaves the reference empty.
  void Set(const void* value, EntityKind kind);

  EntityKind GetKind() const { return kind_; }
  bool IsEmpty() const { return kind_ == EntityKind::Empty; }
  bool Equals(const CEntityRef& other) const { return kind_ == other.kind_ && value_ == other.value_; }

  // The value when the reference has the kind, else null.
  template <class T>
  T* GetRaw(EntityKind kind) const {
    return kind_ == kind ? reinterpret_cast<T*>(value_) : nullptr;
  }
  CBushou* GetBushouRaw() const { return GetRaw<CBushou>(EntityKind::Bushou); }
  CKyoten* GetKyotenRaw() const { return GetRaw<CKyoten>(EntityKind::Kyoten); }
  CButai* GetButaiRaw() const { return GetRaw<CButai>(EntityKind::Butai); }
  CMeirei* GetMeireiRaw() const { return GetRaw<CMeirei>(EntityKind::Meirei); }

  // The record id of a record kind or the registry id of an order, -1 for an empty
  // reference or another kind.
  std::int32_t GetRecordId() const;

  // Where the reference stands on the map, through the world.
  CMapObject* GetMapObject() const;
  MapPoint GetMapPosition() const;

  // int32 kind, then the kind's payload. Record kinds carry their 16-bit table id (0xFFFF
  // none); an order its 16-bit registry id (0xFFFF none), looked up in the order registry
  // on load; kinds 0 and 16 two zero bytes and load empty; kind 6 four bytes (0 set, -1
  // not) and loads empty. A kind outside 0..22, and the kinds whose objects live outside
  // the record tables (network elements, districts, shared parts), count an archive
  // error and load empty. True when the archive has counted no error.
  bool Serialize(CArchive& archive);

 private:
  std::uintptr_t value_ = 0;
  EntityKind kind_ = EntityKind::Empty;
};
