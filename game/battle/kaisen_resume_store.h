// CKaisenResumeStore: the ring of battle resume records. A field battle that closes
// without a decision leaves the state of its units, the two command gauges, the strength
// of its siege structures and its place and conditions in one of sixteen records, so that
// a later battle between the same leaders can start where it stopped. The ring travels
// with the saved game: its Serialize is the last item of a save's world body.
//
// Capture stores the running battle, FindMatch hands a new battle between the same leaders
// the record to resume from, and Validate drops the records whose officers no longer face
// each other.
#pragma once

#include "game/core/int_vec.h"
#include "game/core/node_pool.h"
#include "game/world/turn/game_date.h"

#include <array>
#include <cstdint>
#include <limits>

class CArchive;
class CKaisenButaiManager;
class CMapObject;

// A battle point (1/1024 of a terrain cell) or a direction (length 32768).
struct KaisenPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const KaisenPoint&, const KaisenPoint&) = default;
};

// The point that stands for none.
inline constexpr KaisenPoint kKaisenInvalidPoint = {std::numeric_limits<std::int32_t>::min(),
                                                    std::numeric_limits<std::int32_t>::min()};

// One effect of a battle unit: the first 8 bytes of its effect node.
struct KaisenEffectEntry {
  std::uint16_t kind = 0;
  std::uint16_t elapsed = 0;
  std::uint16_t duration = 0;
  std::uint8_t level = 0;
  std::uint8_t sourceUnit = 0;
  friend bool operator==(const KaisenEffectEntry&, const KaisenEffectEntry&) = default;
};

// The saved state of one battle unit: the head of its spawn record, then its movement,
// panic and effect state.
struct KaisenUnitSnapshot {
  static constexpr std::int32_t kOfficerSlots = 3;
  static constexpr std::int32_t kMaxWaypoints = 4;
  static constexpr std::int32_t kMaxEffects = 32;
  // A waypoint without a target unit or castle core.
  static constexpr std::uint8_t kNoTarget = 255;

  // Spawn-record head.
  std::array<std::int16_t, kOfficerSlots> officerIds = {-1, -1, -1};  // leader first
  std::uint8_t stance = 0;
  std::int32_t troops = 0;
  KaisenPoint position;
  KaisenPoint direction;
  std::uint8_t side = 0;
  std::uint8_t flagA = 0;
  std::uint8_t flagB = 0;
  std::uint8_t classByte = 0;
  std::array<std::uint8_t, 3> colour = {0, 0, 0};
  std::uint8_t colourClass = 0;  // 0 player, 1 allied, 2 hostile
  std::int16_t spawnPanicTime = 0;

  std::uint8_t waypointCount = 0;  // 0..4
  std::uint8_t effectCount = 0;    // 0..32
  KaisenPoint homePoint;
  KaisenPoint spawnDirection;
  std::array<KaisenPoint, kMaxWaypoints> waypoints = {kKaisenInvalidPoint, kKaisenInvalidPoint,
                                                      kKaisenInvalidPoint, kKaisenInvalidPoint};
  std::array<std::uint8_t, kMaxWaypoints> waypointTargetUnits = {kNoTarget, kNoTarget, kNoTarget,
                                                                 kNoTarget};
  std::array<std::uint8_t, kMaxWaypoints> waypointTargetCores = {kNoTarget, kNoTarget, kNoTarget,
                                                                 kNoTarget};
  KaisenPoint desiredHeading;
  KaisenPoint forcedDirection;
  std::int16_t concealCountdown = 0;
  std::int16_t panicTime = 0;
  std::int16_t highestPanicTime = 0;
  std::uint32_t flags = 0;
  std::array<KaisenEffectEntry, kMaxEffects> effects{};
};

// One undecided battle.
struct KaisenResumeRecord {
  static constexpr std::int32_t kMaxUnits = 18;
  static constexpr std::int32_t kStructures = 64;

  std::int32_t unitCount = 0;  // 0: the record is free
  std::array<KaisenUnitSnapshot, kMaxUnits> units{};
  std::int32_t gauge0 = 0;
  std::int32_t gauge1 = 0;
  // Towers first, then fences; in hundreds of strength.
  std::array<std::int16_t, kStructures> structureStrength{};
  std::int32_t battleType = 0;
  std::int32_t openingMode = 0;
  std::int32_t secondMode = 0;
  std::int32_t pointX = 0;
  std::int32_t pointY = 0;
  CGameDate date;
  // Not saved: the new battle lies elsewhere or is of another type.
  std::int32_t moved = 0;

  bool IsFree() const { return unitCount == 0; }
};

class CKaisenResumeStore {
 public:
  static constexpr std::int32_t kRecords = 16;
  // Data versions of the saved form: up to kNoRingVersion nothing is saved; up to
  // kShortLayoutVersion four records in the short layout; up to kFourRecordsVersion four
  // records in the full layout; then all sixteen.
  static constexpr std::int32_t kNoRingVersion = 12;
  static constexpr std::int32_t kShortLayoutVersion = 19;
  static constexpr std::int32_t kFourRecordsVersion = 30;

  CKaisenResumeStore();
  ~CKaisenResumeStore() = default;
  CKaisenResumeStore(const CKaisenResumeStore&) = delete;
  CKaisenResumeStore& operator=(const CKaisenResumeStore&) = delete;

  // Empties every record (all its fields) and puts the ring position back to 0.
  void Reset();

  // Record min(i, 16): the seventeenth is a spare that out-of-range indexes reach.
  KaisenResumeRecord& Record(std::int32_t i);
  const KaisenResumeRecord& Record(std::int32_t i) const;
  std::int32_t GetNextIndex() const { return nextIndex_; }
  // The ring position that the next capture overwrites, 0..15 (others are ignored).
  void SetNextIndex(std::int32_t index);

  // Stores the manager's battle (every live unit, the gauges, the structures' strengths,
  // its conditions and today's date) in the record at the ring position and moves the
  // position on; the seventeenth capture overwrites the oldest record.
  void Capture(const CKaisenButaiManager& manager, const CGameDate& today);
  // Capture of the running battle on the world's date.
  void Capture();

  // The record a new battle of the type at the point resumes from: among the records
  // whose leaders (not -1, valid) serve in a participant of their own side's list, the
  // last of the ring. Records older than KSN_RESUME_DAY_SPAN days and every other
  // matching record are freed; the winner's `moved` is set when the battle type differs
  // (the record takes the new one) or the points lie more than four cells apart. Null
  // when none matches.
  KaisenResumeRecord* FindMatch(const GameList<CMapObject*>& side0,
                                const GameList<CMapObject*>& side1, std::int32_t battleType,
                                battle_math::IntVec point, const CGameDate& today);
  KaisenResumeRecord* FindMatch(const GameList<CMapObject*>& side0,
                                const GameList<CMapObject*>& side1, std::int32_t battleType,
                                battle_math::IntVec point);

  // Erases every officer id that no longer names an officer in an active army unit and
  // frees the records left without an anchor officer or without an officer of a clan
  // hostile to the anchor's.
  void Validate();

  // The ring in the archive's direction and the layout of its version; nothing in a typed
  // archive. A count beyond its record (units above 18, waypoints above 4, effects above 32,
  // a ring position outside 0..15) fails the transfer, and a load leaves the ring empty.
  // True when the archive has counted no error.
  bool Serialize(CArchive& archive);

 private:
  bool SerializeRecord(CArchive& archive, KaisenResumeRecord& record, bool full);
  static bool SerializeSnapshot(CArchive& archive, KaisenUnitSnapshot& unit, bool full);
  // Counts an error; a load leaves the ring empty rather than half read. False.
  bool RejectCount(CArchive& archive);

  // kRecords records and the spare.
  std::array<KaisenResumeRecord, kRecords + 1> records_{};
  std::int32_t nextIndex_ = 0;
};

// The process-wide ring, made on first use.
CKaisenResumeStore& GetResumeStore();
