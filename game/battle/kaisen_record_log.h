// The battle record log: who fought a field battle on which side, the troops each unit
// started with and the losses it inflicted, which units were defeated (and by whom) or left
// the field, and a short list of notes that the strategy map leaves for the battle scene
// (retreats into a base, stratagem timers, deaths of fighting officers). It lives on the map
// heap as long as the strategy map, because the world appends notes outside battles too;
// the units fill it during a battle and the battle scene reads and clears it at the end.
#pragma once

#include "engine/core/memory_allocator.h"
#include "game/core/bucketed_node_pool.h"
#include "game/world/rules/people/life_steps.h"

#include <array>
#include <cstdint>
#include <list>

class CBushou;
class CKaisenButai;
class CMapObject;
class CWorldRecord;

inline constexpr std::uint32_t kKaisenRecordEvents = 180;
inline constexpr std::uint32_t kKaisenRecordNotes = 18;
inline constexpr std::uint32_t kKaisenRecordEntries = 36;

using KaisenOfficerTriple = std::array<CBushou*, 3>;

enum class KaisenEventKind : std::int32_t { kDefeated = 1, kLeftField = 2 };

// A unit defeated (by the other unit, none when it fell on its own) or gone from the field.
struct KaisenRecordEvent {
  KaisenEventKind kind;
  KaisenOfficerTriple unit;
  KaisenOfficerTriple other;
};

enum class KaisenNoteKind : std::int32_t {
  kRetreat = 1,         // the officer's unit withdraws into the nearest base of `other` (a clan)
  kStratagemTimer = 2,  // the officer's running stratagem gets its term
  kDeath = 3,           // the officer dies once the battle is over
};

struct KaisenRecordNote {
  KaisenNoteKind kind;
  CBushou* officer;
  CWorldRecord* other;
};

// One fighting unit, found again by its officers: a unit led again by a logged officer
// keeps counting into the same entry.
struct KaisenRecordEntry {
  KaisenOfficerTriple officers;
  std::int32_t side;
  std::int32_t initialTroops;
  std::int32_t inflictedLosses;
};

class CKaisenRecordLog final : public IFieldBattleDeaths {
 public:
  using EntryList = CNodeListPool<KaisenRecordEntry>;

  CKaisenRecordLog() = default;
  CKaisenRecordLog(const CKaisenRecordLog&) = delete;
  CKaisenRecordLog& operator=(const CKaisenRecordLog&) = delete;
  ~CKaisenRecordLog() { Release(); }

  // Takes the events, the notes and the entries in that order; false at the first that the
  // allocator cannot give (what was taken stays until Release).
  bool Init(obgl::IMemoryAllocator* allocator);
  // Gives the three stores back (entries, notes, events); the log is empty and holds none.
  void Release();

  // The unit's entry: null when the unit is not active or every entry is taken; the first
  // entry holding one of its officers; else a new one with its officers, side and troops.
  KaisenRecordEntry* RegisterUnit(const CKaisenButai& unit);
  // The unit was defeated by the attacker (null when by none); dropped when the events are
  // full.
  void RecordDefeat(const CKaisenButai& unit, const CKaisenButai* attacker);
  void RecordDeparture(const CKaisenButai& unit);
  // Appends a note; false (and nothing kept) when the notes are full.
  bool AddNote(KaisenNoteKind kind, CBushou* officer, CWorldRecord* other);

  // The officers of the entries of `side` (2 for both), each once: with leadersOnly each
  // entry's first officer, else its valid officers, appended to the caller's list.
  void CollectOfficers(std::list<CBushou*>& list, bool leadersOnly, std::int32_t side) const;
  // The active army units of the entries' first officers, each once.
  void CollectArmyUnits(std::list<CMapObject*>& list, std::int32_t side) const;

  void ClearEntries() { entries_.Clear(); }
  void ClearEvents() { events_.count = 0; }
  void ClearNotes() { notes_.count = 0; }

  const EntryList& Entries() const { return entries_; }
  std::uint32_t EventCount() const { return events_.count; }
  std::uint32_t EventCapacity() const { return events_.capacity; }
  const KaisenRecordEvent& Event(std::uint32_t i) const { return events_.items[i]; }
  std::uint32_t NoteCount() const { return notes_.count; }
  std::uint32_t NoteCapacity() const { return notes_.capacity; }
  const KaisenRecordNote& Note(std::uint32_t i) const { return notes_.items[i]; }

  // ---- the month-start turn's view of the battle
  // The officer's army unit, or a unit he leads, fights in the running battle.
  bool IsFighting(const CBushou* officer) override;
  // A death note for the battle scene to carry out; false when the notes are full.
  bool QueueDeath(CBushou* officer) override;

 private:
  // A fixed store taken from the map heap whole.
  template <class T>
  struct FixedStore {
    T* items = nullptr;
    std::uint32_t capacity = 0;
    std::uint32_t count = 0;
    obgl::IMemoryAllocator* allocator = nullptr;

    bool Init(std::uint32_t size, obgl::IMemoryAllocator* from);
    void Release();
    T* Append();
  };

  void AppendEvent(KaisenEventKind kind, const CKaisenButai& unit, const CKaisenButai* other);

  FixedStore<KaisenRecordEvent> events_;
  FixedStore<KaisenRecordNote> notes_;
  EntryList entries_;
};

CKaisenRecordLog& GetRecordLog();
