// The action objects an army unit carries: the nested actions that decide what the unit
// does from one game step to the next (plan, march, engage, assault, hold, wait).
//
// CUnitAction is the abstract action holder with its 32-bit value; CUnitTargetAction an
// action with a target; CButaiAction one entry of a unit's stack (kind 1..9, 0 = empty;
// target; 16-bit counter); CUnitActionBank the fixed bank of eight entries whose value is
// the top index, and CButaiActionStack the unit's stack over it: entry 0 is the base entry
// that is never popped. What each kind does per step belongs to the action handlers.
#pragma once

#include "game/world/entity_ref.h"

#include <array>
#include <cstdint>

class CArchive;

// Archive versions the action entries read differently.
enum class ButaiRecordVersion : std::int32_t {
  // Before this version kinds, counters and the unit's small fields were int32 each.
  NarrowFields = 10,
};

class CUnitAction {
 public:
  CUnitAction() = default;
  virtual ~CUnitAction() = default;
  CUnitAction(const CUnitAction&) = delete;
  CUnitAction& operator=(const CUnitAction&) = delete;

  std::int32_t GetValue() const { return value_; }

 protected:
  std::int32_t value_ = 0;
};

class CUnitTargetAction {
 public:
  CUnitTargetAction() = default;
  virtual ~CUnitTargetAction() = default;
  CUnitTargetAction(const CUnitTargetAction&) = delete;
  CUnitTargetAction& operator=(const CUnitTargetAction&) = delete;

  CEntityRef& Target() { return target_; }
  const CEntityRef& Target() const { return target_; }

 protected:
  CEntityRef target_;
};

class CButaiAction final : public CUnitTargetAction {
 public:
  std::uint8_t GetKind() const { return kind_; }
  std::uint16_t GetCounter() const { return counter_; }
  void SetCounter(std::uint16_t counter) { counter_ = counter; }
  void Set(std::uint8_t kind, const CEntityRef& target, std::uint16_t counter);
  // Kind 0, no target, counter 0.
  void Clear();
  // Forgets a target base or unit that is no longer on the map.
  void DropStaleTarget();
  // Before version 10: kind as int32, target, counter as int32; from 10: target, counter
  // (2 bytes), kind (1 byte). True when the archive has counted no error.
  bool Serialize(CArchive& archive);

 private:
  std::uint16_t counter_ = 0;
  std::uint8_t kind_ = 0;
};

class CUnitActionBank : public CUnitAction {
 public:
  static constexpr std::int32_t kCapacity = 8;

  virtual std::int32_t Capacity() const { return kCapacity; }
  // Entry i; null outside 0..7.
  virtual CButaiAction* At(std::int32_t i);
  virtual const CButaiAction* At(std::int32_t i) const;
  CButaiAction* EntryAt(std::int32_t i) { return At(i); }

 protected:
  std::array<CButaiAction, kCapacity> entries_;
};

class CButaiActionStack final : public CUnitActionBank {
 public:
  static constexpr std::uint8_t kIdle = 0;

  std::int32_t GetTopIndex() const { return value_; }
  CButaiAction& Top() { return entries_[static_cast<std::size_t>(value_)]; }
  const CButaiAction& Top() const { return entries_[static_cast<std::size_t>(value_)]; }
  // The new top entry takes kind, target and counter; false (nothing changes) when the
  // stack is full.
  bool Push(std::uint8_t kind, const CEntityRef& target, std::uint16_t counter);
  // Clears the top entry and lowers the top index; the base entry is never popped.
  void Pop();
  // Pops down to the base entry and clears its counter.
  void Reset();
  // Every entry cleared, the base entry idle, top index 0 (the state of a free unit).
  void Clear();
  // An entry from the base up to the top has the kind.
  bool HasKind(std::uint8_t kind) const;
  // The top index (int32), then the 8 entries. A top index outside 0..7 read from a file
  // is an archive error and loads as 0. True when the archive has counted no error.
  bool Serialize(CArchive& archive);
};

// Transfers the stack in the archive's direction and gives the archive back.
CArchive& operator<<(CArchive& archive, CButaiActionStack& stack);
