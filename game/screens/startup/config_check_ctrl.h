// CConfigCheckCtrl (toolkit type 361): the last start-up screen before a new game starts. It
// shows the lord to start with on a card, the scenario's start date and name and the ten
// new-game setting rows, and lets the player make another officer of the clan the lord
// ("Change Daimy" and byte 0xAA; refused while the events option 9 is on). Decide reports
// screen id 29 and leaves the lord to start with in the set-up for the game's start; back
// restores the lord the screen first showed and reports 30.
#pragma once

#include <array>
#include <cstdint>

#include "game/screens/startup/startup_base_ctrl.h"

class CBushou;
class CInfoRowWidget;
class bar_frame_widget;
class framed_text_widget;
class image_button;
class picture_widget;

namespace config_check {
inline constexpr int32_t kTypeId = 361;
inline constexpr int32_t kSettingRowTypeId = 385;
// The decide and back buttons.
inline constexpr uint32_t kButtonFlags = 0x440;
inline constexpr int32_t kSettingRowCount = 10;
// Option 9: the historical events, under which the lord cannot be changed.
inline constexpr int32_t kEventsOption = 9;
inline constexpr int32_t kEventsRefusal = 19749;
inline constexpr int32_t kLordSelectMode = 6;
inline constexpr int32_t kLordSelectTitle = 31434;
inline constexpr const char* kChangeLordLabel = "Change Daimy\xAA";
}  // namespace config_check

// A label and its value on a bar frame.
class CConfigSettingRow final : public widget {
 public:
  CConfigSettingRow(widget* parent, int32_t x, int32_t y, int32_t width, const char* label,
                    const CRect& valueRect);

  int32_t GetTypeId() const override { return config_check::kSettingRowTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == config_check::kSettingRowTypeId || widget::IsKindOf(id);
  }
  void SetValue(const char* text);
  framed_text_widget* Label() const { return label_; }
  framed_text_widget* Value() const { return value_; }

 private:
  framed_text_widget* label_ = nullptr;
  framed_text_widget* value_ = nullptr;
};

class CConfigCheckCtrl final : public CStartupBaseCtrl {
 public:
  explicit CConfigCheckCtrl(widget* parent);

  int32_t GetTypeId() const override { return config_check::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == config_check::kTypeId || CStartupBaseCtrl::IsKindOf(id);
  }
  void Initialize() override;
  // Remembers the first-shown lord, shows the card and the Change button for a valid lord,
  // refreshes the scenario line and the settings, then opens.
  void Open(bool animate) override;
  // Back with sound 37.
  void Cancel() override { Back(true); }

  // Result 30; the first-shown lord becomes the lord to start with again.
  void RestoreLord();
  void Back(bool withSound);
  void Decide();
  // The change of lord: the officer selection over the clan's other officers.
  void ChangeLord();

  const CBushou* GetFirstShownLord() const { return firstShownLord_; }
  image_button* ChangeButton() const { return changeButton_; }
  widget* LordCard() const { return card_; }
  CConfigSettingRow* SettingRow(int32_t i) const { return rows_[std::size_t(i)]; }
  framed_text_widget* YearText() const { return year_; }
  framed_text_widget* MonthText() const { return month_; }
  framed_text_widget* ScenarioNameText() const { return name_; }
  framed_text_widget* CardName() const { return cardName_; }
  framed_text_widget* CardStatus() const { return cardStatus_; }
  picture_widget* CardPortrait() const { return cardPortrait_; }
  // The card's clan figures (castles, soldiers, gold), each under its caption.
  CInfoRowWidget* CardValue(int32_t i) const { return cardValues_[std::size_t(i)]; }

 private:
  void RefreshChangeButton();
  void RefreshScenarioLine();
  void RefreshSettings();
  void ShowLordOnCard(const CBushou* lord);

  framed_text_widget* year_ = nullptr;
  framed_text_widget* month_ = nullptr;
  framed_text_widget* name_ = nullptr;
  picture_widget* scenarioPicture_ = nullptr;
  image_button* changeButton_ = nullptr;
  widget* card_ = nullptr;
  picture_widget* cardPortrait_ = nullptr;
  framed_text_widget* cardName_ = nullptr;
  framed_text_widget* cardStatus_ = nullptr;
  picture_widget* cardCrest_ = nullptr;
  framed_text_widget* cardClan_ = nullptr;
  std::array<CInfoRowWidget*, 3> cardValues_{};
  std::array<CConfigSettingRow*, config_check::kSettingRowCount> rows_{};
  CBushou* firstShownLord_ = nullptr;
};

// The new-game setup screen's confirmation.
CStartupBaseCtrl* MakeConfigCheckPanel(widget* screen);
