// CDifficultyCtrl: the difficulty panel, seven preset buttons above fifteen rows of detailed
// settings (each one 2-bit setting of the options' setting word). The fixed presets lock the
// rows to their values; the three edit presets let the player set every row, and each keeps
// its own rows. As a page of the new-game setup the player chooses and Confirm writes the
// options; opened in-game (CDifficultyDlg) it is a read-only view that changes nothing.
#pragma once

#include <array>
#include <cstdint>

#include "game/save/difficulty_presets.h"
#include "game/screens/system/settings_panel_base.h"
#include "game/screens/system/settings_view_dlg.h"

class group_button;
class image_button;

namespace difficulty {
inline constexpr std::int32_t kTypeId = 358;
inline constexpr std::int32_t kChoices = 47;
// The preset buttons' identifiers follow the choices.
inline constexpr std::int32_t kFirstPresetId = 47;
inline constexpr std::int32_t kReasonMsg = 19875;
}  // namespace difficulty

class CDifficultyCtrl final : public CSettingsPanelBase {
 public:
  CDifficultyCtrl(widget* parent, bool newGame);

  std::int32_t GetTypeId() const override { return difficulty::kTypeId; }
  bool IsKindOf(std::int32_t id) const override {
    return id == difficulty::kTypeId || CSettingsPanelBase::IsKindOf(id);
  }
  void Initialize() override;
  void Open(bool animate) override;
  // New-game setup: the rows into the options, the preset's word kept, result 29.
  void Confirm() override;
  // New-game setup: another preset (0..6).
  void OnPresetClicked(std::int32_t preset);

  // The new-game setup is current: Confirm and the preset clicks write the options.
  bool setup_current = false;

  image_button* Choice(std::int32_t c) const { return choices_[std::size_t(c)]; }
  image_button* Preset(std::int32_t p) const { return presets_[std::size_t(p)]; }
  group_button* PresetGroup() const { return presetGroup_; }
  // The selected position of the row, -1 for none.
  std::int32_t SelectedPosition(std::int32_t row) const;
  std::int32_t SelectedPreset() const;

 private:
  void Load();
  void ApplyAvailability();
  void StoreRows(CSystemOptions& options) const;
  void ApplyRows();

  std::array<group_button*, kDifficultyRows> rows_{};
  std::array<image_button*, difficulty::kChoices> choices_{};
  group_button* presetGroup_ = nullptr;
  std::array<image_button*, kDifficultyPresets> presets_{};
};

// The in-game read-only view.
using CDifficultyDlg = CSettingsViewDlg<CDifficultyCtrl>;

// Runs the read-only view modally.
void OpenDifficultyView();
