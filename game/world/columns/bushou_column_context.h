// bushou_column_context: what the screen showing an officer list tells the officer columns
// (the list mode, the clan or place a command aims at, the editor's stores, the gallery's
// viewing mode and so on). A screen sets the slots it needs before it builds or refreshes the
// list and clears them when it closes; the getters and comparators only read them.
#pragma once

#include <cstdint>
#include <map>

class CBushou;
class CEditBushouStore;
class CMapObject;
class CSeiryoku;
class CWorldRecord;
class HistEditStore;

// list_mode values: 69 ('E') is the normal mode; 45 ('-') and 47 ('/') are the two
// corps-planning pages; 6, 7, 8, 9, 10, 13, 15, 16 and 17 choose the Term column's measure.
inline constexpr std::int32_t kBushouListModeNormal = 69;
inline constexpr std::int32_t kBushouListModeNewProvince = 45;
inline constexpr std::int32_t kBushouListModeOutsideControl = 47;

struct bushou_column_context {
  std::int32_t list_mode = kBushouListModeNormal;
  const CSeiryoku* target_clan = nullptr;
  const CMapObject* destination = nullptr;
  const CWorldRecord* support_source = nullptr;
  const CWorldRecord* renovation_target = nullptr;
  // The gallery: only officers unlocked in the achievement record show data.
  bool viewing_mode = false;
  // The Station column shows the lord's household wording.
  bool station_mode = false;
  const CWorldRecord* term_arg_8 = nullptr;
  const CWorldRecord* term_arg_7 = nullptr;
  const CWorldRecord* term_arg_13 = nullptr;
  const CWorldRecord* term_arg_9 = nullptr;
  std::uint8_t term_flag_a = 0;
  std::uint8_t term_flag_b = 0;
  // The record a covert or negotiation command aims at (a corps in most screens).
  const CWorldRecord* target_record = nullptr;
  // The list marks of the officers a page lists (the leader glyph reads them); an officer
  // without an entry carries kBushouNoListMark.
  std::map<const CBushou*, std::uint8_t> list_marks;
};

// An officer's list mark: listed, the group's leader, or none.
inline constexpr std::uint8_t kBushouListed = 0;
inline constexpr std::uint8_t kBushouListLeader = 1;
inline constexpr std::uint8_t kBushouNoListMark = 7;
std::uint8_t GetBushouListMark(const CBushou* officer);
// Marks above 7 keep their low three bits; 7 takes the entry away.
void SetBushouListMark(const CBushou* officer, std::uint8_t mark);

// The one context of the program.
bushou_column_context& BushouColumnContext();
// Every slot back to its start value (list mode 69): what a closing screen does.
void ResetBushouColumnContext();

// The editor's entry registry and the historical-data edit store the editor columns read: the
// stores their screens make active (g_activeEditBushouStore, ActiveHistEditStore).
const CEditBushouStore* BushouColumnEditorRegistry();
const HistEditStore* BushouColumnEditStore();
