// Archive transfers of record lists and of shared state objects.
#include "game/world/shared_record_transfer.h"

#include "game/save/archive.h"
#include "game/world/record_transfer.h"

#include <new>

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

std::uint16_t SharedObjectTable::NumberOf(const SharedRecordState* object) const {
  const auto it = byObject_.find(object);
  return it == byObject_.end() ? 0 : it->second;
}

SharedRecordState* SharedObjectTable::ObjectOf(std::uint16_t number) const {
  const auto it = byNumber_.find(number);
  return it == byNumber_.end() ? nullptr : it->second;
}

std::uint16_t SharedObjectTable::Register(const SharedRecordState* object) {
  const std::uint16_t number = next_++;
  byObject_[object] = number;
  return number;
}

SharedObjectTable& GetSharedObjectTable() {
  static SharedObjectTable table;
  return table;
}

void TransferSharedObject(CArchive& archive, SharedRecordState*& object) {
  SharedObjectTable& table = GetSharedObjectTable();
  if (!archive.IsLoading()) {
    std::uint16_t number = object != nullptr ? table.NumberOf(object) : 0;
    const bool first = object != nullptr && number == 0;
    if (first) number = table.Register(object);
    archive.Transfer(number);
    if (first) object->Serialize(archive);
    return;
  }
  std::uint16_t number = 0;
  archive.Transfer(number);
  object = nullptr;
  if (number == 0 || archive.GetErrorCount() != 0) return;
  if (SharedRecordState* known = table.ObjectOf(number)) {
    object = known;
    return;
  }
  object = CreateSharedRecordState();
  if (object == nullptr) {
    archive.CountError();
    return;
  }
  table.Record(number, object);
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
  IWorldContract* world = GetWorldContract();
  if (!archive.IsLoading()) {
    TransferBoundedCount(archive, static_cast<std::int32_t>(list.size()), 0, 2);
    for (CMeirei* order : list) {
      const std::int32_t id =
          order != nullptr && world != nullptr ? world->GetMeireiId(order) & 0xFFFF : -1;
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
  for (std::uint8_t& byte : bytes) archive.Transfer(byte);
  return archive;
}
