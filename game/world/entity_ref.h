// CEntityRef: a tagged reference {value, kind} to any world entity: an officer, a base, an
// army unit, a clan, a running order, a district, a road and so on. Every question asked
// of a reference (which clan owns it, where on the map it is, what its name is) is
// answered by the per-kind operation tables of entity_ref.cpp, so that callers never
// switch on the kind themselves. The kind numbers are saved and never change.
//
// A running order (kind 5) is held through a counted handle (CObjectHandle), so that a
// reference to an order reads empty once the order is deleted; every other kind holds the
// entity's address. Objects of kinds 6 and 16 are never restored from a save.
#pragma once

#include "game/core/map_point.h"
#include "game/world/object_handle.h"
#include "game/world/record_table.h"

#include <cstdint>

class CArchive;
class CKukaku;
class CKukakuShisetsu;
class CKaisenButai;
class CMapCell;
class CMapGraphElement;
class CMapObject;
class CMeirei;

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

// The record table whose id a reference of the kind saves; RecordTable::Count for the kinds
// saved otherwise (orders, map cells, the network, districts, shared objects) or not at all.
RecordTable EntityKindRecordTable(EntityKind kind);

class CEntityRef {
 public:
  // The shortest saved form: the 4-byte kind and a 2-byte payload.
  static constexpr std::int32_t kMinSavedSize = 6;

  CEntityRef() = default;
  CEntityRef(const CEntityRef& other) { CopyConstruct(other); }
  // As a copy of *other; empty for null.
  explicit CEntityRef(const CEntityRef* other) {
    if (other != nullptr) CopyConstruct(*other);
  }
  CEntityRef& operator=(const CEntityRef& other);
  ~CEntityRef() { Release(); }

  // Sets {0, 0} without giving anything back.
  void Clear() {
    handle_ = CObjectHandle();
    value_ = 0;
    kind_ = EntityKind::Empty;
  }
  // Takes the other's kind and value; an order's handle with one more count.
  void CopyConstruct(const CEntityRef& other) {
    value_ = other.value_;
    kind_ = other.kind_;
    handle_.CopyFrom(other.handle_);
  }
  // Gives back what the reference holds (a running order's handle count), then empties it.
  void Release() {
    handle_.Release();
    value_ = 0;
    kind_ = EntityKind::Empty;
  }

  // ---- setters: each gives back what it held, then stores the argument (null empties)
  void SetBushou(CBushou* v) { Set(v, EntityKind::Bushou); }
  void SetShisetsuObj(CShisetsuObj* v) { Set(v, EntityKind::ShisetsuObj); }
  void SetKyoten(CKyoten* v) { Set(v, EntityKind::Kyoten); }
  void SetButai(CButai* v) { Set(v, EntityKind::Butai); }
  void SetMapCell(CMapCell* v) { Set(v, EntityKind::MapCell); }
  void SetSeiryoku(CSeiryoku* v) { Set(v, EntityKind::Seiryoku); }
  void SetSeisaku(CSeisaku* v) { Set(v, EntityKind::Seisaku); }
  void SetKahou(CKahou* v) { Set(v, EntityKind::Kahou); }
  void SetTokusei(CTokusei* v) { Set(v, EntityKind::Tokusei); }
  void SetSenpou(CSenpou* v) { Set(v, EntityKind::Senpou); }
  void SetSenpouGroup(CSenpouGroup* v) { Set(v, EntityKind::SenpouGroup); }
  void SetShisetsu(CShisetsu* v) { Set(v, EntityKind::Shisetsu); }
  void SetGundan(CGundan* v) { Set(v, EntityKind::Gundan); }
  void SetKokujin(CKokujin* v) { Set(v, EntityKind::Kokujin); }
  void SetBattleUnit(CKaisenButai* v) { Set(v, EntityKind::BattleUnit); }
  void SetMapNetworkElement(CMapGraphElement* v) { Set(v, EntityKind::MapNetwork); }
  void SetKaihatsuKind(CKaihatsuKind* v) { Set(v, EntityKind::KaihatsuKind); }
  void SetKukaku(CKukaku* v) { Set(v, EntityKind::Kukaku); }
  void SetKaidou(CKaidou* v) { Set(v, EntityKind::Kaidou); }
  void SetKukakuPart(CKukakuShisetsu* v) { Set(v, EntityKind::KukakuPart); }
  void SetDetachedKukaku(CKukaku* v) { Set(v, EntityKind::DetachedKukaku); }
  // A running order through one count of its handle; null leaves the reference empty.
  void SetMeirei(CMeirei* meirei);
  // A base as kind 3, a tribe as kind 15, anything else as kind 4; null changes nothing.
  void SetMapObject(CMapObject* object);
  // Stores a value of any kind; null leaves the reference empty.
  void Set(const void* value, EntityKind kind);

  // ---- plain reads
  EntityKind GetKind() const { return kind_; }
  // Kind 0, or an order that no longer exists.
  bool IsEmpty() const {
    return kind_ == EntityKind::Empty || (kind_ == EntityKind::Meirei && handle_.IsExpired());
  }
  // Same kind, and the kind's equality (see entity_ref.cpp).
  bool Equals(const CEntityRef& other) const;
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
  CShisetsuObj* GetShisetsuObjRaw() const { return GetRaw<CShisetsuObj>(EntityKind::ShisetsuObj); }
  CKyoten* GetKyotenRaw() const { return GetRaw<CKyoten>(EntityKind::Kyoten); }
  CButai* GetButaiRaw() const { return GetRaw<CButai>(EntityKind::Butai); }
  CSeiryoku* GetSeiryokuRaw() const { return GetRaw<CSeiryoku>(EntityKind::Seiryoku); }
  CGundan* GetGundanRaw() const { return GetRaw<CGundan>(EntityKind::Gundan); }
  CKokujin* GetKokujinRaw() const { return GetRaw<CKokujin>(EntityKind::Kokujin); }
  CMapGraphElement* GetNetworkElementRaw() const {
    return GetRaw<CMapGraphElement>(EntityKind::MapNetwork);
  }
  // The order while it exists.
  CMeirei* GetMeireiRaw() const {
    return kind_ == EntityKind::Meirei ? static_cast<CMeirei*>(handle_.Get()) : nullptr;
  }
  // Kinds 3, 4 and 15: the map object; null for any other kind.
  CMapObject* GetMapObjectRaw() const;

  // ---- resolving reads: each first applies the kind's validity test and gives null, -1,
  // the empty string or the zero point when it fails
  bool IsValid() const;
  CBushou* GetBushou() const;
  std::int32_t GetPictureId() const;
  const char* GetName() const;
  const char* GetNameTwoLines() const;
  // Where the entity is.
  CMapObject* GetMapObject() const;
  // Kind 2: the building's base when the building is valid and of a base kind; kinds 3, 4
  // and 15: the value; otherwise null.
  CMapObject* GetMapObjectDirect() const;
  CMapObject* GetMapObjectOrNetwork() const;
  MapPoint GetMapPosition() const;
  CKokujin* GetKokujin() const;
  CMapGraphElement* GetNetworkElement() const;
  CMapGraphElement* GetNetworkElementRouted() const;
  CGundan* GetGundan() const;
  CSeiryoku* GetSeiryoku() const;
  CKuni* GetKuni() const;
  // The record id of the entity; kind 4 the unit's commander, kind 5 the order's registry
  // id, kind 6 0, kind 17 the element id.
  std::int32_t GetIndex() const;
  // GetIndex under the name the formulas use.
  std::int32_t GetId() const { return GetIndex(); }
  CButai* GetUsableUnit() const;

  // The saved form: the kind as 4 bytes, then the kind's payload. A kind outside 0..22
  // read from a file is an archive error and loads empty. Saving never changes the
  // reference. True when the archive has counted no error.
  bool Serialize(CArchive& archive);

 private:
  std::uintptr_t value_ = 0;  // the entity's address; 0 for kind 5, which holds handle_
  EntityKind kind_ = EntityKind::Empty;
  CObjectHandle handle_;
};

// The objects that entity references name without a world table: districts (kinds 19 and
// 22) and district facility parts (kind 21). The districts subsystem installs these; while
// it has not, such references save as none and load empty.
struct EntityDistrictAccess {
  // The base holding a district and its slot 0..9; -1 when it stands in no base.
  std::int32_t (*slotOf)(const CKukaku* district, CKyoten** base) = nullptr;
  // District slot 0..9 of a base.
  CKukaku* (*districtAt)(CKyoten* base, std::int32_t slot) = nullptr;
  // A district facility part has a facility.
  bool (*partHasFacility)(const CKukakuShisetsu* part) = nullptr;
};
void SetEntityDistrictAccess(const EntityDistrictAccess& access);

// How the objects of a shared kind (18, 21, 22) are made on load, transfer their data and
// are given back. A reference owns none: the objects a load makes stay with the current
// world (CWorld::KeepLoadedObject) until it is cleared.
struct SharedEntityCodec {
  void* (*create)() = nullptr;
  bool (*serialize)(void* object, CArchive& archive) = nullptr;
  void (*destroy)(void* object) = nullptr;
};
// Installs the codec of kind 21 or 22 (kind 18's is built in); returns the previous one.
SharedEntityCodec SetSharedEntityCodec(EntityKind kind, const SharedEntityCodec& codec);
