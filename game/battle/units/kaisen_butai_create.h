// Bringing a battle unit into play: the spawn record a participant is turned into, the
// process-wide soldier-figure budget that battle set-up fills, and the split of a unit's
// troops into soldier figures. The unit's own creation steps (Spawn, ApplySavedState,
// SpawnFromState, ComputeBaseStats) are members of CKaisenButai, in kaisen_butai_create.cpp.
#pragma once

#include "game/battle/kaisen_resume_store.h"

#include <array>
#include <cstdint>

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
