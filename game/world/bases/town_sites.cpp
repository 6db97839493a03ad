// The castle sites of the town layout file, read once for the simulation's site sources.
#include "game/world/bases/town_sites.h"

#include "game/command/domestic/chikujou_sites.h"
#include "game/world/bases/town_layout.h"
#include "game/world/rules/start/new_daimyou_creation.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/system/process_log.h"

#include <optional>
#include <string>

namespace {

// Reads the archives' file; a missing file leaves the table empty: the map knows no site.
void LoadTownSiteTable(std::map<std::int32_t, std::int32_t>& table) {
  // Leaving here still counts as the one read: TownSiteTable has already emplaced the empty table,
  // so opening the archives later changes nothing until RemoveTownSites forgets it.
  if (!CDataFileLoader::IsReady()) return;
  void* data = nullptr;
  std::uint32_t size = 0;
  if (!CDataFileLoader::LoadFile(kTownLayoutFileId, &data, &size) || data == nullptr) {
    CProcessLog::Instance().Printf("town sites: data file %d is missing; the map knows no site\n",
                                   kTownLayoutFileId);
    return;
  }
  table = ReadTownSites({static_cast<const std::uint8_t*>(data), std::size_t(size)});
}

// The table, read at the first question after the install (the archives may open after it).
struct TownSiteState {
  bool installed = false;
  std::optional<std::map<std::int32_t, std::int32_t>> table;
};
TownSiteState& TownSites() {
  static TownSiteState state;
  return state;
}

const std::map<std::int32_t, std::int32_t>* TownSiteTable() {
  TownSiteState& state = TownSites();
  if (!state.installed) return nullptr;
  // emplace() makes the optional hold an empty map before the load fills it, so a failed load is
  // not repeated, nor its log line, at every question.
  if (!state.table.has_value()) LoadTownSiteTable(state.table.emplace());
  return &*state.table;
}

}  // namespace

// Parses into a local CTownLayouts, so the world's own layouts stay untouched. A fault is only
// logged: the sites that were read are still returned. An entry at node 12 with a fileCellCount of
// 40 becomes the pair 12 -> 40.
std::map<std::int32_t, std::int32_t> ReadTownSites(std::span<const std::uint8_t> file) {
  CTownLayouts layouts;
  const TownLayoutFault fault = ReadTownLayoutFile(layouts, file);
  if (fault != TownLayoutFault::kNone)
    CProcessLog::Instance().Printf("town sites: data file %d: %s\n", kTownLayoutFileId,
                                   std::string(DescribeTownLayoutFault(fault)).c_str());
  std::map<std::int32_t, std::int32_t> sites;
  for (const auto& [node, entry] : layouts.Entries())
    sites.emplace(static_cast<std::int32_t>(node), entry.fileCellCount);
  return sites;
}

void InstallTownSites() {
  TownSites().installed = true;
  // The sources replaced here are not remembered, so RemoveTownSites leaves none installed rather
  // than bringing them back.
  SetChikujouSiteValueSource(&TownSiteValue);
  SetCastleSiteEntrySource(&HasTownSite);
}

void RemoveTownSites() {
  // Each source is taken out only while it is still ours; one that other code installed since then
  // stays in place.
  if (TownSiteValueAnswers()) SetChikujouSiteValueSource(nullptr);
  if (TownSiteEntryAnswers()) SetCastleSiteEntrySource(nullptr);
  TownSites() = {};
}

bool TownSiteValueAnswers() {
  // The installed source is learned by swapping in null and putting the returned one back. Both
  // calls are needed: without the second, asking would uninstall the source.
  const ChikujouSiteValueSource installed = SetChikujouSiteValueSource(nullptr);
  SetChikujouSiteValueSource(installed);
  return installed == &TownSiteValue;
}

bool TownSiteEntryAnswers() {
  const CastleSiteEntrySource installed = SetCastleSiteEntrySource(nullptr);
  SetCastleSiteEntrySource(installed);
  return installed == &HasTownSite;
}

bool TownSiteValue(std::int32_t node, std::int32_t& value) {
  const std::map<std::int32_t, std::int32_t>* table = TownSiteTable();
  if (table == nullptr) return false;
  const auto site = table->find(node);
  // value is written only on success, so the caller's variable keeps its content when false is
  // returned.
  if (site == table->end()) return false;
  value = site->second;
  return true;
}

bool HasTownSite(std::int32_t node) {
  const std::map<std::int32_t, std::int32_t>* table = TownSiteTable();
  // Presence decides, not the value: a site stored with 0 plots is still a site.
  return table != nullptr && table->count(node) != 0;
}
