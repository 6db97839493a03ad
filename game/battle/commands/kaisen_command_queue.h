// The battle command queue: every order to a field-battle unit, whoever gives it (the
// player, scripts, world events, the manager's bookkeeping, the units' own reactions, the
// battle AI), travels as a KaisenCommand through this one queue. A command runs at once or
// waits in its side's list until the next full update's Dispatch, side 0's before side 1's,
// each side in posting order. The 24 kinds are carried out by the handler table of
// kaisen_command_handlers.h.
#pragma once

#include "engine/core/memory_allocator.h"
#include "game/battle/kaisen_resume_store.h"
#include "game/battle/units/kaisen_butai_create.h"
#include "game/core/bucketed_node_pool.h"

#include <cstdint>

class CBushou;
class CKaisenButai;
class CKaisenOrderRecorder;
class CKaisenSubUnit;

enum class KaisenCommandKind : std::uint8_t {
  kNone = 0,
  kSpawn = 1,
  kRestoreUnit = 2,
  kWithdraw = 3,
  kSetTarget = 4,
  kAddWaypoint = 5,
  kStop = 6,
  kSetForcedDirection = 7,
  kTactic68 = 8,
  kTactic69 = 9,
  kUseTactic = 10,
  kRout = 11,
  kRemoveSubUnit = 12,
  kTransferSubUnit = 13,
  kChangeTroops = 14,
  kSwitchSide = 15,
  kSideRout = 16,
  kSetOffField = 17,
  kSetGauge = 18,
  kSetAiExcluded = 19,
  kSetFlag27 = 20,
  kSetObjectStrength = 21,
  kSetPanic = 22,
  kSetHoldMode = 23,
};

// Kinds at or beyond this are never carried out.
inline constexpr std::uint8_t kKaisenCommandKinds = 24;
// The unit index and small argument of none.
inline constexpr std::uint8_t kKaisenNoArg = 255;

struct KaisenCommand {
  std::int32_t time = 0;  // the tick it was posted on; restore commands carry 0
  std::uint8_t unit = kKaisenNoArg;
  std::uint8_t kind = 0;
  std::uint8_t argA = kKaisenNoArg;
  std::uint8_t argB = kKaisenNoArg;
  std::int32_t valueA = 0;
  std::int32_t valueB = 0;
  friend bool operator==(const KaisenCommand&, const KaisenCommand&) = default;
};

class CKaisenCommandQueue {
 public:
  static constexpr std::uint32_t kCommandNodes = 128;
  static constexpr std::uint32_t kSides = 2;
  static constexpr std::int32_t kSpawnRecords = 64;
  static constexpr std::int32_t kSnapshots = 18;

  using CommandList = CBucketedNodePool<KaisenCommand>;

  CKaisenCommandQueue() = default;
  CKaisenCommandQueue(const CKaisenCommandQueue&) = delete;
  CKaisenCommandQueue& operator=(const CKaisenCommandQueue&) = delete;
  virtual ~CKaisenCommandQueue() { Release(); }

  // At battle start (the unit manager's Init): the command list, the spawn store and the
  // state store from the battle allocator. False at the first allocation that fails.
  bool Init(obgl::IMemoryAllocator* allocator);
  // At battle end: everything goes back and the queue is empty.
  void Release();

  // Runs the command now (immediate) or queues it in the side's list behind every command
  // already due; dropped when all 128 nodes are pending.
  void Post(const KaisenCommand& command, std::uint32_t side, bool immediate);
  // Carries the command out against the manager's unit it names (255 = unit 0).
  void RunNow(const KaisenCommand& command);
  // Runs every due command, side 0's list first; a command a handler posts for the side
  // being dispatched runs in the same dispatch.
  void Dispatch();

  // The queue's clock: the unit manager's tick count.
  std::int32_t Now() const;
  std::uint32_t Pending(std::uint32_t side) const { return commands_.Count(side); }
  // Commands dropped because every node was pending, since the battle's Init.
  std::uint32_t Dropped() const { return dropped_; }
  const CommandList& Commands() const { return commands_; }
  std::int32_t SpawnRecordsUsed() const { return spawnUsed_; }
  std::int32_t SnapshotsUsed() const { return stateUsed_; }
  // Record `index` of a store, the spare past the used ones for an index at or beyond the
  // used count.
  const KaisenSpawnRecord& SpawnRecord(std::int32_t index) const;
  const KaisenUnitSnapshot& Snapshot(std::int32_t index) const;

  // The recorder that keeps the player's orders (kaisen_order_recorder.h), none by default;
  // returns the one installed before. Posts between BeginPlayerOrders and EndPlayerOrders are
  // the player's.
  CKaisenOrderRecorder* SetRecorder(CKaisenOrderRecorder* recorder);
  void BeginPlayerOrders() { ++playerOrderDepth_; }
  void EndPlayerOrders() { --playerOrderDepth_; }

  // ---- posting (time = now, unit = the unit's index, posted for the unit's side)
  // Spawns at once; the record is given back to the store when its spawn has run. False,
  // nothing posted, while the store is full.
  bool PostSpawnFromRecord(const CKaisenButai& unit, const KaisenSpawnRecord& record);
  // Queued for side 0 with time 0; false, nothing posted, while the state store is full.
  bool PostRestoreUnit(std::int32_t unitIndex, const KaisenUnitSnapshot& state);
  void PostWithdraw(const CKaisenButai& unit);
  void PostTargetUnit(const CKaisenButai& unit, const CKaisenButai& target, bool immediate);
  void PostTargetObject(const CKaisenButai& unit, std::int32_t castleCoreId, bool immediate);
  void PostTargetPoint(const CKaisenButai& unit, std::int32_t x, std::int32_t y, bool immediate);
  void PostAddWaypointUnit(const CKaisenButai& unit, const CKaisenButai& target, bool immediate);
  void PostAddWaypointObject(const CKaisenButai& unit, std::int32_t castleCoreId, bool immediate);
  void PostAddWaypointPoint(const CKaisenButai& unit, std::int32_t x, std::int32_t y,
                            bool immediate);
  void PostStop(const CKaisenButai& unit, bool immediate);
  void PostSetForcedDirection(const CKaisenButai& unit, std::int32_t x, std::int32_t y,
                              bool immediate);
  void PostTactic68(const CKaisenButai& unit, bool immediate);
  void PostTactic69(const CKaisenButai& unit, bool immediate);
  void PostUseTactic(const CKaisenButai& unit, std::int32_t tacticId, std::int32_t slot,
                     bool immediate);
  void PostRout(const CKaisenButai& unit, bool immediate);
  // The sub-unit's officer slot travels; nothing for a sub-unit outside the unit's slots.
  void PostRemoveSubUnit(const CKaisenButai& unit, const CKaisenSubUnit* subUnit, bool immediate);
  // Nothing for a null toUnit.
  void PostTransferSubUnit(const CKaisenButai& unit, const CKaisenSubUnit* subUnit,
                           const CKaisenButai* toUnit, bool immediate);
  void PostChangeTroops(const CKaisenButai& unit, std::int32_t delta, bool immediate);
  void PostSwitchSide(const CKaisenButai& unit, bool immediate);
  // The switch for the unit whose officer slots hold the officer; nothing when none does.
  void PostSwitchSideOf(const CBushou* officer, bool immediate);
  // For that side, against the first live unit (unit 0 when none is live).
  void PostSideRout(std::int32_t side, bool setMarker, bool immediate);
  void PostSetOffField(const CKaisenButai& unit, bool on, bool immediate);
  void PostSetGauge(std::int32_t side, std::int32_t value, bool immediate);
  void PostSetAiExcluded(const CKaisenButai& unit, bool on, bool immediate);
  void PostSetFlag27(const CKaisenButai& unit, bool on, bool immediate);
  // Strength in hundreds (as a resume record keeps it); the structure gets strength x 100.
  void PostSetObjectStrength(std::int32_t objectNumber, std::int16_t strength, bool immediate);
  // The whole panic time travels (in valueA).
  void PostSetPanic(const CKaisenButai& unit, std::int32_t panicTime, bool immediate);
  // 1 or 2 sets that hold mode, anything else clears both.
  void PostSetHoldMode(const CKaisenButai& unit, std::int32_t mode, bool immediate);

 private:
  KaisenCommand CommandFor(const CKaisenButai& unit, KaisenCommandKind kind) const;
  KaisenCommand SideCommand(KaisenCommandKind kind) const;
  void PostForUnit(const KaisenCommand& command, const CKaisenButai& unit, bool immediate);

  obgl::IMemoryAllocator* allocator_ = nullptr;
  CommandList commands_;
  std::uint32_t dropped_ = 0;
  std::int32_t spawnUsed_ = 0;
  std::int32_t spawnCapacity_ = 0;
  KaisenSpawnRecord* spawnRecords_ = nullptr;
  std::int32_t stateUsed_ = 0;
  std::int32_t stateCapacity_ = 0;
  KaisenUnitSnapshot* snapshots_ = nullptr;
  CKaisenOrderRecorder* recorder_ = nullptr;
  std::int32_t playerOrderDepth_ = 0;
};

CKaisenCommandQueue& GetKaisenCommandQueue();
