// CEntityRef: the tagged reference and its per-kind operation tables.
#include "game/world/entity_ref.h"

#include "game/army/butai.h"
#include "game/save/archive.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seisaku.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/map_contract.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"
#include "game/world/record_names.h"
#include "game/world/record_transfer.h"
#include "game/world/records/kahou.h"
#include "game/world/records/kaihatsu_kind.h"
#include "game/world/saved_reference_observer.h"
#include "game/world/shared_record_transfer.h"
#include "game/world/tactics/senpou.h"
#include "game/world/tactics/senpou_group.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/world.h"

#include <array>
#include <new>
#include <utility>

namespace {

using Ref = CEntityRef;

// District lookups are supplied through SetEntityDistrictAccess. The code below tests the function
// it needs before calling it, so without them a district has no base and a district part counts as
// invalid.
EntityDistrictAccess gDistrictAccess;
// The codecs of kinds 21 and 22 are supplied through SetSharedEntityCodec; the codec of kind 18 is
// fixed in SharedCodecOf.
SharedEntityCodec gKukakuPartCodec;
SharedEntityCodec gDetachedKukakuCodec;

// Bounds the slot read from an archive: 0..9 are looked up, anything else leaves the district
// reference empty.
constexpr std::int32_t kKukakuSlots = 10;
// Saved in place of a negative graph index; on load it leaves the network reference empty.
constexpr std::uint16_t kNoElementId = 0xFFFF;

// ---- helpers of the tables -------------------------------------------------------------

template <class T>
T* RawOf(const Ref& r) {
  // The kind passed is the reference's own, so nothing here compares T with it. Each row of the
  // operation table must therefore use the type that belongs to its kind.
  return r.GetRaw<T>(r.GetKind());
}

MapPoint MapObjectPoint(const CMapObject* object) {
  IMapContract* map = GetMapContract();
  // A null object gives the default point, which lets district references pass on a base that was
  // not found.
  return object != nullptr && map != nullptr ? map->GetMapPoint(object) : MapPoint{};
}

CMapGraphElement* NodeVertexOf(const CKyoten* base) {
  // The sign is tested before the cast, since -1 would turn into the vertex number 4294967295.
  if (base == nullptr || base->GetNodeIndex() < 0) return nullptr;
  return CMapGraph::GetInstance().GetNodeVertex(static_cast<std::uint32_t>(base->GetNodeIndex()));
}

// The base holding a district (kinds 19, 22), or null.
CKyoten* KukakuBaseOf(const CKukaku* district, std::int32_t* slot = nullptr) {
  // This early return leaves *slot untouched, so a caller that reads it must set it beforehand, as
  // Serialize does with -1.
  if (district == nullptr || gDistrictAccess.slotOf == nullptr) return nullptr;
  CKyoten* base = nullptr;
  const std::int32_t s = gDistrictAccess.slotOf(district, &base);
  if (slot != nullptr) *slot = s;
  // The slot decides: when it is negative, null is returned even if the lookup filled in a base.
  return s >= 0 ? base : nullptr;
}

// ---- the per-kind operation table ------------------------------------------------------

struct EntityKindOps {
  // One row of behaviour per kind. The resolving getters of CEntityRef call an entry only after
  // IsValid has passed, which is why many entries use the raw pointer without a test. The
  // exceptions are isValid itself, which runs on a non-empty reference, and equals, which runs on
  // two references of the same kind whether they are valid or not.
  bool (*equals)(const Ref&, const Ref&);
  bool (*isValid)(const Ref&);
  std::int32_t (*pictureId)(const Ref&);
  const char* (*name)(const Ref&);
  const char* (*nameTwoLines)(const Ref&);
  CMapObject* (*mapObject)(const Ref&);
  MapPoint (*mapPosition)(const Ref&);
  CKokujin* (*kokujin)(const Ref&);
  CMapGraphElement* (*networkElement)(const Ref&);
  CGundan* (*gundan)(const Ref&);
  CSeiryoku* (*seiryoku)(const Ref&);
  std::int32_t (*index)(const Ref&);
};

// The starting row that the builders below copy and then override. Equality compares raw pointers,
// and a non-empty reference is valid. The two-line name goes back through GetName, so a kind that
// overrides only its name shows that name here too.
constexpr EntityKindOps kDefaultEntityOps = {
    [](const Ref& a, const Ref& b) { return RawOf<void>(a) == RawOf<void>(b); },
    [](const Ref&) { return true; },
    [](const Ref&) { return -1; },
    [](const Ref&) { return ""; },
    [](const Ref& r) { return r.GetName(); },
    [](const Ref&) -> CMapObject* { return nullptr; },
    [](const Ref&) { return MapPoint{}; },
    [](const Ref&) -> CKokujin* { return nullptr; },
    [](const Ref&) -> CMapGraphElement* { return nullptr; },
    [](const Ref&) -> CGundan* { return nullptr; },
    [](const Ref&) -> CSeiryoku* { return nullptr; },
    [](const Ref&) { return -1; },
};

// A record kind: the record's own validity (when asked), name and id.
template <class T>
constexpr EntityKindOps RecordKindOps(bool recordValidity) {
  // Without recordValidity the default test stays, so a non-empty reference of such a kind is
  // valid without asking its record.
  EntityKindOps o = kDefaultEntityOps;
  if (recordValidity) o.isValid = [](const Ref& r) { return IsValidRecord(RawOf<T>(r)); };
  o.name = [](const Ref& r) { return RawOf<T>(r)->GetName(); };
  o.index = [](const Ref& r) { return RecordIdOf(RawOf<T>(r)); };
  return o;
}

// The map-object kinds 3, 4 and 15: the active test, the owning corps and clan, the map
// point.
template <class T>
constexpr EntityKindOps MapObjectKindOps() {
  // Record validity is not requested because the next line replaces the test anyway: for these
  // kinds valid means being on the map, so the getters give their empty results for an object that
  // is off it.
  EntityKindOps o = RecordKindOps<T>(false);
  o.isValid = [](const Ref& r) { return RawOf<T>(r)->IsOnMap(); };
  o.mapPosition = [](const Ref& r) { return MapObjectPoint(RawOf<T>(r)); };
  o.gundan = [](const Ref& r) { return RawOf<T>(r)->GetGundan(); };
  o.seiryoku = [](const Ref& r) { return RawOf<T>(r)->GetSeiryoku(); };
  return o;
}

constexpr EntityKindOps BushouOps() {
  EntityKindOps o = RecordKindOps<CBushou>(true);
  // GetBushou resolves first, so two references to different officers compare equal when neither
  // is valid: both sides are null.
  o.equals = [](const Ref& a, const Ref& b) { return a.GetBushou() == b.GetBushou(); };
  o.pictureId = [](const Ref& r) { return RawOf<CBushou>(r)->GetKaoPictureId(0); };
  o.nameTwoLines = [](const Ref& r) { return RawOf<CBushou>(r)->GetNameTwoLines(); };
  o.mapObject = [](const Ref& r) { return RawOf<CBushou>(r)->GetLocationObject(); };
  o.mapPosition = [](const Ref& r) { return RawOf<CBushou>(r)->GetLocation().GetMapPosition(); };
  o.gundan = [](const Ref& r) { return RawOf<CBushou>(r)->GetGundan(); };
  o.seiryoku = [](const Ref& r) { return RawOf<CBushou>(r)->GetSeiryoku(); };
  return o;
}

constexpr EntityKindOps ShisetsuObjOps() {
  EntityKindOps o = RecordKindOps<CShisetsuObj>(true);
  o.mapObject = [](const Ref& r) -> CMapObject* {
    const CShisetsuObj* b = RawOf<CShisetsuObj>(r);
    // For these kinds the map object is null although the building may still have a base; the
    // network element below goes through GetKyoten regardless.
    return b->IsKind53to55() ? nullptr : b->GetKyoten();
  };
  o.mapPosition = [](const Ref& r) { return RawOf<CShisetsuObj>(r)->GetMapPoint(); };
  o.kokujin = [](const Ref& r) { return RawOf<CShisetsuObj>(r)->GetOwnerKokujin(); };
  o.networkElement = [](const Ref& r) { return NodeVertexOf(RawOf<CShisetsuObj>(r)->GetKyoten()); };
  o.seiryoku = [](const Ref& r) { return RawOf<CShisetsuObj>(r)->GetOwnerSeiryoku(); };
  return o;
}

constexpr EntityKindOps KyotenOps() {
  EntityKindOps o = MapObjectKindOps<CKyoten>();
  o.pictureId = [](const Ref&) { return 30891; };
  o.nameTwoLines = [](const Ref& r) { return RawOf<CKyoten>(r)->GetNameTwoLines(); };
  o.mapObject = [](const Ref& r) -> CMapObject* { return RawOf<CKyoten>(r); };
  o.networkElement = [](const Ref& r) { return NodeVertexOf(RawOf<CKyoten>(r)); };
  return o;
}

constexpr EntityKindOps ButaiOps() {
  EntityKindOps o = MapObjectKindOps<CButai>();
  // Compares units that are on the map; two unit references that are both off it are equal, as
  // null equals null.
  o.equals = [](const Ref& a, const Ref& b) { return a.GetUsableUnit() == b.GetUsableUnit(); };
  // A unit's map object is its home base, not the unit itself. GetMapObjectDirect is the call that
  // yields the unit.
  o.mapObject = [](const Ref& r) -> CMapObject* {
    return RawOf<CButai>(r)->GetHome().GetKyotenRaw();
  };
  o.kokujin = [](const Ref& r) { return RawOf<CButai>(r)->GetHome().GetKokujinRaw(); };
  o.networkElement = [](const Ref& r) -> CMapGraphElement* {
    IMapContract* map = GetMapContract();
    return map != nullptr ? map->GetButaiCurrentVertex(RawOf<CButai>(r)) : nullptr;
  };
  // The index is the commander's record id, not the unit's own. The saved form does not use it:
  // Serialize takes the id from the unit table.
  o.index = [](const Ref& r) { return RecordIdOf(RawOf<CButai>(r)->GetCommander()); };
  return o;
}

constexpr EntityKindOps MeireiOps() {
  EntityKindOps o = kDefaultEntityOps;
  // Orders are reached through GetMeireiRaw, as they are held by handle and not by address. A
  // reference whose order has ended still counts as valid but resolves to null, so two of them
  // compare equal and the clan entry has to test the pointer.
  o.equals = [](const Ref& a, const Ref& b) { return a.GetMeireiRaw() == b.GetMeireiRaw(); };
  o.seiryoku = [](const Ref& r) -> CSeiryoku* {
    IMapContract* map = GetMapContract();
    CMeirei* order = r.GetMeireiRaw();
    return map != nullptr && order != nullptr ? map->GetMeireiClan(order) : nullptr;
  };
  o.index = [](const Ref& r) {
    const CWorld* world = GetWorld();
    return world != nullptr ? world->GetMeireiId(r.GetMeireiRaw()) : -1;
  };
  return o;
}

constexpr EntityKindOps MapCellOps() {
  EntityKindOps o = kDefaultEntityOps;
  // Cells are not told apart by index: a valid cell reference gives 0, where the default row would
  // give -1.
  o.index = [](const Ref&) { return 0; };
  return o;
}

constexpr EntityKindOps SeiryokuOps() {
  EntityKindOps o = RecordKindOps<CSeiryoku>(true);
  o.pictureId = [](const Ref&) { return 30894; };
  // A clan is placed on the map by its lord: both the map object and the position follow him,
  // while the corps is the clan's number 0.
  o.mapObject = [](const Ref& r) { return RawOf<CSeiryoku>(r)->GetDaimyouLocation(); };
  o.mapPosition = [](const Ref& r) { return RawOf<CSeiryoku>(r)->GetDaimyouPosition(); };
  o.gundan = [](const Ref& r) { return RawOf<CSeiryoku>(r)->GetGundan(0); };
  o.seiryoku = [](const Ref& r) { return RawOf<CSeiryoku>(r); };
  return o;
}

constexpr EntityKindOps KahouOps() {
  EntityKindOps o = RecordKindOps<CKahou>(false);
  o.pictureId = [](const Ref& r) { return RawOf<CKahou>(r)->GetPictureId(1); };
  o.nameTwoLines = [](const Ref& r) { return RawOf<CKahou>(r)->GetNameTwoLines(); };
  return o;
}

constexpr EntityKindOps ShisetsuOps() {
  EntityKindOps o = RecordKindOps<CShisetsu>(false);
  o.nameTwoLines = [](const Ref& r) {
    const CShisetsu* kind = RawOf<CShisetsu>(r);
    // Joins the two parts of the name with a line break, where the plain name comes from GetName.
    return JoinNameParts(kind->Name, kind->SubName, '\n');
  };
  return o;
}

constexpr EntityKindOps GundanOps() {
  EntityKindOps o = RecordKindOps<CGundan>(true);
  // Compares what GetGundan yields, so two references to invalid corps are equal whatever records
  // they hold.
  o.equals = [](const Ref& a, const Ref& b) { return a.GetGundan() == b.GetGundan(); };
  o.gundan = [](const Ref& r) { return RawOf<CGundan>(r); };
  o.seiryoku = [](const Ref& r) { return RawOf<CGundan>(r)->GetSeiryoku(); };
  return o;
}

constexpr EntityKindOps KokujinOps() {
  EntityKindOps o = MapObjectKindOps<CKokujin>();
  o.equals = [](const Ref& a, const Ref& b) { return a.GetKokujin() == b.GetKokujin(); };
  o.pictureId = [](const Ref&) { return 30889; };
  o.nameTwoLines = [](const Ref& r) { return RawOf<CKokujin>(r)->GetNameTwoLines(); };
  o.kokujin = [](const Ref& r) { return RawOf<CKokujin>(r); };
  // Replaces the clan entry taken over from MapObjectKindOps, so a reference of this kind reports
  // no clan. The corps entry from there stays in force.
  o.seiryoku = [](const Ref&) -> CSeiryoku* { return nullptr; };
  return o;
}

constexpr EntityKindOps NetworkOps() {
  EntityKindOps o = kDefaultEntityOps;
  o.equals = [](const Ref& a, const Ref& b) {
    return a.GetNetworkElement() == b.GetNetworkElement();
  };
  o.pictureId = [](const Ref&) { return 30892; };
  o.name = [](const Ref& r) -> const char* {
    const CMapGraphElement* e = r.GetNetworkElementRaw();
    const CWorld* world = GetWorld();
    // The node index is read for a vertex only; a link, or a vertex while there is no world, has
    // the empty name.
    const CMapNode* node =
        e->IsVertex() && world != nullptr ? world->GetMapNode(e->mapNodeIndex) : nullptr;
    return node != nullptr ? node->GetName() : "";
  };
  // The element's map object is the base standing on its node, and its clan that base's.
  o.mapObject = [](const Ref& r) -> CMapObject* { return r.GetNetworkElementRaw()->GetKyoten(); };
  o.seiryoku = [](const Ref& r) -> CSeiryoku* {
    const CKyoten* base = r.GetNetworkElementRaw()->GetKyoten();
    return base != nullptr ? base->GetSeiryoku() : nullptr;
  };
  o.networkElement = [](const Ref& r) { return r.GetNetworkElementRaw(); };
  o.index = [](const Ref& r) {
    // The same numbering is used by Serialize, which on load reads numbers below the vertex count
    // as vertices and those from it on as links.
    return CMapGraph::GetInstance().GetNodeIndex(r.GetNetworkElementRaw());
  };
  return o;
}

constexpr EntityKindOps KaihatsuKindOps() {
  EntityKindOps o = kDefaultEntityOps;
  o.pictureId = [](const Ref&) { return 30897; };
  o.name = [](const Ref& r) { return RawOf<CKaihatsuKind>(r)->GetName(); };
  return o;
}

constexpr EntityKindOps KukakuOps() {
  EntityKindOps o = kDefaultEntityOps;
  o.pictureId = [](const Ref&) { return 30890; };
  // A district has no map presence of its own and borrows that of its base. When no base is found,
  // the map object is null and the position is the default point.
  o.mapObject = [](const Ref& r) -> CMapObject* { return KukakuBaseOf(RawOf<CKukaku>(r)); };
  o.mapPosition = [](const Ref& r) { return MapObjectPoint(KukakuBaseOf(RawOf<CKukaku>(r))); };
  return o;
}

constexpr EntityKindOps KaidouOps() {
  EntityKindOps o = RecordKindOps<CKaidou>(false);
  o.pictureId = [](const Ref&) { return 30893; };
  return o;
}

constexpr EntityKindOps KukakuPartOps() {
  EntityKindOps o = kDefaultEntityOps;
  // A part without a facility is invalid, and so is any part while the lookup is not installed, so
  // its picture reads as -1. Equals and Serialize do not ask this test: such a part is still
  // compared and saved by its pointer.
  o.isValid = [](const Ref& r) {
    return gDistrictAccess.partHasFacility != nullptr &&
           gDistrictAccess.partHasFacility(RawOf<CKukakuShisetsu>(r));
  };
  o.pictureId = [](const Ref&) { return 30895; };
  return o;
}

constexpr EntityKindOps EmptyOps() {
  EntityKindOps o = kDefaultEntityOps;
  // Two empty references are equal whatever their value field holds. The other entries of this row
  // are not reached through the getters, since IsValid fails on an empty reference first.
  o.equals = [](const Ref&, const Ref&) { return true; };
  return o;
}

// Rows are found by position, so their order must follow the numbers of EntityKind. A row inserted
// or moved without the enum would apply one kind's casts to another kind's pointer.
constexpr std::array<EntityKindOps, kEntityKindCount> kEntityKindOps = {
    EmptyOps(),                          // 0
    BushouOps(),                         // 1
    ShisetsuObjOps(),                    // 2
    KyotenOps(),                         // 3
    ButaiOps(),                          // 4
    MeireiOps(),                         // 5
    MapCellOps(),                        // 6
    SeiryokuOps(),                       // 7
    RecordKindOps<CSeisaku>(false),      // 8
    KahouOps(),                          // 9
    RecordKindOps<CTokusei>(false),      // 10
    RecordKindOps<CSenpou>(false),       // 11
    RecordKindOps<CSenpouGroup>(false),  // 12
    ShisetsuOps(),                       // 13
    GundanOps(),                         // 14
    KokujinOps(),                        // 15
    kDefaultEntityOps,                   // 16 field-battle unit
    NetworkOps(),                        // 17
    KaihatsuKindOps(),                   // 18
    KukakuOps(),                         // 19
    KaidouOps(),                         // 20
    KukakuPartOps(),                     // 21
    kDefaultEntityOps,                   // 22 detached district
};

const EntityKindOps& OpsOf(EntityKind kind) {
  // The kind is not range-checked here, so kind_ must hold a number below kEntityKindCount.
  // Serialize rejects other numbers from an archive before they get into a reference.
  return kEntityKindOps[static_cast<std::size_t>(kind)];
}

// The record table of each kind that saves a record by its table id.
constexpr std::array<RecordTable, kEntityKindCount> kEntityKindTables = {
    RecordTable::Count,       RecordTable::Bushou,   RecordTable::ShisetsuObj,
    RecordTable::Kyoten,      RecordTable::Butai,    RecordTable::Count,
    RecordTable::Count,       RecordTable::Seiryoku, RecordTable::Seisaku,
    RecordTable::Kahou,       RecordTable::Tokusei,  RecordTable::Senpou,
    RecordTable::SenpouGroup, RecordTable::Shisetsu, RecordTable::Gundan,
    RecordTable::Kokujin,     RecordTable::Count,    RecordTable::Count,
    RecordTable::Count,       RecordTable::Count,    RecordTable::Kaidou,
    RecordTable::Count,       RecordTable::Count,
};

// ---- shared kinds ----------------------------------------------------------------------

void* CreateKaihatsuKindObject() { return new (std::nothrow) CKaihatsuKind(); }
// The void pointer fits the shape of a codec entry; it must come from the create function of the
// same codec, or from a reference of kind 18.
bool SerializeKaihatsuKindObject(void* object, CArchive& archive) {
  return static_cast<CKaihatsuKind*>(object)->Serialize(archive);
}
void DestroyKaihatsuKindObject(void* object) { delete static_cast<CKaihatsuKind*>(object); }

// Returns pointers to the replaceable codecs rather than copies, so a codec installed later is the
// one used by the next transfer. Kinds that are not shared give null, which TransferSharedEntity
// does not test: it may be called for these three kinds only.
const SharedEntityCodec* SharedCodecOf(EntityKind kind) {
  static const SharedEntityCodec kaihatsu{&CreateKaihatsuKindObject, &SerializeKaihatsuKindObject,
                                          &DestroyKaihatsuKindObject};
  switch (kind) {
    case EntityKind::KaihatsuKind:
      return &kaihatsu;
    case EntityKind::KukakuPart:
      return &gKukakuPartCodec;
    case EntityKind::DetachedKukaku:
      return &gDetachedKukakuCodec;
    default:
      return nullptr;
  }
}

// The 16-bit shared-object number, with the object's body after its first number.
void* TransferSharedEntity(CArchive& archive, void* object, EntityKind kind) {
  // An object that several references share is stored once. If it gets number 5, the first
  // reference writes 5 and then the body, and the later ones write just 5. Loading mirrors this:
  // an unknown 5 creates the object and reads its body, a known 5 returns the object already made.
  SharedObjectTable& table = GetSharedObjectTable();
  const SharedEntityCodec& codec = *SharedCodecOf(kind);
  const auto sort = static_cast<std::int32_t>(kind);
  if (!archive.IsLoading()) {
    std::uint16_t number = table.NumberOf(object);
    const bool first = number == 0;
    // Registering comes before the body is written, so a reference inside the body that leads back
    // to this object finds its number and does not write the body again without end.
    if (first) number = table.Register(object, sort);
    // When the object cannot be numbered or has no serializer, 0 is written instead. The loading
    // side takes 0 as null and expects no body, so the data that follows stays aligned.
    if (first && (number == 0 || codec.serialize == nullptr)) {
      archive.CountError();
      number = 0;
    }
    archive.Transfer(number);
    if (first && number != 0) codec.serialize(object, archive);
    return object;
  }
  std::uint16_t number = 0;
  archive.Transfer(number);
  // A failed read is treated like the number 0, before the number can be looked up or an object
  // created for it.
  if (number == 0 || archive.GetErrorCount() != 0) return nullptr;
  if (table.IsNumbered(number)) {
    // The lookup passes the kind along with the number. A number that is taken but yields no
    // object for this kind is counted as an error and gives null.
    void* known = table.ObjectOf(number, sort);
    if (known == nullptr) archive.CountError();
    return known;
  }
  // Creation yields null when the codec has no create function or when it fails, as the
  // non-throwing new of kind 18 can; the error is counted and no body is read.
  void* created = codec.create != nullptr ? codec.create() : nullptr;
  if (created == nullptr) {
    archive.CountError();
    return nullptr;
  }
  // No reference owns the object: the world the load fills keeps it.
  if (CWorld* world = GetWorld(); world != nullptr && codec.destroy != nullptr)
    world->KeepLoadedObject(created, codec.destroy);
  // Recorded before the body is read, for the same reason as on saving: a reference to this number
  // inside the body must find this object, not create a second one.
  table.Record(number, created, sort);
  codec.serialize(created, archive);
  return created;
}

}  // namespace

RecordTable EntityKindRecordTable(EntityKind kind) {
  // The cast to an unsigned type makes a negative kind very large, so the single comparison
  // rejects numbers on both sides of the table. RecordTable::Count means that the kind is not
  // saved by a table id.
  const auto k = static_cast<std::size_t>(kind);
  return k < kEntityKindTables.size() ? kEntityKindTables[k] : RecordTable::Count;
}

void SetEntityDistrictAccess(const EntityDistrictAccess& access) { gDistrictAccess = access; }

// Installs the codec and returns the previous one, so a caller can put it back afterwards. For
// kinds other than 21 and 22 nothing is installed and an empty codec is returned.
SharedEntityCodec SetSharedEntityCodec(EntityKind kind, const SharedEntityCodec& codec) {
  SharedEntityCodec* slot = kind == EntityKind::KukakuPart       ? &gKukakuPartCodec
                            : kind == EntityKind::DetachedKukaku ? &gDetachedKukakuCodec
                                                                 : nullptr;
  if (slot == nullptr) return {};
  return std::exchange(*slot, codec);
}

// ---- value semantics -------------------------------------------------------------------

CEntityRef& CEntityRef::operator=(const CEntityRef& other) {
  // Without this test a self-assignment would release the reference and then copy from the emptied
  // one.
  if (this != &other) {
    Release();
    CopyConstruct(other);
  }
  return *this;
}

// An order is stored as an object handle instead of an address in value_, so a reference that
// outlives its order resolves to null. A null order leaves the reference empty.
void CEntityRef::SetMeirei(CMeirei* meirei) {
  Release();
  if (meirei == nullptr) return;
  handle_ = CObjectHandle::FromObject(meirei);
  kind_ = EntityKind::Meirei;
}

void CEntityRef::SetMapObject(CMapObject* object) {
  // A null object leaves the reference as it was, unlike Set, which empties it. Callers that want
  // it cleared must do so themselves.
  if (object == nullptr) return;
  if (object->IsKyoten()) {
    SetKyoten(static_cast<CKyoten*>(object));
  } else if (object->IsButai()) {
    SetButai(static_cast<CButai*>(object));
  } else {
    // Whatever is neither a base nor a unit is cast to CKokujin without a further test, so the
    // argument must be one of these three types.
    SetKokujin(static_cast<CKokujin*>(object));
  }
}

// The caller vouches that the pointer is of the type that belongs to the kind, as the type is lost
// here. Orders are sent on to SetMeirei because they need a handle; for the other kinds a null
// value empties the reference.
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

bool CEntityRef::Equals(const CEntityRef& other) const {
  // Kinds are compared first, so an equals entry sees two references of its own kind and can cast
  // both alike.
  return kind_ == other.kind_ && OpsOf(kind_).equals(*this, other);
}

// Gives the referenced object itself for the three map-object kinds without asking whether it is
// on the map; other kinds give null.
CMapObject* CEntityRef::GetMapObjectRaw() const {
  switch (kind_) {
    case EntityKind::Kyoten:
      return GetKyotenRaw();
    case EntityKind::Butai:
      return GetButaiRaw();
    case EntityKind::Kokujin:
      return GetKokujinRaw();
    default:
      return nullptr;
  }
}

// ---- resolving reads -------------------------------------------------------------------

bool CEntityRef::IsValid() const { return !IsEmpty() && OpsOf(kind_).isValid(*this); }

CBushou* CEntityRef::GetBushou() const {
  return kind_ == EntityKind::Bushou && IsValid() ? GetBushouRaw() : nullptr;
}

std::int32_t CEntityRef::GetPictureId() const {
  return IsValid() ? OpsOf(kind_).pictureId(*this) : -1;
}

const char* CEntityRef::GetName() const { return IsValid() ? OpsOf(kind_).name(*this) : ""; }

const char* CEntityRef::GetNameTwoLines() const {
  return IsValid() ? OpsOf(kind_).nameTwoLines(*this) : "";
}

CMapObject* CEntityRef::GetMapObject() const {
  return IsValid() ? OpsOf(kind_).mapObject(*this) : nullptr;
}

// Yields the object the reference names rather than where it belongs: a unit gives itself, where
// GetMapObject gives its home base, and an officer gives null, where GetMapObject gives his
// location. A building gives its base if it is of a base kind.
CMapObject* CEntityRef::GetMapObjectDirect() const {
  if (!IsValid()) return nullptr;
  if (kind_ == EntityKind::ShisetsuObj) {
    const CShisetsuObj* building = GetShisetsuObjRaw();
    return building->GetKyotenIfBaseKind();
  }
  return GetMapObjectRaw();
}

CMapObject* CEntityRef::GetMapObjectOrNetwork() const {
  // A network element is not a map object, so the direct read would give null; for this kind the
  // base on its node is returned instead.
  return kind_ == EntityKind::MapNetwork ? GetMapObject() : GetMapObjectDirect();
}

MapPoint CEntityRef::GetMapPosition() const {
  return IsValid() ? OpsOf(kind_).mapPosition(*this) : MapPoint{};
}

CKokujin* CEntityRef::GetKokujin() const {
  return IsValid() ? OpsOf(kind_).kokujin(*this) : nullptr;
}

CMapGraphElement* CEntityRef::GetNetworkElement() const {
  return IsValid() ? OpsOf(kind_).networkElement(*this) : nullptr;
}

CMapGraphElement* CEntityRef::GetNetworkElementRouted() const {
  // A unit on the map is asked for GetButaiVertex here, where the plain getter uses
  // GetButaiCurrentVertex. A unit off the map falls through to the plain getter, which gives null.
  if (kind_ == EntityKind::Butai && IsValid()) {
    IMapContract* map = GetMapContract();
    return map != nullptr ? map->GetButaiVertex(GetButaiRaw()) : nullptr;
  }
  return GetNetworkElement();
}

CGundan* CEntityRef::GetGundan() const { return IsValid() ? OpsOf(kind_).gundan(*this) : nullptr; }

CSeiryoku* CEntityRef::GetSeiryoku() const {
  return IsValid() ? OpsOf(kind_).seiryoku(*this) : nullptr;
}

CKuni* CEntityRef::GetKuni() const {
  if (!IsValid()) return nullptr;
  // A unit answers for itself, because the general path below would give the province of its home
  // base.
  if (kind_ == EntityKind::Butai) {
    const CButai* unit = GetButaiRaw();
    return unit != nullptr ? unit->GetKuni() : nullptr;
  }
  if (kind_ == EntityKind::MapNetwork) {
    // A vertex counts by its node; a link has no node of its own.
    const CMapGraphElement* element = GetNetworkElementRaw();
    return element != nullptr && element->IsVertex() ? GetObjectNodeKuni(element) : nullptr;
  }
  // The remaining kinds take the province of their map object: an officer that of his location, a
  // clan that of its lord's location. Kinds without a map object have none.
  const CMapObject* object = GetMapObject();
  return object != nullptr ? object->GetKuni() : nullptr;
}

std::int32_t CEntityRef::GetIndex() const { return IsValid() ? OpsOf(kind_).index(*this) : -1; }

// Usable means on the map, as that is the validity test of units.
CButai* CEntityRef::GetUsableUnit() const {
  return kind_ == EntityKind::Butai && IsValid() ? GetButaiRaw() : nullptr;
}

// ---- saved form ------------------------------------------------------------------------

bool CEntityRef::Serialize(CArchive& archive) {
  // Saves or loads one reference: the kind as a 32-bit number, then a form that depends on the
  // kind. That is a record id, an order id, a graph number, a base with a slot, or a shared
  // object. Both directions run through the same calls, so a change to what one of them transfers
  // must be made to the other as well.
  const bool loading = archive.IsLoading();
  if (ISavedReferenceObserver* observer = SavedReferenceObserverFor(archive))
    observer->OnEntityRef(*this, archive.GetPosition());
  auto kind = static_cast<std::int32_t>(kind_);
  archive.Transfer(kind);
  if (loading) {
    // Released before the checks, so a load that fails on the kind leaves the reference empty and
    // not with its old value.
    Release();
    if (archive.GetErrorCount() != 0) return false;
    // The number comes from the archive and is about to index the tables, so it must lie in
    // 0..kEntityKindCount-1.
    if (kind < 0 || kind >= kEntityKindCount) {
      archive.CountError();
      return false;
    }
  }
  const auto entityKind = static_cast<EntityKind>(kind);
  const RecordTable table = kEntityKindTables[static_cast<std::size_t>(kind)];

  if (table != RecordTable::Count) {
    // On loading, -1 is just the starting value that the transfer replaces.
    const std::int32_t id =
        TransferRecordId(archive, loading ? -1 : GetRecordTable(table).IdOf(RawOf<void>(*this)));
    // If the table has no record for the id, Set receives null and the reference stays empty,
    // whatever kind was read.
    if (loading) Set(GetRecordTable(table).At(id), entityKind);
    return archive.GetErrorCount() == 0;
  }
  switch (entityKind) {
    case EntityKind::Meirei: {
      const CWorld* world = GetWorld();
      const std::int32_t id = TransferRecordId(
          archive, loading || world == nullptr ? -1 : world->GetMeireiId(GetMeireiRaw()));
      if (loading) {
        CMeirei* order = id >= 0 && world != nullptr ? world->FindMeirei(id) : nullptr;
        SetMeirei(order);
        // A reference saved after its order ended is loaded as it was held: still an order
        // reference, one that resolves to nothing, so that the loaded game reads it (as an
        // officer away on an order, say) as the saving game did and saves it alike.
        if (order == nullptr) kind_ = EntityKind::Meirei;
      }
      break;
    }
    case EntityKind::Empty:
    // Both kinds carry a 16-bit zero and nothing else. A field-battle unit is therefore not
    // restored: its reference loads as empty.
    case EntityKind::BattleUnit: {
      std::uint16_t zero = 0;
      archive.Transfer(zero);
      break;
    }
    case EntityKind::MapCell: {
      // The marker tells whether a cell was held, 0 for yes and -1 for no. It is read back to keep
      // the archive in step but not applied, so the loaded reference is empty.
      std::int32_t marker = value_ != 0 ? 0 : -1;
      archive.Transfer(marker);
      break;
    }
    case EntityKind::MapNetwork: {
      CMapGraph& graph = CMapGraph::GetInstance();
      std::int32_t id = loading ? 0 : graph.GetNodeIndex(GetNetworkElementRaw());
      if (id < 0) id = kNoElementId;
      archive.Transfer(id);
      // On load, the no-element number and negative numbers stop here, before the number is used
      // as an unsigned index.
      if (!loading || id == kNoElementId || id < 0) break;
      const auto vertices = graph.NodeVertices().Size();
      const auto u = static_cast<std::uint32_t>(id);
      // Vertices come first and links follow. With 100 vertices, 99 is vertex 99, 100 is link 0
      // and 130 is link 30, so a loaded number makes sense only with a graph built as it was on
      // saving.
      CMapGraphElement* element = u < vertices
                                      ? static_cast<CMapGraphElement*>(graph.NodeVertices().Get(u))
                                      : graph.LinkVertices().Get(u - vertices);
      Set(element, entityKind);
      break;
    }
    case EntityKind::Kukaku: {
      CKyoten* base = nullptr;
      std::int32_t slot = -1;
      // A district is saved as its base and its slot there, not by address. Without a base, the
      // slot is written as -1, which the load below refuses.
      if (!loading) base = KukakuBaseOf(RawOf<CKukaku>(*this), &slot);
      if (!loading && base == nullptr) slot = -1;
      TransferKyotenRef(archive, base);
      archive.Transfer(slot);
      // The base must already be loadable by reference at this point, since the district is
      // fetched from it by slot. If a condition fails, the reference stays empty.
      if (loading && base != nullptr && slot >= 0 && slot < kKukakuSlots &&
          gDistrictAccess.districtAt != nullptr)
        Set(gDistrictAccess.districtAt(base, slot), entityKind);
      break;
    }
    case EntityKind::KaihatsuKind:
    case EntityKind::KukakuPart:
    case EntityKind::DetachedKukaku: {
      void* object =
          TransferSharedEntity(archive, loading ? nullptr : RawOf<void>(*this), entityKind);
      // Set takes null for the number 0 or a failed load, which leaves the reference empty.
      if (loading) Set(object, entityKind);
      break;
    }
    default:
      break;
  }
  // The count belongs to the whole archive, so an error from an earlier transfer also makes this
  // false.
  return archive.GetErrorCount() == 0;
}
