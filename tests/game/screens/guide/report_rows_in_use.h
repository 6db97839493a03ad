// The corps report rows in use for a test's life: the HUD's mode 16 (the map display mode made
// when there is none) and system option 64 on, both put back when it goes; and the player's
// corps of fixtures::PlacePlayerCorps reporting (its active flag).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "fixtures/world/screens/player_corps.h"
#include "game/save/system_config.h"
#include "game/screens/guide/gundan_houkoku_widget.h"
#include "game/world/turn/map_display_mode.h"

namespace guide_test {

class ReportRowsInUse final {
 public:
  ReportRowsInUse() {
    ownsDisplayMode_ = GetMapDisplayMode() == nullptr;
    if (ownsDisplayMode_) EXPECT_TRUE(CreateMapDisplayMode());
    if (GetMapDisplayMode() != nullptr) GetMapDisplayMode()->SetMode(gundan_houkoku::kFirstMode);
    option64_ = Options().Get(gundan_houkoku::kShowOption);
    Options().Set(gundan_houkoku::kShowOption, 1);
  }
  ~ReportRowsInUse() {
    Options().Set(gundan_houkoku::kShowOption, option64_);
    if (ownsDisplayMode_) DeleteMapDisplayMode();
  }
  ReportRowsInUse(const ReportRowsInUse&) = delete;
  ReportRowsInUse& operator=(const ReportRowsInUse&) = delete;

  static CSystemOptions& Options() { return CSystemConfig::GetInstance().GetOptions(); }
  // The player's clan 1 with its own corps, which reports.
  static fixtures::PlayerCorps PlaceReportingPlayerCorps(fixtures::TestWorld& world) {
    const fixtures::PlayerCorps player = fixtures::PlacePlayerCorps(world);
    player.base->GetGundan()->SetActive(true);
    return player;
  }

 private:
  bool ownsDisplayMode_ = false;
  std::int32_t option64_ = 0;
};

}  // namespace guide_test
