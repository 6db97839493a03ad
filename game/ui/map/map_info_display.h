// CMapInfoDisplay: what the start-up panels tell the strategy map's information display. The
// hover-information flag switches the information panels of hovered map objects (the
// information panel host's pages and the hover manager's base and army panels): they show only
// while it is set; the clan choice's list view clears it, since its list covers the map. The
// second and third display flags and the per-province display values (one byte per province,
// the scenario's crest number of each province's holder) are kept for the map as the panels
// set them; no drawing reads them yet.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

class CScenarioHeader;

class CMapInfoDisplay {
 public:
  static constexpr std::size_t kProvinceCount = 76;
  using ProvinceValues = std::array<std::uint8_t, kProvinceCount>;

  // The one display of the program.
  static CMapInfoDisplay& Get();

  void SetHoverInfo(bool on) { hoverInfo_ = on; }
  bool IsHoverInfoOn() const { return hoverInfo_; }
  void SetSecondFlag(bool on) { secondFlag_ = on; }
  bool GetSecondFlag() const { return secondFlag_; }
  void SetThirdFlag(bool on) { thirdFlag_ = on; }
  bool GetThirdFlag() const { return thirdFlag_; }

  void SetProvinceValues(const ProvinceValues& values);
  // Zeroes the values and clears their set flag.
  void ClearProvinceValues();
  const ProvinceValues& GetProvinceValues() const { return provinceValues_; }
  bool AreProvinceValuesSet() const { return provinceValuesSet_; }

  // The state of a program that has shown no start-up panel: hover information on, the rest
  // clear.
  void Reset() { *this = CMapInfoDisplay{}; }

 private:
  bool hoverInfo_ = true;
  bool secondFlag_ = false;
  bool thirdFlag_ = false;
  ProvinceValues provinceValues_{};
  bool provinceValuesSet_ = false;
};

// With a scenario's header, its province crests become the display's province values (set);
// without one the values are zeroed and cleared.
void SetProvinceDisplayFromScenario(CMapInfoDisplay& display, const CScenarioHeader* entry);
