/*
 * Holds the start-up panels' choices in one object made on the first Get call and copies a
 * scenario's province crests into it.
 */
#include "game/ui/map/map_info_display.h"

#include <algorithm>
#include <iterator>

#include "game/save/scenario_header.h"

CMapInfoDisplay& CMapInfoDisplay::Get() {
  static CMapInfoDisplay display;
  return display;
}

void CMapInfoDisplay::SetProvinceValues(const ProvinceValues& values) {
  provinceValues_ = values;
  provinceValuesSet_ = true;
}

void CMapInfoDisplay::ClearProvinceValues() {
  provinceValues_.fill(0);
  provinceValuesSet_ = false;
}

void SetProvinceDisplayFromScenario(CMapInfoDisplay& display, const CScenarioHeader* entry) {
  if (entry == nullptr) {
    display.ClearProvinceValues();
    return;
  }
  // The copy's length comes from the source array alone, so equal counts keep it inside values.
  static_assert(CScenarioHeader::kProvinces == CMapInfoDisplay::kProvinceCount);
  CMapInfoDisplay::ProvinceValues values{};
  std::copy(std::begin(entry->provinceCrests), std::end(entry->provinceCrests), values.begin());
  display.SetProvinceValues(values);
}
