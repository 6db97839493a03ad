// bushou_column_context: what the screen showing an officer list tells the officer columns
// (the list mode, the clan or place a command aims at, the editor's stores, the gallery's
// viewing mode and so on). A screen sets the slots it needs before it builds or refreshes the
// list and clears them when it closes; the getters and comparators only read them.
#pragma once

#include <cstdint>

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
};

// The one context of the program.
bushou_column_context& BushouColumnContext();
// Every slot back to its start value (list mode 69): what a closing screen does.
void ResetBushouColumnContext();

// The editor's entry registry and the historical-data edit store the editor columns read: the
// stores their screens make active (g_activeEditBushouStore, ActiveHistEditStore).
const CEditBushouStore* BushouColumnEditorRegistry();
const HistEditStore* BushouColumnEditStore();
