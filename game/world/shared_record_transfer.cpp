// Archive transfers of record lists and of shared objects.
#include "game/world/shared_record_transfer.h"

#include "game/save/archive.h"
#include "game/world/record_transfer.h"
#include "game/world/saved_reference_observer.h"
#include "game/world/world.h"

#include <new>

namespace {

// The largest 16-bit number; 0 stays free to mean null or not numbered.
constexpr std::uint32_t kLastSharedNumber = 0xFFFF;
// The sort of the bases every pass numbers first.
constexpr std::int32_t kSharedKyotenSort = 3;

}  // namespace

// The same two calls serve saving and loading, so their order is the layout in the save. The link
// and spare fields are not transferred and keep their zero defaults in a newly loaded object.
void SharedRecordState::Serialize(CArchive& archive) {
  archive.Transfer(kind);
  archive.Transfer(value);
}

SharedRecordState* CreateSharedRecordState() { return new (std::nothrow) SharedRecordState(); }

void SharedObjectTable::Reset() {
  byObject_.clear();
  byNumber_.clear();
  bases_ = RecordTableView{};
  firstBase_ = 0;
  next_ = 1;
}

void SharedObjectTable::RegisterBases() {
  const CWorld* world = GetWorld();
  if (world == nullptr) return;
  const RecordTableView bases = world->GetTableView(RecordTable::Kyoten);
  const std::uint32_t count = static_cast<std::uint32_t>(bases.count);
  // The range holds only bases numbered in one run of fresh numbers; anything else is
  // numbered one by one.
  if (bases_.base == nullptr && next_ - 1 + count <= kLastSharedNumber) {
    // After a reset with 601 bases, firstBase_ becomes 1 and next_ becomes 602.
    bases_ = bases;
    firstBase_ = next_;
    next_ += count;
    return;
  }
  for (std::int32_t id = 0; id < bases.count; ++id) Register(bases.At(id), kSharedKyotenSort);
}

std::int32_t SharedObjectTable::BaseIdOf(std::uint16_t number) const {
  // A number below the range must be turned away before the unsigned subtraction, which would
  // wrap. With firstBase_ 1 and 601 bases, number 601 gives id 600, while 602 gives 601 and so -1.
  if (bases_.base == nullptr || number < firstBase_) return -1;
  const std::uint32_t id = number - firstBase_;
  return id < static_cast<std::uint32_t>(bases_.count) ? static_cast<std::int32_t>(id) : -1;
}

bool SharedObjectTable::IsNumbered(std::uint16_t number) const {
  return byNumber_.count(number) != 0 || BaseIdOf(number) >= 0;
}

std::uint16_t SharedObjectTable::NumberOf(const void* object) const {
  if (const auto it = byObject_.find(object); it != byObject_.end()) return it->second;
  const std::int32_t id = bases_.IdOf(object);
  return id >= 0 ? static_cast<std::uint16_t>(firstBase_ + static_cast<std::uint32_t>(id)) : 0;
}

void* SharedObjectTable::ObjectOf(std::uint16_t number, std::int32_t sort) const {
  // An entry in the map decides alone: when its sort differs the answer is null, and the base
  // range is not tried.
  if (const auto it = byNumber_.find(number); it != byNumber_.end())
    return it->second.sort == sort ? it->second.object : nullptr;
  const std::int32_t id = BaseIdOf(number);
  return id >= 0 && sort == kSharedKyotenSort ? bases_.At(id) : nullptr;
}

// Does not look whether the object already has a number, so TransferSharedObject asks NumberOf
// first. The counter is wider than 16 bits so that it can rest at 65536 once the last number is
// given, instead of wrapping to 0.
std::uint16_t SharedObjectTable::Register(const void* object, std::int32_t sort) {
  if (next_ > kLastSharedNumber) return 0;
  const auto number = static_cast<std::uint16_t>(next_++);
  byObject_[object] = number;
  byNumber_[number] = {const_cast<void*>(object), sort};
  return number;
}

// Leaves next_ alone, because during a load the numbers come from the archive.
void SharedObjectTable::Record(std::uint16_t number, void* object, std::int32_t sort) {
  byNumber_[number] = {object, sort};
  byObject_[object] = number;
}

SharedObjectTable& GetSharedObjectTable() {
  static SharedObjectTable table;
  return table;
}

// Saving and loading must both start here: a stored base number means the same base only when both
// passes count from the same beginning.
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
    // An object that gets no number is written as 0, like a null pointer, and its data is left
    // out, so a reader does not expect data after the 0.
    if (first && number == 0) archive.CountError();
    archive.Transfer(number);
    if (first && number != 0) object->Serialize(archive);
    return;
  }
  std::uint16_t number = 0;
  archive.Transfer(number);
  object = nullptr;
  // After an archive error the number just read cannot be relied on, so the pointer stays null and
  // no object is made.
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
  // The number is taken before the object's data is read, so later references find this object and
  // do not make a second one.
  table.Record(number, object, kSort);
  // Ownership passes to the holder here, and reset deletes whatever it held before.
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
    // A negative id, or a load without a world, adds a null entry, so the list keeps the saved
    // length and order.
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
