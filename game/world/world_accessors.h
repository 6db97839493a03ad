// The thin layer through which the rules reach the world's records by id: one accessor per
// record table that turns an id into a record (null for -1, an id beyond the table, or no
// world), validity-checked forms, a few small transfers and helpers.
#pragma once

#include "game/world/map/map_object.h"
#include "game/world/record_table.h"
#include "game/world/world_record.h"

#include <cstdint>

class CArchive;
class CGameState;
class CKukaku;
class CMapCell;

CBushou* GetBushou(std::int32_t id);
CKyoten* GetKyoten(std::int32_t id);
CSeiryoku* GetSeiryoku(std::int32_t id);
// Null unless the clan is valid.
CSeiryoku* GetValidSeiryoku(std::int32_t id);
CShisetsu* GetShisetsu(std::int32_t id);
CSeisaku* GetSeisaku(std::int32_t id);
CSenpou* GetSenpou(std::int32_t id);
CSenpouGroup* GetSenpouGroup(std::int32_t id);
CSenpouKouka* GetSenpouKouka(std::int32_t id);
CTokusei* GetTokusei(std::int32_t id);
CQuest* GetQuest(std::int32_t id);
CKokujin* GetKokujin(std::int32_t id);
// Null unless the province is valid.
CKuni* GetValidKuni(std::int32_t id);
// Null unless the coalition is valid.
CRengou* GetValidRengou(std::int32_t id);
// The world's game state; null without a world.
CGameState* GetGameState();
// The clan of the game state's player corps; null without a world or a player corps.
CSeiryoku* GetPlayerSeiryoku();
// The map-cell record of an id. The world keeps no table of them, so always null.
CMapCell* GetMapCell(std::int32_t id);

// Null-safe district test: false for null without asking, else the district's validity.
bool TestKukaku(const CKukaku* kukaku);

// Null-safe: the record's signed category byte equals the value (traits, renovation
// designs); false for null.
template <class Record>
requires requires(const Record& r) { r.category; }
bool HasCategory(const Record* record, std::int32_t value) {
  return record != nullptr && record->category == value;
}

// The capacity level of a district in an attribute (category 0..2), and the threshold of
// the next level: (level + 1) x NAISEI_H07_SHISETSU_IKICHI. Level 0 for a null district.
std::int32_t GetKukakuLevel(const CKukaku* kukaku, std::int32_t attribute);
std::int32_t GetKukakuThreshold(const CKukaku* kukaku, std::int32_t attribute);

// One archive transfer each; true when the archive has counted no error.
bool TransferU8(CArchive& archive, std::uint8_t& value);
bool TransferU16(CArchive& archive, std::uint16_t& value);
bool TransferU32(CArchive& archive, std::uint32_t& value);

// Cells covered by a map object of width (or height) w centred at c.
struct FootprintRange {
  std::int32_t first;
  std::int32_t last;
};
constexpr FootprintRange GetFootprintRange(std::int32_t centre, std::int32_t width) {
  const std::int32_t first = centre - (width - 1) / 2;
  return {first, first + width - 1};
}

// Classes of the game state's start type: 1, 2, 4, 5 and 6; and 2 and 5.
constexpr bool IsGameModeKind1(std::int32_t mode) {
  return mode == 1 || mode == 2 || mode == 4 || mode == 5 || mode == 6;
}
constexpr bool IsGameModeKind2(std::int32_t mode) { return mode == 2 || mode == 5; }
