// The battle command queue.
#include "game/battle/commands/kaisen_command_queue.h"

#include "game/battle/commands/kaisen_command_handlers.h"
#include "game/battle/commands/kaisen_order_recorder.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/units/kaisen_butai.h"

#include <algorithm>
#include <new>

namespace {

// The unit a command's index names: 255 is unit 0.
CKaisenButai* QueueCommandUnitOf(const KaisenCommand& command) {
  // SideCommand writes 255 when no unit is live, so such a command still looks up unit 0; RunNow
  // copes with a null result.
  const std::int32_t index = command.unit == kKaisenNoArg ? 0 : command.unit;
  return GetUnitManager().GetUnit(index);
}

// The index of the live list's first unit, 255 when the list is empty.
std::uint8_t QueueFirstLiveUnitIndex() {
  const auto* head = GetUnitManager().LiveUnits().Head();
  return head != nullptr ? static_cast<std::uint8_t>(head->payload->index) : kKaisenNoArg;
}

// Keeps the low 8 bits: 300 becomes 44, and -1 becomes 255, which is kKaisenNoArg. Values meant to
// arrive intact must lie in 0 to 254.
std::uint8_t QueueSmallArg(std::int32_t value) { return static_cast<std::uint8_t>(value); }

// Takes one raw block for count records and constructs each in place, so members start at their
// defaults. Null, with nothing constructed, when the allocation fails.
template <class T>
T* QueueTakeStoreBlock(obgl::IMemoryAllocator* allocator, std::int32_t count) {
  void* block = allocator->Allocate(sizeof(T) * std::size_t(count), kManagerPoolTag);
  if (block == nullptr) return nullptr;
  T* records = static_cast<T*>(block);
  for (std::int32_t i = 0; i < count; ++i) new (&records[i]) T();
  return records;
}

}  // namespace

// On false, whatever was already obtained stays held until Release, the next Init or the
// destructor. The capacities are set one by one after their allocations, so a store that failed
// keeps capacity 0 and its poster refuses.
bool CKaisenCommandQueue::Init(obgl::IMemoryAllocator* allocator) {
  // Must come before allocator_ is replaced: blocks of an earlier battle go back through the
  // allocator that gave them.
  Release();
  allocator_ = allocator;
  dropped_ = 0;
  if (commands_.Init(kCommandNodes, kSides, allocator, false) == 0) return false;
  // Each store keeps one spare record past its capacity: what an index beyond the used
  // count reads.
  spawnRecords_ = QueueTakeStoreBlock<KaisenSpawnRecord>(allocator, kSpawnRecords + 1);
  if (spawnRecords_ == nullptr) return false;
  spawnCapacity_ = kSpawnRecords;
  snapshots_ = QueueTakeStoreBlock<KaisenUnitSnapshot>(allocator, kSnapshots + 1);
  if (snapshots_ == nullptr) return false;
  stateCapacity_ = kSnapshots;
  for (std::int32_t i = 0; i < kSnapshots; ++i)
    for (KaisenEffectEntry& effect : snapshots_[i].effects) effect.kind = 0xFFFF;
  return true;
}

// Can be called repeatedly or without an Init, as null stores are skipped. The recorder, the
// player-order depth and the dropped count survive it; Init resets only the last of these.
void CKaisenCommandQueue::Release() {
  // Blocks are freed without running record destructors, so the record types must not own anything
  // that needs one.
  if (snapshots_ != nullptr) allocator_->Free(snapshots_);
  if (spawnRecords_ != nullptr) allocator_->Free(spawnRecords_);
  snapshots_ = nullptr;
  spawnRecords_ = nullptr;
  stateUsed_ = stateCapacity_ = 0;
  spawnUsed_ = spawnCapacity_ = 0;
  commands_.Release();
  allocator_ = nullptr;
}

std::int32_t CKaisenCommandQueue::Now() const {
  return static_cast<std::int32_t>(GetUnitManager().StepCount());
}

// Needs an allocated store. With 3 records used, index 7 or 255 reads record 3 and index -1 reads
// record 0. With all 64 used, index 64 is still inside the block thanks to the extra record.
const KaisenSpawnRecord& CKaisenCommandQueue::SpawnRecord(std::int32_t index) const {
  return spawnRecords_[std::clamp(index, 0, spawnUsed_)];
}

// Clamped like SpawnRecord, but against the snapshot count: with all 18 used, the highest readable
// index is 18, the extra one.
const KaisenUnitSnapshot& CKaisenCommandQueue::Snapshot(std::int32_t index) const {
  return snapshots_[std::clamp(index, 0, stateUsed_)];
}

// The queue does not own the recorder and never deletes it, so a recorder must be taken out before
// it is destroyed. Putting the returned one back restores the earlier state.
CKaisenOrderRecorder* CKaisenCommandQueue::SetRecorder(CKaisenOrderRecorder* recorder) {
  CKaisenOrderRecorder* previous = recorder_;
  recorder_ = recorder;
  return previous;
}

void CKaisenCommandQueue::Post(const KaisenCommand& command, std::uint32_t side, bool immediate) {
  // Recorded before the command runs or is queued, so an order is kept with its tick even if no
  // node is left for it. The depth is a count, so Begin/End pairs may nest.
  if (recorder_ != nullptr && playerOrderDepth_ > 0)
    recorder_->Record({Now(), side, immediate, command});
  if (immediate) {
    RunNow(command);
    return;
  }
  // Behind every command already due (searched from the tail, where the due ones end),
  // at the end when none is.
  const std::int32_t now = Now();
  // The place depends on the times of the commands already listed, not on the new one's time. At
  // tick 50 with listed times 0, 50 and 60, the walk skips 60, stops at 50 and the new command
  // goes between them.
  CommandList::Node* after = commands_.Tail(side);
  while (after != nullptr && after->payload.time > now) after = after->prev;
  const CommandList::Node* queued = after != nullptr ? commands_.InsertAfter(side, after, command)
                                                     : commands_.Append(side, command);
  // Both ways of inserting yield null when no node is free; the caller is not told, only the count
  // shows it.
  if (queued == nullptr) ++dropped_;
}

// Ignores command.time. A command whose unit is not found, or whose kind has no handler, is passed
// over silently.
void CKaisenCommandQueue::RunNow(const KaisenCommand& command) {
  CKaisenButai* unit = QueueCommandUnitOf(command);
  const KaisenCommandHandler handler = KaisenCommandHandlerOf(command.kind);
  if (unit != nullptr && handler != nullptr) handler(*unit, command);
}

// The tick is read once, so one dispatch uses one limit for both sides. What a side 0 handler
// queues for side 1 still runs in this call; what a side 1 handler queues for side 0 waits for the
// next.
void CKaisenCommandQueue::Dispatch() {
  const std::int32_t now = Now();
  for (std::uint32_t side = 0; side < kSides; ++side) {
    CommandList::Node* node = commands_.Head(side);
    // Stops at the first command that is not yet due. A restore command's time of 0 makes it due
    // at once.
    while (node != nullptr && node->payload.time <= now) {
      // The handler works on a copy, so it holds no reference into a list node that is about to be
      // unlinked.
      const KaisenCommand command = node->payload;
      // The node stays linked while its handler runs, which keeps the place that new commands line
      // up behind: with A and B listed, a C posted by A gives A, B, C, and all three run. For the
      // same reason a handler must not call Dispatch, which would start again at the running
      // command. A handler that requeues its own kind for this side every time would keep the loop
      // going without end.
      RunNow(command);
      // Read after the handler: what it posted for this side sits behind this node.
      CommandList::Node* next = node->next;
      commands_.Unlink(node, side);
      node = next;
    }
  }
}

// argA and argB stay 255 and both values 0, so each poster fills in only the fields its kind uses.
KaisenCommand CKaisenCommandQueue::CommandFor(const CKaisenButai& unit,
                                              KaisenCommandKind kind) const {
  KaisenCommand command;
  command.time = Now();
  command.unit = QueueSmallArg(unit.index);
  command.kind = static_cast<std::uint8_t>(kind);
  return command;
}

// The unit is merely something for the handler to be called with: the live list's head is taken
// whatever its side. Posters for which the side matters therefore send it in argB.
KaisenCommand CKaisenCommandQueue::SideCommand(KaisenCommandKind kind) const {
  KaisenCommand command;
  command.time = Now();
  command.unit = QueueFirstLiveUnitIndex();
  command.kind = static_cast<std::uint8_t>(kind);
  return command;
}

void CKaisenCommandQueue::PostForUnit(const KaisenCommand& command, const CKaisenButai& unit,
                                      bool immediate) {
  Post(command, static_cast<std::uint32_t>(unit.side), immediate);
}

// A command has no room for a whole record, so its index travels in argA. True means the command
// was posted, not that a unit appeared.
bool CKaisenCommandQueue::PostSpawnFromRecord(const CKaisenButai& unit,
                                              const KaisenSpawnRecord& record) {
  if (spawnRecords_ == nullptr || spawnUsed_ >= spawnCapacity_) return false;
  // The count goes up before the handler runs, so a nested spawn gets another record. With 2 in
  // use, the outer spawn takes record 2 and the nested one record 3; the nested one sets the count
  // back to 3, then the outer one to 2.
  const std::int32_t at = spawnUsed_++;
  spawnRecords_[at] = record;
  KaisenCommand command = CommandFor(unit, KaisenCommandKind::kSpawn);
  command.argA = QueueSmallArg(at);
  // Has to be immediate: a queued spawn would read its record after it had been given back.
  PostForUnit(command, unit, true);
  // The spawn ran at once: the record is free again. Spawns nested in it took the records
  // above it and have given them back already.
  spawnUsed_ = at;
  return true;
}

// The command waits in the list, so its snapshot must stay put until the handler reads it. Slots
// are not given back one at a time; the count returns to 0 in Release, which allows 18 restores
// per battle.
bool CKaisenCommandQueue::PostRestoreUnit(std::int32_t unitIndex, const KaisenUnitSnapshot& state) {
  if (snapshots_ == nullptr || stateUsed_ >= stateCapacity_) return false;
  const std::int32_t at = stateUsed_++;
  snapshots_[at] = state;
  KaisenCommand command;
  command.time = 0;
  command.unit = QueueSmallArg(unitIndex);
  command.kind = static_cast<std::uint8_t>(KaisenCommandKind::kRestoreUnit);
  command.argA = QueueSmallArg(at);
  // Using list 0 for every restore keeps them in posting order and ahead of whatever waits for
  // side 1.
  Post(command, 0, false);
  return true;
}

void CKaisenCommandQueue::PostWithdraw(const CKaisenButai& unit) {
  PostForUnit(CommandFor(unit, KaisenCommandKind::kWithdraw), unit, true);
}

// The target kind has three layouts: a unit in argA, a castle object in argB, or a point in valueA
// and valueB. Fields of the other layouts keep their defaults.
void CKaisenCommandQueue::PostTargetUnit(const CKaisenButai& unit, const CKaisenButai& target,
                                         bool immediate) {
  KaisenCommand command = CommandFor(unit, KaisenCommandKind::kSetTarget);
  command.argA = QueueSmallArg(target.index);
  PostForUnit(command, unit, immediate);
}

void CKaisenCommandQueue::PostTargetObject(const CKaisenButai& unit, std::int32_t castleCoreId,
                                           bool immediate) {
  KaisenCommand command = CommandFor(unit, KaisenCommandKind::kSetTarget);
  command.argB = QueueSmallArg(castleCoreId);
  PostForUnit(command, unit, immediate);
}

// Both small arguments stay 255, the mark of none, which sets a point apart from a unit or an
// object.
void CKaisenCommandQueue::PostTargetPoint(const CKaisenButai& unit, std::int32_t x, std::int32_t y,
                                          bool immediate) {
  KaisenCommand command = CommandFor(unit, KaisenCommandKind::kSetTarget);
  command.valueA = x;
  command.valueB = y;
  PostForUnit(command, unit, immediate);
}

// Waypoints use the same three layouts as targets, under their own kind.
void CKaisenCommandQueue::PostAddWaypointUnit(const CKaisenButai& unit, const CKaisenButai& target,
                                              bool immediate) {
  KaisenCommand command = CommandFor(unit, KaisenCommandKind::kAddWaypoint);
  command.argA = QueueSmallArg(target.index);
  PostForUnit(command, unit, immediate);
}

void CKaisenCommandQueue::PostAddWaypointObject(const CKaisenButai& unit, std::int32_t castleCoreId,
                                                bool immediate) {
  KaisenCommand command = CommandFor(unit, KaisenCommandKind::kAddWaypoint);
  command.argB = QueueSmallArg(castleCoreId);
  PostForUnit(command, unit, immediate);
}

void CKaisenCommandQueue::PostAddWaypointPoint(const CKaisenButai& unit, std::int32_t x,
                                               std::int32_t y, bool immediate) {
  KaisenCommand command = CommandFor(unit, KaisenCommandKind::kAddWaypoint);
  command.valueA = x;
  command.valueB = y;
  PostForUnit(command, unit, immediate);
}

void CKaisenCommandQueue::PostStop(const CKaisenButai& unit, bool immediate) {
  PostForUnit(CommandFor(unit, KaisenCommandKind::kStop), unit, immediate);
}

void CKaisenCommandQueue::PostSetForcedDirection(const CKaisenButai& unit, std::int32_t x,
                                                 std::int32_t y, bool immediate) {
  KaisenCommand command = CommandFor(unit, KaisenCommandKind::kSetForcedDirection);
  command.valueA = x;
  command.valueB = y;
  PostForUnit(command, unit, immediate);
}

void CKaisenCommandQueue::PostTactic68(const CKaisenButai& unit, bool immediate) {
  KaisenCommand command = CommandFor(unit, KaisenCommandKind::kTactic68);
  // The same field in which PostUseTactic sends its tacticId.
  command.argA = 68;
  PostForUnit(command, unit, immediate);
}

void CKaisenCommandQueue::PostTactic69(const CKaisenButai& unit, bool immediate) {
  KaisenCommand command = CommandFor(unit, KaisenCommandKind::kTactic69);
  command.argA = 69;
  PostForUnit(command, unit, immediate);
}

void CKaisenCommandQueue::PostUseTactic(const CKaisenButai& unit, std::int32_t tacticId,
                                        std::int32_t slot, bool immediate) {
  KaisenCommand command = CommandFor(unit, KaisenCommandKind::kUseTactic);
  command.argA = QueueSmallArg(tacticId);
  command.argB = QueueSmallArg(slot);
  PostForUnit(command, unit, immediate);
}

void CKaisenCommandQueue::PostRout(const CKaisenButai& unit, bool immediate) {
  PostForUnit(CommandFor(unit, KaisenCommandKind::kRout), unit, immediate);
}

void CKaisenCommandQueue::PostRemoveSubUnit(const CKaisenButai& unit, const CKaisenSubUnit* subUnit,
                                            bool immediate) {
  // Resolved at posting time: the command names a slot, not the sub-unit itself. A result of
  // kOfficerSlots or more counts as not found.
  const std::int32_t slot = unit.SlotOfBlock(subUnit);
  if (slot >= kOfficerSlots) return;
  KaisenCommand command = CommandFor(unit, KaisenCommandKind::kRemoveSubUnit);
  command.argA = QueueSmallArg(slot);
  PostForUnit(command, unit, immediate);
}

// Travels in the list of the giving unit's side, whichever side toUnit is on.
void CKaisenCommandQueue::PostTransferSubUnit(const CKaisenButai& unit,
                                              const CKaisenSubUnit* subUnit,
                                              const CKaisenButai* toUnit, bool immediate) {
  if (toUnit == nullptr) return;
  const std::int32_t slot = unit.SlotOfBlock(subUnit);
  if (slot >= kOfficerSlots) return;
  KaisenCommand command = CommandFor(unit, KaisenCommandKind::kTransferSubUnit);
  command.argA = QueueSmallArg(slot);
  command.argB = QueueSmallArg(toUnit->index);
  PostForUnit(command, unit, immediate);
}

void CKaisenCommandQueue::PostChangeTroops(const CKaisenButai& unit, std::int32_t delta,
                                           bool immediate) {
  KaisenCommand command = CommandFor(unit, KaisenCommandKind::kChangeTroops);
  // A signed 32-bit field, so a loss can travel as a negative number; a byte argument could not
  // hold it.
  command.valueA = delta;
  PostForUnit(command, unit, immediate);
}

void CKaisenCommandQueue::PostSwitchSide(const CKaisenButai& unit, bool immediate) {
  PostForUnit(CommandFor(unit, KaisenCommandKind::kSwitchSide), unit, immediate);
}

void CKaisenCommandQueue::PostSwitchSideOf(const CBushou* officer, bool immediate) {
  // The officer is looked up when posting, so a queued switch stays with the unit found here.
  const CKaisenButai* unit = GetUnitManager().FindUnitByBushou(officer);
  if (unit != nullptr) PostSwitchSide(*unit, immediate);
}

// side serves both as the list index and as argB, so it must be 0 or 1.
void CKaisenCommandQueue::PostSideRout(std::int32_t side, bool setMarker, bool immediate) {
  KaisenCommand command = SideCommand(KaisenCommandKind::kSideRout);
  command.argA = setMarker ? 1 : 0;
  command.argB = QueueSmallArg(side);
  Post(command, static_cast<std::uint32_t>(side), immediate);
}

void CKaisenCommandQueue::PostSetOffField(const CKaisenButai& unit, bool on, bool immediate) {
  KaisenCommand command = CommandFor(unit, KaisenCommandKind::kSetOffField);
  command.argA = on ? 1 : 0;
  PostForUnit(command, unit, immediate);
}

void CKaisenCommandQueue::PostSetGauge(std::int32_t side, std::int32_t value, bool immediate) {
  KaisenCommand command = SideCommand(KaisenCommandKind::kSetGauge);
  command.argB = QueueSmallArg(side);
  command.valueA = value;
  Post(command, static_cast<std::uint32_t>(side), immediate);
}

void CKaisenCommandQueue::PostSetAiExcluded(const CKaisenButai& unit, bool on, bool immediate) {
  KaisenCommand command = CommandFor(unit, KaisenCommandKind::kSetAiExcluded);
  command.argA = on ? 1 : 0;
  PostForUnit(command, unit, immediate);
}

void CKaisenCommandQueue::PostSetFlag27(const CKaisenButai& unit, bool on, bool immediate) {
  KaisenCommand command = CommandFor(unit, KaisenCommandKind::kSetFlag27);
  command.argA = on ? 1 : 0;
  PostForUnit(command, unit, immediate);
}

void CKaisenCommandQueue::PostSetObjectStrength(std::int32_t objectNumber, std::int16_t strength,
                                                bool immediate) {
  KaisenCommand command = SideCommand(KaisenCommandKind::kSetObjectStrength);
  command.valueA = objectNumber;
  // Widened before multiplying: 250 becomes 25000, and even 32767 gives 3276700, which fits. The
  // 16-bit type could not hold either product.
  command.valueB = std::int32_t(strength) * 100;
  // No side is passed for an object, so these commands go to list 0.
  Post(command, 0, immediate);
}

void CKaisenCommandQueue::PostSetPanic(const CKaisenButai& unit, std::int32_t panicTime,
                                       bool immediate) {
  KaisenCommand command = CommandFor(unit, KaisenCommandKind::kSetPanic);
  // A byte argument would cut a time of 300 down to 44.
  command.valueA = panicTime;
  PostForUnit(command, unit, immediate);
}

void CKaisenCommandQueue::PostSetHoldMode(const CKaisenButai& unit, std::int32_t mode,
                                          bool immediate) {
  KaisenCommand command = CommandFor(unit, KaisenCommandKind::kSetHoldMode);
  command.argA = QueueSmallArg(mode);
  PostForUnit(command, unit, immediate);
}

// Built on the first call and destroyed at program exit, where the destructor calls Release.
// Release must therefore have run before the battle allocator goes away.
CKaisenCommandQueue& GetKaisenCommandQueue() {
  static CKaisenCommandQueue queue;
  return queue;
}
