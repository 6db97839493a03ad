// The tactic information panel.
#include "game/screens/battle/tactic_info_panel.h"

#include <cstdio>

#include "game/screens/hud/widgets/effect_icon.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/world/officers/bushou.h"
#include "game/world/tactics/senpou.h"

namespace ktip = tactic_info_panel;

namespace {

// Builds a fixed set of labels and eight icon slots in the constructor, then refills them whenever
// SetSubject gets a new officer and tactic. No widget is made or removed after construction: slots
// that are not needed are disabled. The text getters read the labels themselves, so they answer
// what the panel shows now.
framed_text_widget* TacticPanelText(widget* parent, const char* text, std::int32_t x,
                                    std::int32_t y, std::int32_t w, std::int32_t h) {
  auto* label = new framed_text_widget(parent, text, x, y, w, h, 1, ktip::kTextColour,
                                       kNoLabelBackground, kNoLabelIcon);
  return label;
}

}  // namespace

CTacticInfoPanel::CTacticInfoPanel(widget* parent, std::int32_t x, std::int32_t y)
    : widget(parent, x, y, ktip::kSize.cx, ktip::kSize.cy, 0) {
  // Effect numbers start at 0, so the array's zeros would read as a shown effect; -1 marks an
  // empty slot.
  effects_.fill(-1);
  new frame_widget(this, ktip::kFrameImage, 0, 0, ktip::kSize.cx, ktip::kSize.cy);
  CreatePictureWidget(this, 6, 50, 320, 2, 1, true, -1);
  TacticPanelText(this, "Tactic Name", 6, 56, 60, 20)->SetTextStyle(19);
  officerLine_ = TacticPanelText(this, "", 6, 6, 120, 40);
  tacticName_ = TacticPanelText(this, "", 126, 56, 80, 20);
  description_ = TacticPanelText(this, "", 6, 116, 320, 20);
  for (std::int32_t i = 0; i < ktip::kIcons; ++i)
    icons_[std::size_t(i)] =
        new CTacEffIcon(this, ktip::kIconX + ktip::kIconPitch * i, ktip::kIconY, false, 0, false);
}

void CTacticInfoPanel::SetSubject(const CBushou* officer, const CSenpou* tactic) {
  if (officer != nullptr && tactic == nullptr) tactic = officer->GetFirstSenpou();
  // An unusable subject leaves the previous one on the panel and does not count as a change.
  if (officer == nullptr || tactic == nullptr || !tactic->IsValid()) return;
  // Compared after the default tactic is filled in, so null and the officer's first tactic count
  // as the same subject. Only the pointers are compared: a record changed in place is not shown
  // again.
  if (officer == officer_ && tactic == tactic_) return;
  officer_ = officer;
  tactic_ = tactic;
  ++changes_;
  if (!HasState(widget_state::kInitialized)) Initialize();
  // Every effect with an icon, in effect order, at most eight.
  std::int32_t shown = 0;
  for (std::int32_t effect = 0; effect < effect_icon::kEffectCount && shown < ktip::kIcons;
       ++effect)
    if (tactic->HasEffect(effect) && CTacEffIcon::GetEffectImage(effect) != -1) {
      CTacEffIcon* icon = icons_[std::size_t(shown)];
      icon->SetEffect(effect, 1.0f);
      icon->SetDisabled(false);
      // effects_ and icons_ share their index, so slot i of ShownEffects describes icon i.
      effects_[std::size_t(shown++)] = effect;
    }
  // Clears what a subject with more effects left behind. With three shown, slots 3 to 7 are
  // disabled and set to -1.
  for (std::int32_t i = shown; i < ktip::kIcons; ++i) {
    icons_[std::size_t(i)]->SetDisabled(true);
    effects_[std::size_t(i)] = -1;
  }
  tacticName_->SetText(tactic->GetName());
  // The army unit's own tactics name the unit after its officer.
  if (tactic->IsUnitSpecial()) {
    char line[96];
    // A name too long for the buffer is cut off, and the line is still terminated.
    std::snprintf(line, sizeof line, "%s\xD6s Unit", BushouNameOrNewText(*officer));
    officerLine_->SetText(line);
  } else {
    officerLine_->SetText(officer->GetNameTwoLines());
  }
  description_->SetText(tactic->GetDescription());
}

const char* CTacticInfoPanel::OfficerLine() const { return officerLine_->GetText(); }
const char* CTacticInfoPanel::TacticName() const { return tacticName_->GetText(); }
const char* CTacticInfoPanel::Description() const { return description_->GetText(); }

std::array<std::int32_t, ktip::kIcons> CTacticInfoPanel::ShownEffects() const { return effects_; }
