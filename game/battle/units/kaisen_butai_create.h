// Bringing a battle unit into play: the spawn record a participant is turned into (from an
// entry of a battle setup record or from a world army object), the process-wide
// soldier-figure budget that battle set-up fills, the split of a unit's troops into soldier
// figures, and the looks the figures take from their troops. The unit's own creation steps
// (Spawn, ApplySavedState, SpawnFromState, ComputeBaseStats, the Post* spawns) are members
// of CKaisenButai, in kaisen_butai_create.cpp.
#pragma once

#include "game/battle/kaisen_resume_store.h"

#include <array>
#include <cstdint>

class CBushou;
class CKaisen;
class CMapObject;
class CSeiryoku;

// The record a unit is spawned from (also the head of its saved snapshot).
struct KaisenSpawnRecord {
  std::array<std::int16_t, 3> officerIds = {-1, -1, -1};  // leader first, -1 = none
  std::uint8_t stance = 0;
  std::int32_t troops = 0;  // raised to at least 10,000 at spawn
  KaisenPoint position;     // 1/1024 cell
  KaisenPoint direction;    // length 32768
  std::uint8_t side = 0;
  std::uint8_t flagA = 0;
  std::uint8_t flagB = 0;
  std::uint8_t classByte = 0;
  std::array<std::uint8_t, 3> colour = {0, 0, 0};  // each read as value / 128
  std::uint8_t colourClass = 0;                    // 0 player, 1 allied, 2 hostile
  std::int16_t panicTime = 0;
};

// The spawn record at the head of a snapshot.
KaisenSpawnRecord SpawnRecordOf(const KaisenUnitSnapshot& state);

// The soldier-figure budget of the running battle. Until set-up applies one, units split
// their troops with the engagement defaults.
struct KaisenFigureBudget {
  static constexpr std::int32_t kUnits = 18;
  std::int32_t unitsPerSide = 6;
  std::int32_t soldiersFactor = 20;
  std::int32_t maxFigures = 144;
  bool applied = false;
  std::array<std::int32_t, kUnits> figures{};
  std::array<std::int32_t, kUnits> firstFigure{};
  std::array<std::int32_t, kUnits> soldiersPerFigure{};
};

KaisenFigureBudget& GetFigureBudget();
// Back to the engagement defaults (no budget applied).
void ResetFigureBudget();

struct KaisenFigureSplit {
  std::int32_t figures = 0;
  std::int32_t soldiersPerFigure = 1;
  friend bool operator==(const KaisenFigureSplit&, const KaisenFigureSplit&) = default;
};

// Troops split into figures of up to 100 x soldiersFactor soldiers (fewer for small
// troops), at most maxFigures of them but at least min(troops / 100, 50).
KaisenFigureSplit FigureSplit(std::int32_t troops, std::int32_t soldiersFactor,
                              std::int32_t maxFigures);

// One participant entry of a battle setup record (88 bytes of int32 in the record; troops
// are already multiplied by 100 by the loader). A word "set" is one that is not 0.
struct KaisenSetupEntry {
  std::array<std::int32_t, 3> officerIds = {-1, -1, -1};  // the entry is unused without the first
  std::int32_t stance = 0;
  std::int32_t troops = 0;
  std::int32_t flagA = 0;
  std::int32_t flagB = 0;
  std::int32_t x = 0;  // grid cells (the low byte counts)
  std::int32_t y = 0;
  std::int32_t direction = 0;     // twelfths of a turn, 0 facing -y, 3 facing +x
  std::int32_t classWord = 0;     // set: its low byte is the class byte
  std::int32_t clanId = -1;       // the clan of an officer without one
  std::int32_t colourClass = -1;  // -1: 0 for side 0, 2 for side 1
  std::int32_t keepIds = 0;
  std::int32_t useArmyTroops = 0;
  std::int32_t keepArmyFlags = 0;
  std::int32_t useLocationTroops = 0;
  std::int32_t presentOnly = 0;  // only officers serving or standing in a unit count
  std::int32_t allegianceTest = 0;
  std::int32_t state = 0;          // not 0: held back at the start
  std::int32_t contextValue = -1;  // the side the army object must hold in the engagement
  std::int32_t reserved = 0;
};

// What an entry builds: the spawn record, and the army object and clan the unit stands for.
struct KaisenEntrySpawn {
  KaisenSpawnRecord record;
  CMapObject* armyObject = nullptr;
  CSeiryoku* clan = nullptr;
};

// Whether building an entry's record may change the world: a unit posted from an entry takes
// the soldiers its location hands over; a dry run (the figure budget's sizing) reads the
// same record and leaves the location's soldiers alone.
enum class KaisenSpawnBuild : std::uint8_t { kHandOver, kDryRun };

// The entry's spawn record; false (nothing usable) when no officer of the entry can lead or
// the army object does not stand in the engagement `context` (null: no test) on the side the
// entry names.
bool BuildSpawnFromEntry(KaisenEntrySpawn& out, const KaisenSetupEntry& entry,
                         const CKaisen* context, std::int32_t side,
                         KaisenSpawnBuild build = KaisenSpawnBuild::kHandOver);
// The spawn record of a world army object at a pose; a zeroed record (officer ids -1) when
// the object is not an active army object.
KaisenSpawnRecord BuildSpawnFromArmyObject(const CMapObject* armyObject, KaisenPoint position,
                                           KaisenPoint direction, std::int32_t side);
// The direction of an entry's twelfths of a turn, 32768 long.
KaisenPoint SetupEntryDirection(std::int32_t twelfths);

// Whether the clan counts the map object as an enemy: false for an invalid clan, an inactive
// object or the clan's own; a tribe without a clan counts as its first relation of 50 or
// more (none: false).
bool IsHostileToObject(const CSeiryoku* clan, const CMapObject* object);

// The class byte of a unit of the clan's troops: the army object's arm (1 cavalry, 2 guns,
// 0 foot; -1 for none, an entry's unit) for a clan, 3 (levies) without one.
std::uint8_t KaisenTroopClass(const CSeiryoku* clan, std::int32_t armValue);
// The arm of an army object: 1 cavalry, 2 guns, 0 foot; -1 for an object that is no army unit.
std::int32_t KaisenArmyArm(const CMapObject* armyObject);
// The weapon look of a figure: the officer looks 47 and 48 for an officer's marked figure,
// else the ordinary looks 43..46 by the class byte (figures of a look outside 43..46 are
// drawn untinted).
std::uint8_t KaisenFigureLook(std::uint8_t modelClass, const CBushou* officer, bool officerMark,
                              std::uint8_t lookByte, std::uint8_t classByte);
