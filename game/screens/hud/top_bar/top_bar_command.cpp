// The top bar's auto-council strip.
#include "game/screens/hud/top_bar/top_bar_command.h"

#include "game/screens/hud/top_bar/top_bar_builder.h"
#include "game/screens/hud/widgets/widget_hint.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/tutorial.h"
#include "game/world/world.h"

namespace tb = top_bar;

namespace {

// Runs the auto-council toggle and its lamp on the game state's watch mode, which is the only
// record of whether the council is on. A click flips that mode, and the next Update reads it back
// to light or darken the lamp, so the click handler never touches the lamp. Without a world or
// game state, clicks do nothing and the lamp stays dark.
CGameState* CouncilGameState() {
  CWorld* world = GetWorld();
  return world != nullptr ? world->GetGameState() : nullptr;
}

}  // namespace

CTopBarCommand::CTopBarCommand(widget* parent) : transition_widget(parent, 0, 0, 0, 0, 1) {
  hit_options |= widget_hit::kViaChildren;
}

void CTopBarCommand::Initialize() {
  // The signals are connected only when the toggle is created, so a repeated Initialize does not
  // make one click flip the mode twice.
  if (toggle_ == nullptr) {
    toggle_ = top_bar_builder::MakeButton(this, tb::kCouncilImages, tb::kCouncilButton.at,
                                          tb::kCouncilButton.size, 0, tb::kCouncilClickSound);
    toggle_->sig_click.Connect([this](widget* w) { OnClick(w); });
    toggle_->sig_enter.Connect([this](widget* w) {
      if (w == toggle_) ShowWidgetHint(this, toggle_, tb::kCouncilTooltip, 0);
    });
    toggle_->sig_leave.Connect([](widget*) { HideWidgetHint(); });
    lamp_ = top_bar_builder::MakePicture(this, tb::kCouncilLamp);
  }
  lamp_->SetDisabled(false);
  widget::Initialize();
}

void CTopBarCommand::Finalize() {
  widget::Finalize();
  // Forgetting the toggle makes the next Initialize build the strip's widgets anew.
  toggle_ = nullptr;
}

void CTopBarCommand::OnClick(widget* sender) {
  const auto* button = static_cast<image_button*>(sender);
  CGameState* game = CouncilGameState();
  // The value 0 is the one given to the toggle when it was built; a sender with another value is
  // ignored.
  if (button == nullptr || button->user_value != 0 || game == nullptr) return;
  game->SetWatchMode(!game->IsWatchMode());
}

void CTopBarCommand::RefreshLamp() {
  const CGameState* game = CouncilGameState();
  bool lit = game != nullptr && game->IsWatchMode();
  if (IsRecordBlocked()) {
    if (toggle_ != nullptr && toggle_->IsActive()) toggle_->SetEnabled(false);
    lit = false;
  }
  // Hidden equal to lit means the lamp is in the wrong state: hidden when it should shine, or
  // shown when it should be dark. Only then is it switched.
  if (lamp_ != nullptr && lamp_->HasState(widget_state::kHidden) == lit) lamp_->SetDisabled(!lit);
}

void CTopBarCommand::Update() {
  RefreshLamp();
  // Skipped while records are blocked, or it would enable again the toggle that RefreshLamp has
  // just disabled.
  if (toggle_ != nullptr && !IsRecordBlocked()) {
    const CWorld* world = GetWorld();
    const bool allowed =
        world == nullptr || world->GetTutorial().IsActionAllowed(tb::kCouncilTutorialAction) != 0;
    if (toggle_->IsEnabled() != allowed) toggle_->SetEnabled(allowed);
  }
  transition_widget::Update();
}

void CTopBarCommand::Begin() {
  if (toggle_ != nullptr) toggle_->SetVisibleBit(false);
  transition_widget::Begin();
}

bool CTopBarCommand::Finish() {
  // Undoes the hiding done in Begin; the two must stay paired or the toggle remains out of sight.
  if (toggle_ != nullptr) toggle_->SetVisibleBit(true);
  return transition_widget::Finish();
}
