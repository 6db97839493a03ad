// The top bar and its clan plate.
#include "game/screens/hud/top_bar/top_bar.h"

#include <algorithm>
#include <vector>

#include "game/command/order_frame.h"
#include "game/save/system_config.h"
#include "game/save/system_options.h"
#include "game/screens/hud/top_bar/top_bar_builder.h"
#include "game/screens/hud/top_bar/top_bar_command.h"
#include "game/screens/hud/top_bar/top_bar_info.h"
#include "game/screens/hud/top_bar/top_bar_speed.h"
#include "game/screens/view/run_scene_seams.h"
#include "game/ui/controls/part_widget.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/elements/image_element.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

namespace tb = top_bar;
namespace tk = transition_kind;

namespace {

// Drives the top bar each frame and on calls from outside. While the bar is shown, Update sets the
// phase label from the mode and scene, then ChooseClan picks a clan and ShowClan passes it to the
// plate and the information strip. Show and Hide start the parts' slides and end in ApplyMode,
// which decides which parts the scene and mode allow. The setters share two fields: mode_ picks
// the layout and the phase row, and lockMask_ gates the speed buttons. Initialize must run before
// Show, Hide or an Update of the shown bar, since these use the parts without testing for null.
constexpr std::int32_t kBarBattleScene = 8;
// ApplyMode shows the speed control in both scenes, but the overlay scrolls and the clans are
// ranked only in this one.
constexpr std::int32_t kBarRunScene = 10;

// A row matches on the mode or on the scene, and the first match wins. When the mode fits one row
// and the scene another, the order of the table decides.
const tb::PhaseRow* PhaseFor(std::int32_t mode, std::int32_t scene) {
  for (const tb::PhaseRow& row : tb::kPhases)
    if (row.mode == mode || row.scene == scene) return &row;
  return nullptr;
}

// A speed missing from the table gets the last row's period, so the table must not be empty.
std::uint32_t ScrollPeriodFor(std::int32_t speed) {
  for (const tb::ScrollPeriodRow& row : tb::kScrollPeriods)
    if (row.speed == speed) return row.periodMs;
  return tb::kScrollPeriods.back().periodMs;
}

}  // namespace

CTopBarClanPlate::CTopBarClanPlate(widget* parent)
    : transition_widget(parent, 0, 0, tb::kPlateWidth, tb::kHeight, 1) {
  parts_ = new part_widget(this, 0, 0, width, height);
}

CTopBar::CTopBar(widget* parent)
    : transition_widget(parent, tb::kX, tb::kY, tb::kWidth, tb::kHeight, 1) {
  hit_options |= widget_hit::kViaChildren;
}

void CTopBar::Initialize() {
  // The children are built once; a repeated Initialize keeps them and only resets the locks below.
  if (info_ == nullptr) {
    info_ = new CTopBarInfo2(this);
    plate_ = new CTopBarClanPlate(this);
    part_widget& parts = *plate_->Parts();
    // Parts are added in table order, so the kPlate constants index both the table and the part
    // widget. Later calls such as GetPart(kPlateLabel) rely on the two orders staying equal.
    for (std::int32_t part = 0; part < std::int32_t(tb::kPlateParts.size()); ++part) {
      const tb::PictureRow& row = tb::kPlateParts[std::size_t(part)];
      image_element* element = nullptr;
      if (part == tb::kPlateScroll) {
        // The overlay needs an element whose texture range can move, and scroll_ keeps its full
        // type because Scroll calls SetURange on it.
        scroll_ = new texture_range_image_element(row.image);
        element = scroll_;
      } else {
        element = new image_element(row.image);
      }
      top_bar_builder::AddPart(parts, element, row, true);
      if (part == tb::kPlateCrest) crest_ = element;
      if (part == tb::kPlatePortrait) portrait_ = element;
    }
    command_ = new CTopBarCommand(this);
    // The speed control is created last, so a non-null speed_ tells ApplyMode that the plate and
    // both strips exist as well.
    speed_ = new CTopBarSpeed(this);
  }
  widget::Initialize();
  // Earlier locks do not survive Initialize; the mask and the centre buttons are reset together so
  // that they agree.
  lockMask_ = 0;
  speed_->EnableCentreButtons(true);
}

bool CTopBar::ContainsPointViaChildren(CPoint point) const {
  if (IsActive() && speed_ != nullptr) {
    // During the plate's own slide the buttons go out wherever the point is, because the plate's
    // bounds are still moving.
    if (plate_ == nullptr || plate_->IsRunning())
      speed_->SlideSideButtonsOut();
    else if (plate_->ContainsPoint(point))
      speed_->SlideSideButtonsIn();
    else
      speed_->SlideSideButtonsOut();
  }
  return transition_widget::ContainsPointViaChildren(point);
}

void CTopBar::Update() {
  // The label comes first, then the clan. ChooseClan compares the month on the strip with the
  // game's, and ShowClan then brings the strip up to date, so the choice has to be made before the
  // drawing.
  if (IsActive()) {
    RefreshPhaseLabel();
    ShowClan(ChooseClan());
  }
  transition_widget::Update();
}

void CTopBar::CompleteTransition() {
  // Entries may still be null here; the dynamic_cast below gives null for them, and they are
  // skipped.
  widget* const parts[] = {info_, speed_, command_, plate_};
  if (kind == tk::kDelayThenHide) {
    for (widget* part : parts)
      if (auto* sliding = dynamic_cast<transition_widget*>(part);
          sliding != nullptr && sliding->IsRunning()) {
        // While one part is still sliding, the base call is put off, so the bar stays in its hide
        // and does not vanish under the moving part. The pending layout keeps it due for another
        // pass.
        SetLayoutPending(true);
        return;
      }
  }
  // The kind is saved before the base call, which may reset it, because the test below needs the
  // transition that has just ended.
  const std::int32_t finished = kind;
  transition_widget::CompleteTransition();
  // With no transition behind it there is nothing to settle; otherwise each part's own slide is
  // brought to its end along with the bar's.
  if (finished == tk::kNone) return;
  for (widget* part : parts)
    if (auto* sliding = dynamic_cast<transition_widget*>(part)) sliding->FinishTransition();
}

// ---- show, hide and the scene's parts ------------------------------------------------------

void CTopBar::Show() {
  // A bar already shown is left alone, so repeated calls do not restart the slides.
  if (IsActive()) return;
  SetDisabled(false);
  // The bar itself gets no movement of its own, only its parts slide in. ApplyMode comes after
  // them so that its choice of shown parts is the last word.
  StartTransition(tk::kNone, 0, 0);
  SlideParts(tk::kSlideInFromLeft, tb::kPlateSlideDistance, tb::kStripSlideDistance, false);
  ApplyMode();
}

// A hidden bar is enabled first, so the hide takes the same path from either state. The bar only
// waits while the parts slide out, and CompleteTransition extends that wait when a part is late.
void CTopBar::Hide() {
  if (!IsActive()) SetDisabled(false);
  StartTransition(tk::kDelayThenHide, tb::kHideWaitMs, 0);
  SlideParts(tk::kSlideOutLeft, tb::kSlideOutDistance, tb::kSlideOutDistance, true);
  ApplyMode();
}

void CTopBar::SlideParts(std::int32_t slide, std::int32_t plateDistance, std::int32_t stripDistance,
                         bool onlyShownSpeed) {
  // A hide passes onlyShownSpeed, so a speed control that the scene keeps hidden is not set
  // sliding. It moves by the plate's distance, which keeps the two together.
  if (!onlyShownSpeed || speed_->IsActive())
    speed_->StartTransition(slide, tb::kSlideMs, plateDistance);
  plate_->StartTransition(slide, tb::kSlideMs, plateDistance);
  if (mode_ == tb::kBattleMode) return;
  info_->StartTransition(slide, tb::kSlideMs, stripDistance);
  command_->StartTransition(slide, tb::kSlideMs, stripDistance);
}

void CTopBar::RefreshIfShown() {
  if (IsActive()) ApplyMode();
}

void CTopBar::ApplyMode() {
  const std::int32_t scene = GetCurrentSceneType();
  // Without a root widget, a scene or the built parts there is nothing to arrange, and the parts
  // stay as they are.
  if (GetRootWidget() == nullptr || scene < 0 || speed_ == nullptr) return;
  part_widget& parts = *plate_->Parts();
  // The speed control and the portrait exclude each other: showing one hides the other.
  if (scene == kBarRunScene || scene == kBarBattleScene || mode_ == tb::kBattleMode) {
    if (!speed_->IsActive()) speed_->SetDisabled(false);
    parts.SetPartVisible(tb::kPlatePortrait, false);
    speed_->RefreshGaugeFromDate();
    // Scroll is called from here alone, so the overlay advances only when ApplyMode runs, through
    // RefreshIfShown, Show or Hide, and not from Update.
    if (scene == kBarRunScene) Scroll();
  } else {
    if (speed_->IsActive()) speed_->SetDisabled(true);
    parts.SetPartVisible(tb::kPlatePortrait, true);
  }
  // The field battle's status bar takes the top of the screen: the strips give way to it.
  for (widget* strip : {static_cast<widget*>(command_), static_cast<widget*>(info_)}) {
    const bool shown = !strip->HasState(widget_state::kHidden);
    if (mode_ == tb::kBattleMode) {
      if (shown) strip->SetDisabled(true);
    } else if (!shown) {
      strip->SetDisabled(false);
    }
  }
}

void CTopBar::Scroll() {
  // A start of 0 means that no cycle is running; the next call that may scroll begins again from
  // the picture's start.
  if (mode_ != tb::kNormalMode || scroll_ == nullptr ||
      !plate_->Parts()->IsPartVisible(tb::kPlateScroll)) {
    scrollStart_ = 0;
    return;
  }
  // The period is read on each call, so a change of game speed counts from the next step.
  const std::uint32_t period =
      ScrollPeriodFor(CSystemConfig::GetInstance().GetOptions().Get(option_number::kGameSpeed));
  const std::uint32_t now = GetUiHost().NowMs();
  std::uint32_t d = 0;
  if (scrollStart_ == 0) {
    scrollStart_ = now;
  } else {
    // Unsigned subtraction keeps the elapsed time right when the millisecond counter wraps. With a
    // period of 1000 and 2300 ms elapsed, d becomes 300 and the start moves to now - 300, so the
    // next call continues from there without a jump.
    d = now - scrollStart_;
    if (d > period) {
      d %= period;
      scrollStart_ = now - d;
    }
  }
  // x runs from 0 to 1 over a period. At x = 0.3 the range is -0.3 to kScrollHalf - 0.3: the
  // window keeps its width and only shifts.
  const float x = float(d) / float(period);
  scroll_->SetURange(-x, tb::kScrollHalf - x);
  plate_->Parts()->SetLayoutPending(true);
}

// Picks the phase row for the mode and scene and touches the label only when the row's code
// changes. The overlay's visibility is set on every call, since a halt can come in the middle of a
// phase.
void CTopBar::RefreshPhaseLabel() {
  const std::int32_t scene = GetCurrentSceneType();
  if (GetRootWidget() == nullptr || scene < 0 || plate_ == nullptr) return;
  part_widget& parts = *plate_->Parts();
  if (!plate_->IsActive()) plate_->SetDisabled(false);
  const tb::PhaseRow* phase = PhaseFor(mode_, scene);
  bool scrolls = false;
  // With no row the stored code falls back to kNoPhase, so a later row with another code counts as
  // a change and brings the hidden label back.
  std::int32_t code = tb::kNoPhase;
  if (phase == nullptr) {
    parts.SetPartVisible(tb::kPlateLabel, false);
  } else {
    code = phase->code;
    // The running month's overlay stands still while the month halts.
    scrolls = phase->scrolls && !IsRunSceneHalted();
    if (code != phaseCode_) {
      parts.SetPartVisible(tb::kPlateLabel, true);
      if (auto* label = static_cast<image_element*>(parts.GetPart(tb::kPlateLabel))) {
        label->SetImage(phase->image);
        parts.SetLayoutPending(true);
      }
      plate_->SetVisibleBit(phase->plateInput);
    }
  }
  // This asks whether the overlay was visible until now, so it must precede the SetPartVisible
  // below. The range returns to its start once, when the scrolling stops.
  if (!scrolls && parts.IsPartVisible(tb::kPlateScroll) && scroll_ != nullptr) {
    scrollStart_ = 0;
    scroll_->SetURange(0.0f, tb::kScrollHalf);
  }
  parts.SetPartVisible(tb::kPlateScroll, scrolls);
  phaseCode_ = code;
}

// ---- the followed clan ---------------------------------------------------------------------

CSeiryoku* CTopBar::ChooseClan() {
  CSeiryoku* result = nullptr;
  const CWorld* world = GetWorld();
  if (IsRecordBlocked()) {
    if (GetCurrentSceneType() < 0 || info_ == nullptr) return nullptr;
    if (IsValidRecord(followed_)) {
      ranked_ = followed_;
      result = followed_;
    } else {
      const CGameState* game = world != nullptr ? world->GetGameState() : nullptr;
      // The strip's month serves as the mark of the last ranking: the clans are sorted again only
      // when the game's month has moved past it or the ranked clan is no longer valid.
      const bool monthChanged =
          game != nullptr && info_->ShownMonth() != game->GetCurrentDate().month;
      if (GetCurrentSceneType() == kBarRunScene && world != nullptr &&
          (monthChanged || !IsValidRecord(ranked_))) {
        // A copy is sorted, so the world's own list keeps its order.
        std::vector<CSeiryoku*> clans(world->GetSeiryokuList().begin(),
                                      world->GetSeiryokuList().end());
        // More bases come first, then the higher count from CountKyoten(true), then the lower
        // index. Clans with 5 bases each and castle counts of 2 and 3 put the second ahead. The
        // index settles full ties, so the result does not depend on the list's order.
        std::sort(clans.begin(), clans.end(), [](const CSeiryoku* a, const CSeiryoku* b) {
          const std::int32_t basesA = a->CountKyoten(false), basesB = b->CountKyoten(false);
          if (basesA != basesB) return basesA > basesB;
          const std::int32_t castlesA = a->CountKyoten(true), castlesB = b->CountKyoten(true);
          if (castlesA != castlesB) return castlesA > castlesB;
          return a->GetIndex() < b->GetIndex();
        });
        ranked_ = !clans.empty() && IsValidRecord(clans.front()) ? clans.front() : nullptr;
      }
      result = ranked_;
    }
  } else {
    result = GetPlayerSeiryoku();
    // Without a direct player clan, the first valid clan marked as a player's is taken.
    if (result == nullptr && world != nullptr) {
      for (CSeiryoku* clan : world->GetSeiryokuList())
        if (IsValidRecord(clan) && clan->IsPlayer()) {
          result = clan;
          break;
        }
    }
    // Even a null result is stored, so a blocked spell after it starts from the ranking.
    followed_ = result;
  }
  return IsValidRecord(result) ? result : nullptr;
}

void CTopBar::ShowClan(CSeiryoku* clan) {
  // In battle mode the strip is hidden and left untouched; otherwise its date is refreshed even
  // when there is no clan to show.
  if (mode_ != tb::kBattleMode) {
    info_->RefreshDate();
    if (clan != nullptr) info_->ShowClan(clan);
  }
  if (clan == nullptr) return;
  part_widget& parts = *plate_->Parts();
  // The picture is set and the layout requested only when the id changes, because this runs on
  // every update.
  if (const std::int32_t crest = clan->GetKamonPictureId(tb::kPlateCrestVariant);
      crest != shownCrest_) {
    shownCrest_ = crest;
    crest_->SetImage(crest);
    parts.SetLayoutPending(true);
  }
  const CBushou* lord = clan->GetDaimyou();
  // A clan without a lord keeps the portrait shown before, while its crest has already been
  // updated.
  if (lord == nullptr) return;
  if (const std::int32_t face = lord->GetKaoPictureId(tb::kPlatePortraitSize);
      face != shownPortrait_) {
    shownPortrait_ = face;
    portrait_->SetImage(face);
    parts.SetLayoutPending(true);
  }
}

void CTopBar::RefreshClan() {
  if (IsActive()) ShowClan(ChooseClan());
}

// ---- the calls from outside ----------------------------------------------------------------

void CTopBar::SetBattleMode(bool on) {
  // Only the mode changes here; the strips follow at the next ApplyMode, and the lock bits stay as
  // they were.
  mode_ = on ? tb::kBattleMode : tb::kNormalMode;
  if (on && GetCurrentSceneType() == kBarBattleScene && speed_ != nullptr && !speed_->IsActive())
    speed_->SetDisabled(false);
}

void CTopBar::SetSpeedLock(bool on) {
  // Each lock owns one bit. If the speed lock and the locked mode are both on, releasing one
  // leaves the mask non-zero and the centre buttons stay off until the other is released too.
  lockMask_ = on ? (lockMask_ | tb::kSpeedLockBit) : (lockMask_ & ~tb::kSpeedLockBit);
  ApplyLocks();
}

void CTopBar::SetLockedMode(bool on) {
  if (on) {
    lockMask_ |= tb::kLockedModeBit;
    mode_ = tb::kLockedMode;
  } else {
    lockMask_ &= ~tb::kLockedModeBit;
    mode_ = tb::kNormalMode;
  }
  ApplyLocks();
}

void CTopBar::ApplyLocks() {
  if (speed_ != nullptr) speed_->EnableCentreButtons(lockMask_ == 0);
}

void CTopBar::RequestSpeedPop() {
  if (speed_ != nullptr) speed_->RequestPop();
}

void CTopBar::SetTutorialText(const char* text) {
  if (info_ != nullptr) info_->SetTutorialText(text);
}

std::int32_t CTopBar::ScreenBottom() const {
  if (!IsActive()) return 0;
  // At y 20 with a height of 82 this gives 102.
  return GetAbsolutePosition().y + height;
}

bool CTopBar::IsPushed() const {
  // Label picks the line by its index; a missing, hidden or empty line does not count as pushing.
  const framed_text_widget* line = info_ != nullptr ? info_->Label(tb::kTutorialLabel) : nullptr;
  return IsActive() && line != nullptr && line->IsActive() && *line->GetText() != '\0';
}
