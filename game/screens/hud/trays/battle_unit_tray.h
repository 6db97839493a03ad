// CMainInfoTrayUnitKaisen: the tray of a unit selected in a field battle: crest, leader's
// portrait and deputies, troops with their gauge, the defense and attack ratings with pips
// for how far effects move them, the target, four state icons, and up to twelve icons of the
// tactic effects acting on it (a running confusion first). The only tray whose height
// follows what it shows: 370 without effect icons, 402 with one row, 434 with two.
#pragma once

#include <array>
#include <cstdint>

#include "game/screens/hud/trays/main_info_tray_base.h"
#include "game/screens/hud/widgets/effect_icon.h"

class CKaisenButai;
class IconTextLabel;
class gauge_widget;
class image_button;
class text_element;

namespace battle_unit_tray {
inline constexpr std::int32_t kWidth = 212;
inline constexpr std::int32_t kHeight = 434;
inline constexpr std::int32_t kTextCount = 4;
inline constexpr std::int32_t kDeputyCount = 2;
inline constexpr std::int32_t kEffectIcons = 12;
inline constexpr std::int32_t kIconsPerRow = 6;
// The heights without effect icons, with one row and with two.
inline constexpr std::int32_t kHeightNoIcons = 370;
inline constexpr std::int32_t kHeightOneRow = 402;
inline constexpr std::int32_t kHeightTwoRows = 434;
// The confusion's place among the effects (after the 32 tactic effects).
inline constexpr std::int32_t kConfusionEffect = effect_icon::kConfusionEffect;
inline constexpr std::int32_t kCrestPart = 1;
inline constexpr std::int32_t kPortraitPart = 2;
// Parts 10 to 13 follow the unit's flag bits 10 to 13.
inline constexpr std::int32_t kFirstStatePart = 10;
inline constexpr std::int32_t kFirstStateBit = 10;
inline constexpr std::int32_t kStateParts = 4;
// The value texts by role.
inline constexpr std::int32_t kNameText = 0;
inline constexpr std::int32_t kTroopsText = 1;
inline constexpr std::int32_t kDefenseText = 2;
inline constexpr std::int32_t kAttackText = 3;
// Troops of a unit out of play.
inline constexpr std::int32_t kOutOfPlayStyle = 2;
inline constexpr std::int32_t kListMode = 2;
}  // namespace battle_unit_tray

class CMainInfoTrayUnitKaisen final : public CMainInfoTrayBase {
 public:
  explicit CMainInfoTrayUnitKaisen(widget* parent);

  void Initialize() override;
  // A unit whose leader slot holds a valid officer fills the tray; any other disables it.
  void SetSubject(CKaisenButai* unit);
  bool RefreshSubject() override;
  // Always null: a field-battle unit is no world record.
  CWorldRecord* GetSubjectRecord() const override { return nullptr; }
  bool IsSubject(const CEntityRef& ref) const override;
  // Disabled without a unit: the battle's units go with the battle.
  void ForgetSubject();

  CKaisenButai* Subject() const { return subject_; }
  part_widget* Parts() const { return parts_; }
  text_element* Value(std::int32_t index) const;
  std::int32_t ValueStyle(std::int32_t index) const;
  gauge_widget* Gauge() const { return gauge_; }
  IconTextLabel* Deputy(std::int32_t index) const;
  IconTextLabel* Target() const { return target_; }
  CTacEffIcon* EffectIcon(std::int32_t index) const;
  // The effect icons the subject fills.
  std::int32_t UsedIcons() const { return usedIcons_; }
  image_button* Button() const { return button_[0]; }
  // The hint an effect icon shows: "Confuse" for the confusion, a tactic effect's name, or
  // null for anything else.
  static const char* EffectHintText(std::int32_t effect);

 private:
  void OnButtonClicked(widget* button);
  void SetValueStyle(std::int32_t index, std::int32_t style);
  void FillTexts(const CKaisenButai& unit);
  void FillRows(const CKaisenButai& unit);
  void FillEffects(const CKaisenButai& unit);
  static void OnEffectHover(void* user, widget* icon);
  static void OnEffectLeave(void* user, widget* icon);

  part_widget* parts_ = nullptr;
  std::array<text_element*, battle_unit_tray::kTextCount> values_{};
  std::array<std::int32_t, battle_unit_tray::kTextCount> styles_{};
  gauge_widget* gauge_ = nullptr;
  std::array<IconTextLabel*, battle_unit_tray::kDeputyCount> deputies_{};
  IconTextLabel* target_ = nullptr;
  std::array<CTacEffIcon*, battle_unit_tray::kEffectIcons> icons_{};
  std::array<image_button*, 1> button_{};
  std::int32_t usedIcons_ = 0;
  CKaisenButai* subject_ = nullptr;
};
