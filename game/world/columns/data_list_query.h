// data_list_query: what the data-list browser lists. Its fourteen modes (even: over all clans,
// odd: over the player's clan only; 12 the clans, 13 the player's corps) each gather one kind
// of world record, obey some of the history's filters, and hand their records over in a
// default order. The links of the details panels are tested here too: a link is offered only
// when the mode it opens would list something. The screen only calls these.
#pragma once

#include <cstdint>
#include <vector>

#include "game/world/entity_ref.h"

// The record kind a mode lists; the column table and the details panel follow from it.
enum class DataListKind : std::int32_t {
  kBase,
  kUnit,
  kOfficer,
  kMaiden,
  kTreasure,
  kTribe,
  kClan,
  kCorps,
};

inline constexpr std::int32_t kDataListModeCount = 14;
inline constexpr std::int32_t kDataListClanMode = 12;
inline constexpr std::int32_t kDataListCorpsMode = 13;
// Links of the details panels: 0 bases, 1 officers, 2 maidens, 3 treasures.
inline constexpr std::int32_t kDataListLinkCount = 4;

struct DataListModeInfo {
  DataListKind kind;
  // Lists only the player clan's records while no filter is held.
  bool own_clan;
  // The details panel kind that shows one record.
  std::int32_t panel_kind;
  // Bit i: the record view offers link i.
  std::uint32_t links;
};

// The row of mode 0..13; mode 0's row outside.
const DataListModeInfo& GetDataListModeInfo(std::int32_t mode);
bool IsDataListMode(std::int32_t mode);
bool DataListModeOffersLink(std::int32_t mode, std::int32_t link);
// The mode a link opens from mode: 0, 4, 6 or 8, their own-clan twins from an own-clan mode;
// -1 for a link the mode does not offer.
std::int32_t DataListLinkMode(std::int32_t mode, std::int32_t link);

// The history's filters, oldest first: officer, base, clan or corps references. A mode obeys
// the kinds it names and ignores the others.
using DataListFilters = std::vector<CEntityRef>;

// The records of the mode in world-list order, each a pointer to its own record type (as the
// column getters read it). With filters the filters alone decide; without, an own-clan mode
// keeps the player clan's records and lists nothing while there is no player clan.
std::vector<void*> CollectDataListRecords(std::int32_t mode, const DataListFilters& filters);
// Puts the mode's records into its default order (stable: ties keep their order).
void OrderDataListRecords(std::int32_t mode, std::vector<void*>& records);
// Collect, then order.
std::vector<void*> GatherDataListRecords(std::int32_t mode, const DataListFilters& filters);
// Whether the mode would list at least one record (without collecting them all).
bool DataListModeHasRecords(std::int32_t mode, const DataListFilters& filters);

// Whether link would list anything under the trial filters (the history's filters and the
// shown record): some base (link 0) or officer of the officer mode (1) passing them, a
// maiden of the first clan filter's clan (2), a treasure in state 1 passing them (3).
bool IsDataListLinkAvailable(std::int32_t link, const DataListFilters& trial);

// The reference a record of the mode becomes as a filter (base, officer, clan or corps); an
// empty reference for the kinds no filter names.
CEntityRef DataListRecordRef(std::int32_t mode, void* record);
// The record a filter names as the mode's kind lists it; null when it names another kind.
void* DataListRefRecord(std::int32_t mode, const CEntityRef& ref);
