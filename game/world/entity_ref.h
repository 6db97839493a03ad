// CEntityRef: a tagged reference {value, kind} to a world entity (an officer, a base, an
// army unit, a clan ...). The kind numbers are saved and never change.
//
// This holds the reference's value semantics and the saved form of the kinds that name a
// record by its table id or an order by its registry id; the world resolves where a
// reference stands on the map. An order reference holds a counted handle to the order, so
// it reads empty once the order is deleted.
#pragma once

#include "game/core/map_point.h"
#include "game/world/object_handle.h"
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

  // Gives back what the reference holds (a running order's handle count), then empties it.
  void Release() {
    handle_.Release();
    value_ = 0;
    kind_ = EntityKind::Empty;
  }
  // Takes the other's kind and value; an order's handle with one more count.
  void CopyConstruct(const CEntityRef& other) {
    value_ = other.value_;
    kind_ = other.kind_;
    handle_.CopyFrom(other.handle_);
  }

  // Setters: a null argument leaves the reference empty.
  void SetBushou(CBushou* bushou) { Set(bushou, EntityKind::Bushou); }
  void SetKyoten(CKyoten* kyoten) { Set(kyoten, EntityKind::Kyoten); }
  void SetButai(CButai* butai) { Set(butai, EntityKind::Butai); }
  void SetSeiryoku(CSeiryoku* seiryoku) { Set(seiryoku, EntityKind::Seiryoku); }
  void SetGundan(CGundan* gundan) { Set(gundan, EntityKind::Gundan); }
  void SetKokujin(CKokujin* kokujin) { Set(kokujin, EntityKind::Kokujin); }
  // A running order (kind 5), held through a counted handle that expires when the order is
  // deleted; null leaves the reference empty.
  void SetMeirei(CMeirei* meirei);
  // Stores a value of any record kind; null leaves the reference empty.
  void Set(const void* value, EntityKind kind);

  EntityKind GetKind() const { return kind_; }
  // Kind 0, or an order that no longer exists.
  bool IsEmpty() const {
    return kind_ == EntityKind::Empty || (kind_ == EntityKind::Meirei && handle_.IsExpired());
  }
  // Same kind and value; orders compare the objects their handles hold now.
  bool Equals(const CEntityRef& other) const {
    if (kind_ != other.kind_) return false;
    return kind_ == EntityKind::Meirei ? handle_.Get() == other.handle_.Get()
                                       : value_ == other.value_;
  }
  // A copy of the order's handle (one more count); the null handle for other kinds.
  CObjectHandle GetHandle() const {
    return kind_ == EntityKind::Meirei ? handle_ : CObjectHandle();
  }

  // The value when the reference has the kind, else null.
  template <class T>
  T* GetRaw(EntityKind kind) const {
    return kind_ == kind ? reinterpret_cast<T*>(value_) : nullptr;
  }
  CBushou* GetBushouRaw() const { return GetRaw<CBushou>(EntityKind::Bushou); }
  CKyoten* GetKyotenRaw() const { return GetRaw<CKyoten>(EntityKind::Kyoten); }
  CButai* GetButaiRaw() const { return GetRaw<CButai>(EntityKind::Butai); }
  // The order while it exists.
  CMeirei* GetMeireiRaw() const {
    return kind_ == EntityKind::Meirei ? static_cast<CMeirei*>(handle_.Get()) : nullptr;
  }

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
  std::uintptr_t value_ = 0;  // the entity's address; 0 for kind 5, which holds handle_
  EntityKind kind_ = EntityKind::Empty;
  CObjectHandle handle_;
};
