// CTacticInfoPanel: a small panel that shows one tactic of one officer: his name, the
// tactic's name and description, and the icons of its effects (at most eight). The battle's
// marker overlay makes it and shows it for an officer and a tactic.
#pragma once

#include <array>
#include <cstdint>

#include "game/ui/core/widget.h"

class CBushou;
class CSenpou;
class CTacEffIcon;
class framed_text_widget;

namespace tactic_info_panel {
inline constexpr std::int32_t kTypeId = 34;
inline constexpr CSize kSize{332, 162};
inline constexpr std::int32_t kFrameImage = 30168;
inline constexpr std::int32_t kIcons = 8;
inline constexpr std::int32_t kIconX = 6;
inline constexpr std::int32_t kIconPitch = 38;
inline constexpr std::int32_t kIconY = 80;
inline constexpr std::int32_t kTextColour = 35;
}  // namespace tactic_info_panel

class CTacticInfoPanel final : public widget {
 public:
  // Builds the contents at once.
  CTacticInfoPanel(widget* parent, std::int32_t x, std::int32_t y);

  std::int32_t GetTypeId() const override { return tactic_info_panel::kTypeId; }
  bool IsKindOf(std::int32_t id) const override {
    return id == tactic_info_panel::kTypeId || widget::IsKindOf(id);
  }

  // Shows the officer's tactic (null: his first). Nothing for a null officer, a tactic that is
  // no valid record, or the pair shown already.
  void SetSubject(const CBushou* officer, const CSenpou* tactic);

  const CBushou* Officer() const { return officer_; }
  const CSenpou* Tactic() const { return tactic_; }
  const char* OfficerLine() const;
  const char* TacticName() const;
  const char* Description() const;
  // The effects shown, in icon order (-1 for a hidden icon).
  std::array<std::int32_t, tactic_info_panel::kIcons> ShownEffects() const;
  // How often SetSubject changed what it shows.
  std::int32_t Changes() const { return changes_; }

 private:
  framed_text_widget* officerLine_ = nullptr;
  framed_text_widget* tacticName_ = nullptr;
  framed_text_widget* description_ = nullptr;
  std::array<CTacEffIcon*, tactic_info_panel::kIcons> icons_{};
  std::array<std::int32_t, tactic_info_panel::kIcons> effects_{};
  const CBushou* officer_ = nullptr;
  const CSenpou* tactic_ = nullptr;
  std::int32_t changes_ = 0;
};
