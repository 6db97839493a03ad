// CGameSettingCtrl: the game settings panel, nine rows of segmented choices (created
// officers, quests, events, lifespan, battle death, fictional maiden, officer names, maiden
// officers, in-game edit), each choice one option value. As a page of the new-game setup the
// player chooses and Confirm writes the options; the choices the scenario or the setup does
// not allow are locked with their reason. Opened in-game (CGameSettingDlg) it is a read-only
// view: every choice but the selected ones is locked, and it closes with 30 changing nothing.
// Quests need events: choosing quests locks events on.
#pragma once

#include <array>
#include <cstdint>

#include "game/save/game_settings.h"
#include "game/screens/system/settings_panel_base.h"
#include "game/screens/system/settings_view_dlg.h"

class group_button;
class image_button;

namespace game_setting {
inline constexpr std::int32_t kTypeId = 358;
// Choices by number.
inline constexpr std::int32_t kCreatedOn = 0;
inline constexpr std::int32_t kCreatedOff = 1;
inline constexpr std::int32_t kQuestsOn = 2;
inline constexpr std::int32_t kQuestsOff = 3;
inline constexpr std::int32_t kEventsOn = 4;
inline constexpr std::int32_t kEventsOff = 5;
inline constexpr std::int32_t kHistorical = 6;
inline constexpr std::int32_t kLongevity = 7;
inline constexpr std::int32_t kAgeless = 8;
inline constexpr std::int32_t kMaidenOn = 15;
inline constexpr std::int32_t kEditOn = 17;
// Events off's help texts while quests lock it.
inline constexpr std::int32_t kEventsOffLockedHelp = 19519;
inline constexpr std::int32_t kEventsOffLockedReason = 19522;
inline constexpr std::int32_t kCreatedLordReason = 19975;
}  // namespace game_setting

// What the new-game setup allows, as its page knows it: the chosen scenario's entry (its
// content bits and ageless flag), the lord-shuffle mode and the created officers.
struct NewGameSettingLimits {
  bool hasEntry = false;
  std::uint32_t contentMask = 0;
  bool ageless = false;
  bool lordShuffle = false;
  std::int32_t createdOfficers = 0;
  // A created officer is one of the chosen lords.
  bool createdLordChosen = false;
};

class CGameSettingCtrl final : public CSettingsPanelBase {
 public:
  // newGame: a page of the new-game setup (1), else the read-only view (0).
  CGameSettingCtrl(widget* parent, bool newGame);

  std::int32_t GetTypeId() const override { return game_setting::kTypeId; }
  bool IsKindOf(std::int32_t id) const override {
    return id == game_setting::kTypeId || CSettingsPanelBase::IsKindOf(id);
  }
  void Initialize() override;
  // The base's open, then: the stored options repaired (new-game setup only), the choices
  // loaded and locked as allowed.
  void Open(bool animate) override;
  // New-game setup: the choices into the active and the stored options, result 29.
  void Confirm() override;

  // Set by the new-game setup while it shows the page; without them nothing is locked and
  // Confirm writes nothing.
  const NewGameSettingLimits* limits = nullptr;

  image_button* Choice(std::int32_t c) const { return choices_[std::size_t(c)]; }
  group_button* Row(std::int32_t row) const { return rows_[std::size_t(row)]; }
  // The selected choice of the row, -1 for none.
  std::int32_t SelectedChoice(std::int32_t row) const;

 private:
  void Load();
  void ApplyAvailability();
  void ForceEventsOn();
  void ReleaseEventsOff();
  void OnChoiceClicked(image_button* button);
  void SelectChoice(std::int32_t c);
  bool IsRowAllEnabled(std::int32_t row) const;
  void WriteChoices(CSystemOptions& options, bool onlyFreeRows) const;

  std::array<group_button*, kGameSettingRows> rows_{};
  std::array<image_button*, kGameSettingChoices> choices_{};
};

// The in-game view's dialog: the panel read-only, closed by its back button or the right
// button (while option 43 allows it).
// The in-game read-only view.
using CGameSettingDlg = CSettingsViewDlg<CGameSettingCtrl>;

// Runs the read-only view modally.
void OpenGameSettingView();
