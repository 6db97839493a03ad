// Archive transfers of record lists and of shared objects.
#include "game/world/shared_record_transfer.h"

#include "game/save/archive.h"
#include "game/world/record_transfer.h"
#include "game/world/saved_reference_observer.h"
#include "game/world/world.h"

#include <new>

namespace {

constexpr std::uint32_t kLastSharedNumber = 0xFFFF;

}  // namespace

void SharedRecordState::Serialize(CArchive& archive) {
  archive.Transfer(kind);
  archive.Transfer(value);
}

SharedRecordState* CreateSharedRecordState() { return new (std::nothrow) SharedRecordState(); }

void SharedObjectTable::Reset() {
  byObject_.clear();
  byNumber_.clear();
  next_ = 1;
}

void SharedObjectTable::RegisterBases() {
  const CWorld* world = GetWorld();
  if (world == nullptr) return;
  constexpr std::int32_t kKyotenSort = 3;
  for (std::int32_t id = 0; id < GetRecordTableCount(RecordTable::Kyoten); ++id)
    Register(world->GetKyoten(id), kKyotenSort);
}

std::uint16_t SharedObjectTable::NumberOf(const void* object) const {
  const auto it = byObject_.find(object);
  return it == byObject_.end() ? 0 : it->second;
}

void* SharedObjectTable::ObjectOf(std::uint16_t number, std::int32_t sort) const {
  const auto it = byNumber_.find(number);
  return it != byNumber_.end() && it->second.sort == sort ? it->second.object : nullptr;
}

std::uint16_t SharedObjectTable::Register(const void* object, std::int32_t sort) {
  if (next_ > kLastSharedNumber) return 0;
  const auto number = static_cast<std::uint16_t>(next_++);
  byObject_[object] = number;
  byNumber_[number] = {const_cast<void*>(object), sort};
  return number;
}

void SharedObjectTable::Record(std::uint16_t number, void* object, std::int32_t sort) {
  byNumber_[number] = {object, sort};
  byObject_[object] = number;
}

SharedObjectTable& GetSharedObjectTable() {
  static SharedObjectTable table;
  return table;
}

void BeginSharedObjectPass() {
  SharedObjectTable& table = GetSharedObjectTable();
  table.Reset();
  table.RegisterBases();
}

void TransferSharedObject(CArchive& archive, SharedRecordState*& object,
                          std::unique_ptr<SharedRecordState>* created) {
  constexpr std::int32_t kSort = SharedObjectTable::kSortSharedState;
  SharedObjectTable& table = GetSharedObjectTable();
  if (!archive.IsLoading()) {
    std::uint16_t number = object != nullptr ? table.NumberOf(object) : 0;
    const bool first = object != nullptr && number == 0;
    if (first) number = table.Register(object, kSort);
    if (first && number == 0) archive.CountError();
    archive.Transfer(number);
    if (first && number != 0) object->Serialize(archive);
    return;
  }
  std::uint16_t number = 0;
  archive.Transfer(number);
  object = nullptr;
  if (number == 0 || archive.GetErrorCount() != 0) return;
  if (table.IsNumbered(number)) {
    object = static_cast<SharedRecordState*>(table.ObjectOf(number, kSort));
    if (object == nullptr) archive.CountError();
    return;
  }
  object = CreateSharedRecordState();
  if (object == nullptr) {
    archive.CountError();
    return;
  }
  table.Record(number, object, kSort);
  if (created != nullptr) created->reset(object);
  object->Serialize(archive);
}

CArchive& TransferShisetsuObjList(CArchive& archive, GameList<CShisetsuObj*>& list) {
  TransferRecordRefList(archive, list);
  return archive;
}

CArchive& TransferKokujinList(CArchive& archive, GameList<CKokujin*>& list) {
  TransferRecordRefList(archive, list);
  return archive;
}

CArchive& TransferButaiList(CArchive& archive, GameList<CButai*>& list) {
  TransferRecordRefList(archive, list);
  return archive;
}

CArchive& TransferMeireiList(CArchive& archive, GameList<CMeirei*>& list) {
  // Orders are numbered by the registry, which bounds nothing: the bytes left bound a
  // loaded count.
  constexpr std::int32_t kMaxOrders = 0xFFFF;
  const CWorld* world = GetWorld();
  if (!archive.IsLoading()) {
    TransferBoundedCount(archive, static_cast<std::int32_t>(list.size()), 0, 2);
    ISavedReferenceObserver* observer = SavedReferenceObserverFor(archive);
    for (CMeirei* order : list) {
      if (observer != nullptr) observer->OnOrderRef(order, archive.GetPosition());
      const std::int32_t id = world != nullptr ? world->GetMeireiId(order) : -1;
      TransferRecordId(archive, id);
    }
    return archive;
  }
  list.clear();
  const std::int32_t count = TransferBoundedCount(archive, 0, kMaxOrders, 2);
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t id = TransferRecordId(archive, -1);
    list.push_back(id >= 0 && world != nullptr ? world->FindMeirei(id) : nullptr);
  }
  return archive;
}

void TransferKyotenNameRef(CArchive& archive, CKyotenName*& name) {
  TransferRecordRef(archive, name);
}

CArchive& TransferByteArray9(CArchive& archive, std::uint8_t (&bytes)[9]) {
  TransferBytes(archive, bytes);
  return archive;
}
