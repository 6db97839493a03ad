// The battle setup record: what a prepared battle is fought from (the setup record file,
// global file 2314, holds them one after the other; a script or an engagement can fill one
// too), and its stored form.
#pragma once

#include "game/battle/units/kaisen_butai_create.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

class CKaisenTerrainGrid;

// A battle setup record as the setup record file (global file 2314) stores it: a 32-byte
// header, then 18 participant entries of 88 bytes, 0..8 for side 0 and 9..17 for side 1.
// The record file stores troops in hundreds; a loaded record holds them whole.
struct KaisenSetupRecord {
  static constexpr std::size_t kEntries = 18;
  static constexpr std::size_t kEntriesPerSide = 9;
  static constexpr std::size_t kHeaderBytes = 32;
  static constexpr std::size_t kEntryBytes = 88;
  static constexpr std::size_t kBytes = kHeaderBytes + kEntries * kEntryBytes;  // 1,616

  std::int32_t id = 0;            // 16..36: the opening layouts of placement
  std::int32_t battleType = -1;   // -1: derived from the site
  std::int32_t openingMode = -1;  // -1: the castle side's opening value
  std::int32_t secondMode = -1;   // likewise
  std::int32_t weatherArg = 0;
  std::int32_t timeArg = -1;
  std::int32_t headerWord24 = 0;
  std::int32_t castleSide = 0;
  std::array<KaisenSetupEntry, kEntries> entries{};
};

// The record stored at `bytes` (kBytes of them, little-endian int32 words) as the file keeps
// it, troops in hundreds: loading a matching record multiplies them.
KaisenSetupRecord ParseSetupRecord(const std::uint8_t* bytes);

// Reads a setup record file record by record into `record` until one whose id is `id`, and
// gives that one its troops in whole soldiers. False when no record matches (`record` then
// holds the last one read) and when the matching record's troops cannot be whole soldiers
// (beyond an int32 once multiplied: a damaged file, told in the process log).
bool ReadBattleSetupRecord(std::span<const std::uint8_t> file, std::int32_t id,
                           KaisenSetupRecord& record);

// The battlefield files of a battle type as the archives hold them (an int32 count, then the
// records; a count beyond the records present is cut to them): the cell high bits (one byte a
// cell, low five bits kept), the cell low bits of a terrain variant (one byte a cell, high
// three bits kept, then the zone graph rebuilt) onto a built terrain grid, and the structure
// links of a layout variant (20 bytes each) appended to the link pool while it has room.
void ApplyKaisenCellHighBits(CKaisenTerrainGrid& grid, std::span<const std::uint8_t> file);
void ApplyKaisenCellLowBits(CKaisenTerrainGrid& grid, std::span<const std::uint8_t> file);
void AppendKaisenStructureLinks(std::span<const std::uint8_t> file);
