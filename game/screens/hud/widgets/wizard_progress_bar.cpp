// The wizard progress bar.
#include "game/screens/hud/widgets/wizard_progress_bar.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "game/resource/wrap_text.h"
#include "game/screens/command/wizard/strategy_wizard_cmd_ctrl.h"
#include "game/screens/hud/widgets/guide_message_bar.h"
#include "game/ui/controls/anim_buttons.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/part_widget.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/dialogs/screen_layout.h"
#include "game/ui/elements/frame_element.h"
#include "game/ui/elements/image_element.h"
#include "game/ui/elements/text_element.h"
#include "game/ui/elements/text_style.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/entity_ref.h"
#include "game/world/turn/game_state.h"
#include "game/world/world_accessors.h"

namespace wpb = wizard_progress_bar;

namespace {

// The track's parts.
constexpr std::int32_t kSeparatorPart = 0;
constexpr std::int32_t kIconPart = 1;
// The indexes follow the order in which Initialize adds the parts: separator, icon, four markers
// (2 to 5), then the step texts. Adding or dropping a part there shifts those behind it, so the
// constants have to change with it.
constexpr std::int32_t kFirstMarkerPart = 2;
constexpr std::int32_t kFirstStepTextPart = 6;
// The label sizes of SetStepTarget's kinds.
constexpr std::int32_t kDistrictWrap = 120;
constexpr std::int32_t kBaseWrap = 105;
constexpr std::int32_t kClanWrap = 140;
constexpr std::int32_t kLabelSize = 18;
constexpr std::int32_t kBaseLabelSize = 13;

// Corps 0 of the player's clan, or null when there is no valid clan; the labour and gold readers
// below turn null into 0.
CGundan* PlayerLordCorps() {
  CSeiryoku* clan = GetPlayerSeiryoku();
  if (clan == nullptr || !clan->IsValid()) return nullptr;
  return clan->GetGundan(0);
}

std::int32_t PlayerLordLabor() {
  const CGundan* corps = PlayerLordCorps();
  return corps != nullptr ? corps->GetFreeWorkers() : 0;
}

std::int32_t PlayerLordGold() {
  const CGundan* corps = PlayerLordCorps();
  return corps != nullptr ? corps->GetGold() : 0;
}

// Unlike labour and gold, this reads the corps that the game state names as the player's, which
// need not be corps 0 of the clan.
std::int32_t PlayerCorpsIncome() {
  const CGameState* state = GetGameState();
  const CGundan* corps = state != nullptr ? state->GetPlayerGundan() : nullptr;
  return corps != nullptr ? SumBaseValue(corps, true) : 0;
}

}  // namespace

// Packs the chosen fields from the right edge leftwards, so field 0 stands rightmost. With a right
// edge of 100, a gap of 5 and widths of 20 and 30, field 0 would start at 80 and field 1 at 80 - 5
// - 30 = 45.
std::array<std::int32_t, wpb::kFieldCount> wizard_progress_bar::FieldPositions(std::uint32_t mask) {
  std::array<std::int32_t, kFieldCount> at{};
  std::int32_t right = kFieldsRight;
  for (std::int32_t j = 0; j < kFieldCount; ++j) {
    // A field left out takes neither width nor gap, so the others close up. Setup hides a field by
    // its -1.
    if ((mask & (1u << j)) == 0) {
      at[std::size_t(j)] = -1;
      continue;
    }
    right -= kFields[std::size_t(j)].width;
    at[std::size_t(j)] = right;
    right -= kFieldGap;
  }
  return at;
}

CPoint wizard_progress_bar::HomePosition() { return CPoint(CenteredPanelX(), TopBarHeight()); }

// The home rectangle starts out equal to the constructed one; Setup later changes both sizes
// together through SetSizeAndHome.
CWizardProgressBar::CWizardProgressBar(widget* parent)
    : transition_widget(parent, wpb::HomePosition().x, wpb::HomePosition().y, wpb::kWidth,
                        wpb::kHeight, widget_state::kInput) {
  home_x = x;
  home_y = y;
  home_width = width;
  home_height = height;
}

CWizardProgressBar::~CWizardProgressBar() = default;

// Creates the child widgets and connects their signals; Setup afterwards only changes what is made
// here. Most other methods use these pointers without a null check, so this has to run before
// them.
void CWizardProgressBar::Initialize() {
  background_ = new frame_widget(this, wpb::kFrameImage, 0, 0, wpb::kWidth, wpb::kHeight);
  for (std::int32_t j = 0; j < wpb::kFieldCount; ++j) {
    const wpb::FieldRow& row = wpb::kFields[std::size_t(j)];
    // The x of 0 is provisional: the real position depends on the field mask, which arrives with
    // Setup.
    fields_[std::size_t(j)] = new part_widget(this, 0, wpb::kFieldY, row.width, wpb::kFieldHeight);
  }
  track_ = new part_widget(this, 0, 0, wpb::kWidth, wpb::kHeight);
  // The track is as large as the whole bar and lies over the fields' area, hence the bit that
  // passes to the parent.
  track_->state |= widget_state::kPassToParent;
  for (std::int32_t j = 0; j < wpb::kFieldCount; ++j) {
    const wpb::FieldRow& row = wpb::kFields[std::size_t(j)];
    part_widget* field = fields_[std::size_t(j)];
    const CPoint origin(0, 0);
    field->AddPart(new frame_element(wpb::kFieldFrameImage, row.width, wpb::kFieldHeight, false),
                   &origin, true, true);
    // A field without an icon has one part fewer, so its caption and value sit at lower indexes.
    // That is why the value elements are kept by pointer in fieldValues_ instead of being looked
    // up by index.
    if (row.icon >= 0) field->AddPart(new image_element(row.icon), &row.iconAt, true, true);
    auto* caption =
        new text_element(row.caption, 0.0f, 0.0f, float(row.captionBox.width),
                         float(row.captionBox.height), wpb::kCaptionFlags, wpb::kTextColour);
    ApplyTextStyle(caption, wpb::kCaptionStyle, true);
    const CPoint captionAt(row.captionBox.x, row.captionBox.y);
    field->AddPart(caption, &captionAt, true, true);
    auto* value = new text_element("", 0.0f, 0.0f, float(row.valueBox.width),
                                   float(row.valueBox.height), wpb::kValueFlags, wpb::kTextColour);
    ApplyTextStyle(value, wpb::kValueStyle, true);
    const CPoint valueAt(row.valueBox.x, row.valueBox.y);
    field->AddPart(value, &valueAt, true, true);
    fieldValues_[std::size_t(j)] = value;
  }
  {
    auto* separator = new image_element(wpb::kSeparatorImage);
    separator->SetWidth(wpb::kSeparatorWidth);
    const CPoint at(wpb::kSeparatorX, wpb::kSeparatorY);
    track_->AddPart(separator, &at, true, true);
    const CPoint iconAt(wpb::kIconX, wpb::kIconY);
    // The placeholder secures part index 1 for the icon; Setup gives it the real image or hides
    // the part.
    track_->AddPart(new image_element(wpb::kIconPlaceholder), &iconAt, true, true);
    for (std::int32_t i = 0; i < wpb::kStepCount; ++i) {
      const CPoint markerAt(wpb::kStepX + wpb::kStepPitch * i, wpb::kStepY);
      track_->AddPart(new image_element(wpb::kMarkerImage), &markerAt, true, true);
    }
    for (std::int32_t i = 0; i < wpb::kStepCount; ++i) {
      auto* text =
          new text_element("", 0.0f, 0.0f, float(wpb::kStepTextWidth), float(wpb::kStepTextHeight),
                           wpb::kStepTextFlags, wpb::kTextColour);
      ApplyTextStyle(text, 0, true);
      const CPoint textAt(wpb::kStepTextX + wpb::kStepPitch * i, wpb::kStepTextY);
      track_->AddPart(text, &textAt, true, true);
    }
  }
  cursor_ = new anim_picture(this, 6, 50, wpb::kCursorWidth, wpb::kCursorHeight);
  for (std::int32_t i = 0; i < wpb::kStepCount; ++i) {
    auto* button = new labelled_button(this, wpb::kStepX + wpb::kStepPitch * i, wpb::kStepY,
                                       wpb::kStepWidth, wpb::kStepHeight);
    button->CreateInnerImageButton(wpb::kStepButtonImages, "")->state |=
        widget_state::kRectangleHit;
    stepButtons_[std::size_t(i)] = button;
  }
  for (std::int32_t i = 0; i < wpb::kStepCount; ++i)
    balloons_[std::size_t(i)] = new framed_text_widget(
        this, "", wpb::kBalloonX + wpb::kStepPitch * i, wpb::kBalloonY, wpb::kBalloonWidth,
        wpb::kBalloonHeight, wpb::kBalloonFlags, wpb::kTextColour, -1, -1);
  autoButton_ =
      new image_button(this, "", wpb::kAutoX, wpb::kAutoY, wpb::kAutoWidth, wpb::kAutoHeight,
                       image_button_kind::kSingle, wpb::kAutoImages, 0, 0);
  autoButton_->state |= widget_state::kRectangleHit;
  // The guide bar belongs to this bar's parent, not to the bar. It is therefore placed from the
  // bar's absolute position, and Update has to hide it explicitly.
  guideBar_ = new CGuideMessageBar(GetParent(), 0);
  for (std::int32_t i = 0; i < wpb::kStepCount; ++i) {
    image_button* inner = stepButtons_[std::size_t(i)]->inner_button();
    // The step number is captured by value because the loop variable is gone when a signal fires.
    // The bar itself is captured as a plain pointer, so the buttons must not signal after it has
    // been destroyed.
    inner->sig_click.Connect([this, i](widget*) { OnStepClicked(i); });
    inner->sig_enter.Connect([this, i](widget*) { OnStepEnter(i); });
    inner->sig_leave.Connect([this, i](widget*) { OnStepLeave(i); });
  }
  // The owner is looked up when the signal fires, so this one connection serves whichever owner
  // the latest Setup stored, and does nothing while there is none.
  autoButton_->sig_click.Connect([this](widget*) {
    if (owner_ != nullptr) owner_->OnAuto();
  });
  autoButton_->sig_enter.Connect([this](widget*) {
    if (owner_ != nullptr) owner_->OnAutoEnter();
  });
  autoButton_->sig_leave.Connect([this](widget*) {
    if (owner_ != nullptr) owner_->OnAutoLeave();
  });
  autoButton_->SetHint(wpb::kAutoTooltip, nullptr);
  autoButton_->SetHidden(true);
  // The base initialisation runs once the children exist; the cursor's picture and the balloons'
  // flags are set after it.
  transition_widget::Initialize();
  cursor_->SetImage(wpb::kCursorImage, 0, 0);
  for (std::int32_t i = 0; i < wpb::kStepCount; ++i) {
    framed_text_widget* balloon = balloons_[std::size_t(i)];
    balloon->SetTextFlags(wpb::kBalloonFlags);
    if (singleStep_ == 0) ResetBalloon(i);
  }
  const CPoint guideAt = GuidePosition();
  guideBar_->ShowAt(&guideAt);
}

void CWizardProgressBar::Update() {
  const bool open = owner_ != nullptr && owner_->IsStepOpen();
  // The step buttons can be seen only while the owner reports an open step. As this is decided
  // again at each update, the hiding done in OnStepClicked lasts until the next one.
  for (labelled_button* button : stepButtons_)
    if (button != nullptr) button->SetVisibleBit(open);
  if (guideBar_ != nullptr && !IsActive() && !guideBar_->HasState(widget_state::kHidden))
    guideBar_->SetHidden(true);
  transition_widget::Update();
}

// Asks for the position again rather than reusing the stored home, as it is derived from the
// panel's centring and the top bar's height.
void CWizardProgressBar::MoveToHome() { SetPositionAndHome(wpb::HomePosition()); }

void CWizardProgressBar::SlideIn() {
  // A running transition is ended first, so the new slide does not start from a half-way position.
  FinishTransition();
  StartTransition(transition_kind::kSlideInFromAbove, wpb::kSlideMs, wpb::kSlideDistance);
}

void CWizardProgressBar::SlideOut() {
  // An inactive bar has nothing to slide out, so a second call after it has gone does nothing.
  if (!IsActive()) return;
  FinishTransition();
  StartTransition(transition_kind::kSlideOutUp, wpb::kSlideMs, wpb::kSlideDistance);
}

CPoint CWizardProgressBar::GuidePosition() const {
  const CPoint at = GetAbsolutePosition();
  return CPoint(at.x + wpb::kGuideX,
                at.y + (singleStep_ != 0 ? wpb::kSingleStepGuideY : wpb::kGuideY));
}

CPoint CWizardProgressBar::StepRect(std::int32_t step) const {
  // Only the step's top left corner, relative to the bar, despite the name.
  return CPoint(wpb::kStepX + wpb::kStepPitch * step, wpb::kStepY);
}

bool CWizardProgressBar::IsStepIndex(std::int32_t step) const {
  return step >= 0 && step < wpb::kStepCount;
}

std::int32_t CWizardProgressBar::ShownStepCount() const {
  // The last page has no step of its own, so four pages show three steps. The clamp covers a page
  // count of 0, which would give -1, and counts beyond the available steps.
  return std::clamp(pageCount_ - 1, 0, wpb::kStepCount);
}

// Starts a new wizard run on the existing widgets: it stores the description, resets the progress
// state, resizes the bar, and then refreshes the steps, the fields, the auto button and the guide
// line. The page count and single-step flag must be stored first, as the helpers called further
// down read them.
void CWizardProgressBar::Setup(const WizardBarDesc& desc) {
  // Before Initialize the children used below do not exist, so the call is dropped without effect.
  if (!HasState(widget_state::kInitialized)) return;
  // A bar that was finalized or hidden after an earlier run is brought back for this one.
  if (HasState(widget_state::kFinalized) || HasState(widget_state::kHidden)) {
    state &= ~widget_state::kFinalized;
    SetHidden(false);
  }
  owner_ = desc.owner;
  pageCount_ = desc.pageCount;
  singleStep_ = desc.singleStep ? 1 : 0;
  fieldMask_ = desc.fieldMask;
  autoShown_ = desc.autoShown ? 1 : 0;
  current_ = 0;
  highlighted_ = -1;
  // No step has been left yet. With the current step at 0, AnimateStepChange then finds nothing to
  // animate.
  previous_ = -1;
  complete_ = 1;
  finalState_ = 0;
  locked_ = 0;
  background_->MoveTo(0, 0);
  track_->MoveTo(0, 0);
  if (draw_element* separator = track_->GetPart(kSeparatorPart))
    separator->SetWidth(wpb::kSeparatorWidth);
  // The single-step form has its own height and goes without cursor, markers, step texts and
  // balloons.
  const CSize size(wpb::kWidth, singleStep_ != 0 ? wpb::kSingleStepHeight : wpb::kHeight);
  SetSizeAndHome(size);
  static_cast<frame_widget*>(background_)->SetSize(CPoint(size.cx, size.cy));
  cursor_->SetHidden(singleStep_ != 0);
  if (auto* icon = static_cast<image_element*>(track_->GetPart(kIconPart))) {
    // An icon of -1 hides the part but leaves it in the track, so the marker and text indexes stay
    // valid.
    if (desc.icon == -1) {
      track_->SetPartVisible(kIconPart, false);
    } else {
      icon->SetImage(desc.icon);
      icon->SetScale(1.0f, 1.0f);
      track_->SetPartVisible(kIconPart, true);
    }
  }
  // With a single page there is no step 0 to point at, and this call hides the cursor again.
  MoveCursorToStep(0);
  for (std::int32_t i = 0; i < wpb::kStepCount; ++i) {
    labelled_button* button = stepButtons_[std::size_t(i)];
    EnableInnerButton(*button);
    stepIcons_[std::size_t(i)] = -1;
    stepFilled_[std::size_t(i)] = false;
    // The stored text is emptied before RefreshStepLabel copies it to the button; in the other
    // order the label would keep the previous run's text.
    stepText_[std::size_t(i)][0] = '\0';
    ClearAttention(i);
    RefreshStepLabel(i);
    button->SetHidden(true);
    stepDeps_[std::size_t(i)] = desc.dependencies[std::size_t(i)];
    if (singleStep_ == 0) ResetBalloon(i);
    // Three pages show the markers and texts of steps 0 and 1 and hide the rest.
    SetMarkerAndTextShown(i, i < pageCount_ - 1 && singleStep_ == 0);
    if (auto* text = static_cast<text_element*>(track_->GetPart(kFirstStepTextPart + i)))
      text->SetText(desc.captions[std::size_t(i)] != nullptr ? desc.captions[std::size_t(i)] : "");
  }
  filledMask_ = 0;
  const auto at = wpb::FieldPositions(fieldMask_);
  for (std::int32_t j = 0; j < wpb::kFieldCount; ++j) {
    part_widget* field = fields_[std::size_t(j)];
    if (at[std::size_t(j)] < 0) {
      field->SetHidden(true);
      continue;
    }
    field->SetHidden(false);
    field->MoveTo(at[std::size_t(j)], wpb::kFieldY);
  }
  // Labour, gold and income start from the live game values. The other fields keep their text
  // until their own setters run.
  SetFieldNumber(2, PlayerLordLabor());
  SetFieldNumber(3, PlayerLordGold());
  SetFieldNumber(4, PlayerCorpsIncome());
  SetAutoButtonEnabled(autoShown_ != 0);
  autoButton_->SetHidden(autoShown_ == 0);
  // Worked out only now because the guide's offset depends on singleStep_ and the bar's position.
  const CPoint guideAt = GuidePosition();
  guideBar_->ShowAt(&guideAt);
  guideBar_->SetTextStyle(singleStep_ != 0 ? wpb::kSingleStepGuideStyle : wpb::kGuideStyle);
}

void CWizardProgressBar::SetMarkerAndTextShown(std::int32_t step, bool shown) {
  track_->SetPartVisible(kFirstMarkerPart + step, shown);
  track_->SetPartVisible(kFirstStepTextPart + step, shown);
}

void CWizardProgressBar::ResetBalloon(std::int32_t step) {
  framed_text_widget* balloon = balloons_[std::size_t(step)];
  balloon->SetText("");
  balloon->SetHidden(true);
}

void CWizardProgressBar::ClearAttention(std::int32_t step) {
  stepAttention_[std::size_t(step)] = false;
  stepButtons_[std::size_t(step)]->HideIcon();
}

// The icon is shown only on the change from unmarked to marked, so UpdateCompleteness can call
// this repeatedly.
void CWizardProgressBar::SetAttention(std::int32_t step) {
  if (stepAttention_[std::size_t(step)]) return;
  stepAttention_[std::size_t(step)] = true;
  stepButtons_[std::size_t(step)]->ShowIcon();
}

void CWizardProgressBar::RefreshStepLabel(std::int32_t step) {
  labelled_button* button = stepButtons_[std::size_t(step)];
  button->SetText(stepText_[std::size_t(step)].data());
  button->state |= widget_state::kLayoutPending;
}

// Stores a step's choice and updates three records of it: the text buffer, the bit in filledMask_
// that dependencies are tested against, and stepFilled_ for the shown state. Empty or null text
// clears the step.
void CWizardProgressBar::SetStepText(std::int32_t step, const char* text, std::int32_t icon) {
  // The last page has no step, so an index of pageCount_ - 1 or more is ignored, as is any step of
  // a single-step bar.
  if (singleStep_ != 0 || !IsStepIndex(step) || step >= pageCount_ - 1) return;
  if (text == nullptr) text = "";
  auto& slot = stepText_[std::size_t(step)];
  // The comparison is strict to leave room for the terminator. A text that does not fit is not
  // cut: the slot keeps its old text and the mask its old bit.
  if (std::strlen(text) < wpb::kStepTextSize) {
    std::memcpy(slot.data(), text, std::strlen(text) + 1);
    // A blanked step (a wizard clears a step whose choice went) is unfilled again.
    if (*text != '\0')
      filledMask_ |= 1u << step;
    else
      filledMask_ &= ~(1u << step);
  } else {
#ifndef NDEBUG
    std::fprintf(stderr, "wizard progress bar: step %d text of %zu characters not stored\n", step,
                 std::strlen(text));
#endif
  }
  stepIcons_[std::size_t(step)] = icon;
  // While locked, the text, mask and icon are still recorded, but the label and marker on screen
  // stay as they are.
  if (locked_ != 0) return;
  RefreshStepLabel(step);
  const bool filled = slot[0] != '\0';
  stepFilled_[std::size_t(step)] = filled;
  // An empty step shows the standard empty icon whatever the caller passed; the -1 from ClearStep
  // is replaced here.
  if (!filled) stepIcons_[std::size_t(step)] = wpb::kEmptyStepIcon;
  // Puts the plain marker back in case HighlightStep had changed it.
  if (auto* marker = static_cast<image_element*>(track_->GetPart(kFirstMarkerPart + step)))
    marker->SetImage(wpb::kMarkerImage);
}

// The kind of target decides the wrap width and text size, so names of different length fit the
// step's label. An invalid target gets icon -1; the result goes through SetStepText and its
// limits.
void CWizardProgressBar::SetStepTarget(std::int32_t step, const CEntityRef& target) {
  const std::int32_t icon = target.IsValid() ? target.GetPictureId() : -1;
  std::string label;
  switch (target.GetKind()) {
    case EntityKind::Kukaku:
      WrapText(target.GetName(), label, kDistrictWrap, kLabelSize);
      break;
    case EntityKind::Kyoten:
      WrapText(target.GetName(), label, kBaseWrap, kBaseLabelSize);
      break;
    case EntityKind::Seiryoku: {
      char name[64];
      // At most 63 characters of the clan name are kept before wrapping, plus the terminator.
      std::snprintf(name, sizeof(name), "%s", target.GetName());
      WrapText(name, label, kClanWrap, kLabelSize);
      break;
    }
    default:
      label = target.GetName();
      break;
  }
  SetStepText(step, label.c_str(), icon);
}

void CWizardProgressBar::SetCaption(const char* text, std::int32_t step) {
  if (singleStep_ != 0 || !IsStepIndex(step)) return;
  framed_text_widget* balloon = balloons_[std::size_t(step)];
  balloon->SetText(text != nullptr ? text : "");
  // New text does not open the balloon; that waits for OnStepEnter. Emptying it closes one that is
  // open.
  if (text == nullptr || *text == '\0') balloon->SetHidden(true);
}

void CWizardProgressBar::SetCurrentStep(std::int32_t step) {
  if (step < 0 || step == current_) return;
  previous_ = current_;
  // The current step may go up to pageCount_, past the last step that has a button. Code that
  // indexes the step arrays with it has to check the range first.
  current_ = std::clamp(step, 0, std::max(pageCount_, 0));
  // Only a step back clears anything. Going from 3 to 1 with five pages clears steps 1, 2 and 3,
  // since choices from the new step on are to be made again; a locked bar keeps them.
  if (locked_ != 0 || current_ >= previous_ || current_ >= pageCount_ - 1) return;
  for (std::int32_t i = current_; i <= pageCount_ - 2 && i < wpb::kStepCount; ++i) ClearStep(i);
}

void CWizardProgressBar::ClearStep(std::int32_t step) {
  SetStepText(step, "", -1);
  SetCaption("", step);
}

// A highlighted step shows the highlight marker without its text, and its button is disabled;
// switching off reverses all three.
void CWizardProgressBar::HighlightStep(std::int32_t step, bool on) {
  if (singleStep_ != 0 || !IsStepIndex(step)) return;
  if (auto* marker = static_cast<image_element*>(track_->GetPart(kFirstMarkerPart + step)))
    marker->SetImage(on ? wpb::kMarkerHighlightImage : wpb::kMarkerImage);
  track_->SetPartVisible(kFirstMarkerPart + step, true);
  track_->SetPartVisible(kFirstStepTextPart + step, !on);
  labelled_button* button = stepButtons_[std::size_t(step)];
  if (on)
    DisableInnerButton(*button);
  else
    EnableInnerButton(*button);
}

// Switching on leaves the current step highlighted and the other buttons disabled. Switching off
// enables the buttons, removes the highlight and may then disable some again through
// UpdateCompleteness.
void CWizardProgressBar::FocusCurrentStep(bool on) {
  if (singleStep_ != 0) return;
  if (on) {
    for (std::int32_t i = 0; i < wpb::kStepCount; ++i) {
      if (i != current_) {
        DisableInnerButton(*stepButtons_[std::size_t(i)]);
        RefreshStepLabel(i);
      }
      ClearAttention(i);
    }
    HighlightStep(current_, true);
    // Remembered separately because current_ can change before the focus is switched off, and the
    // highlight has to be taken from the step that received it.
    highlighted_ = current_;
    return;
  }
  // Making both equal also keeps a following AnimateStepChange from replaying the last move.
  previous_ = current_;
  for (std::int32_t i = 0; i < wpb::kStepCount; ++i) {
    EnableInnerButton(*stepButtons_[std::size_t(i)]);
    RefreshStepLabel(i);
  }
  if (highlighted_ >= 0) HighlightStep(highlighted_, false);
  highlighted_ = -1;
  if (finalState_ == 1) {
    for (std::int32_t i = 0; i < wpb::kStepCount; ++i) {
      if ((filledMask_ & (1u << i)) == 0) continue;
      const bool filled = stepText_[std::size_t(i)][0] != '\0';
      stepFilled_[std::size_t(i)] = filled;
      if (filled) {
        RefreshStepLabel(i);
      } else {
        const auto* text = static_cast<text_element*>(track_->GetPart(kFirstStepTextPart + i));
        stepButtons_[std::size_t(i)]->SetText(text != nullptr ? text->GetText() : "");
        stepIcons_[std::size_t(i)] = wpb::kEmptyStepIcon;
      }
    }
  }
  // This has to come after the loop that enables the buttons, or steps with missing dependencies
  // would be left enabled.
  if (finalState_ != 0) UpdateCompleteness();
}

// Locking empties the stored texts and the mask but not the labels on the buttons, which keep what
// they show. Unlocking brings nothing back.
void CWizardProgressBar::SetLocked(bool on) {
  locked_ = on ? 1 : 0;
  if (on) {
    for (auto& text : stepText_) text[0] = '\0';
    filledMask_ = 0;
  }
  if (finalState_ == 1) finalState_ = 2;
}

// Takes the shown steps back to their starting look: button hidden, attention off and, outside
// single-step mode, balloon emptied and marker and text visible. It also lifts the lock.
void CWizardProgressBar::ResetSteps() {
  current_ = 0;
  previous_ = 0;
  MoveCursorToStep(0);
  locked_ = 0;
  if (finalState_ == 1) finalState_ = 2;
  for (std::int32_t i = 0; i < ShownStepCount(); ++i) {
    labelled_button* button = stepButtons_[std::size_t(i)];
    EnableInnerButton(*button);
    RefreshStepLabel(i);
    button->SetHidden(true);
    stepFilled_[std::size_t(i)] = false;
    ClearAttention(i);
    if (singleStep_ != 0) continue;
    ResetBalloon(i);
    SetMarkerAndTextShown(i, true);
  }
}

// Needs filledMask_ up to date, as both the dependencies and the steps themselves are judged by
// it.
void CWizardProgressBar::UpdateCompleteness() {
  bool complete = true;
  for (std::int32_t i = 0; i < ShownStepCount(); ++i) {
    const std::uint32_t deps = stepDeps_[std::size_t(i)];
    // True when the step needs a step whose bit is not set. With mask 0 and step 1 depending on
    // step 0 (bits 01), step 1 is disabled here, while step 0 gets the attention mark and makes
    // the result incomplete.
    if ((deps & ~filledMask_) != 0) {
      DisableInnerButton(*stepButtons_[std::size_t(i)]);
      RefreshStepLabel(i);
      continue;
    }
    // Only an unfilled step that could be filled now is marked; a blocked one has already been
    // skipped.
    if ((filledMask_ & (1u << i)) == 0) {
      SetAttention(i);
      complete = false;
    }
  }
  complete_ = complete ? 1 : 0;
}

void CWizardProgressBar::ReplayStepButtons() {
  cursor_->FinishTransition();
  // Starts at the earlier of the two steps, so a move from 3 to 1 shows the buttons from 1 on. The
  // lower bound covers the -1 that previous_ holds after Setup.
  for (std::int32_t i = std::max(std::min(current_, previous_), 0); i < ShownStepCount(); ++i)
    stepButtons_[std::size_t(i)]->SetHidden(false);
}

// Animates the move from previous_ to current_, so SetCurrentStep has to run first. The cursor
// slides, or jumps when one end has no step, and the buttons between the two fade.
void CWizardProgressBar::AnimateStepChange() {
  if (singleStep_ != 0 || locked_ != 0 || previous_ == current_) return;
  // Covers the state right after Setup, previous -1 and current 0, which is not a move.
  if (previous_ <= 0 && current_ <= 0) return;
  FinishTransition();
  const std::int32_t last = pageCount_ - 1;
  // A slide needs a step at both ends. From -1 or to the last page the cursor is set directly, and
  // on the last page that hides it.
  if (previous_ >= 0 && previous_ < last && current_ < last) {
    const CPoint from = StepRect(previous_);
    const CPoint to = StepRect(current_);
    cursor_->SetHidden(false);
    // Home is set to the destination before the cursor is moved back to its starting point. The
    // distance is signed, so going from step 3 to 1 gives minus two pitches.
    cursor_->SetPositionAndHome(CPoint(to.x, to.y + wpb::kCursorLift));
    cursor_->MoveTo(from.x, from.y + wpb::kCursorLift);
    cursor_->StartTransition(transition_kind::kSlideRight, wpb::kStepChangeMs, to.x - from.x);
  } else {
    MoveCursorToStep(current_);
  }
  const std::int32_t upper = std::max(previous_, current_);
  for (std::int32_t i = std::max(std::min(previous_, current_), 0); i < ShownStepCount(); ++i) {
    labelled_button* button = stepButtons_[std::size_t(i)];
    // Steps below the later of the two positions toggle. From 0 to 2 the inactive buttons 0 and 1
    // fade in; going back from 2 to 0 the same two, now active, fade out.
    if (i < upper) {
      ClearAttention(i);
      button->StartTransition(
          button->IsActive() ? transition_kind::kFadeOut : transition_kind::kFadeIn,
          wpb::kStepChangeMs, -1);
    } else {
      // Steps from the later position on are not reached yet, so they show marker and text in
      // place of a button and lose their balloon text.
      SetMarkerAndTextShown(i, true);
      button->SetHidden(true);
      balloons_[std::size_t(i)]->SetText("");
    }
  }
}

void CWizardProgressBar::MoveCursorToStep(std::int32_t step) {
  if (singleStep_ != 0) return;
  // The last page and beyond are treated like no step, which hides the cursor.
  if (step >= pageCount_ - 1) step = -1;
  if (step < 0) {
    cursor_->SetHidden(true);
    return;
  }
  const CPoint at = StepRect(step);
  cursor_->SetPositionAndHome(CPoint(at.x, at.y + wpb::kCursorLift));
}

// ---- information fields

void CWizardProgressBar::SetFieldValue(std::int32_t field, const char* text) {
  // The index is not checked; the setters in this class pass constants from 0 to 5.
  if (text_element* value = fieldValues_[std::size_t(field)]) value->SetText(text);
}

void CWizardProgressBar::SetFieldNumber(std::int32_t field, std::int32_t n) {
  // Sixteen bytes hold any 32-bit number: the longest, -2147483648, takes 11 characters and the
  // terminator.
  char text[16];
  std::snprintf(text, sizeof(text), "%d", n);
  SetFieldValue(field, text);
}

void CWizardProgressBar::SetNumber1(std::int32_t n) { SetFieldNumber(0, n); }
void CWizardProgressBar::SetNumber2(std::int32_t n) { SetFieldNumber(1, n); }
// Writes the same field as SetNumber2, so the later of the two calls is the one seen.
void CWizardProgressBar::SetCostText(const char* text) { SetFieldValue(1, text ? text : ""); }

void CWizardProgressBar::SetWorkerText(std::int32_t n) {
  // -1 asks for the live labour value, so -1 itself cannot be displayed; gold follows the same
  // rule.
  SetFieldNumber(2, n == -1 ? PlayerLordLabor() : n);
}

void CWizardProgressBar::SetGoldText(std::int32_t n, std::int32_t style) {
  SetFieldNumber(3, n == -1 ? PlayerLordGold() : n);
  // The style is applied on each call, so a style used for one amount does not linger on the next.
  if (text_element* value = fieldValues_[3]) ApplyTextStyle(value, style, true);
}

void CWizardProgressBar::SetIncomeText(std::int32_t n) {
  // Here 0, not -1, asks for the live income. To display an actual 0, SetIncomeNumber has to be
  // used.
  SetFieldNumber(4, n == 0 ? PlayerCorpsIncome() : n);
}

void CWizardProgressBar::SetIncomeNumber(std::int32_t n) { SetFieldNumber(4, n); }

void CWizardProgressBar::SetMonthlyCostText(std::int32_t n) {
  char text[32];
  // The number and suffix are cut to 31 characters if they should be longer.
  std::snprintf(text, sizeof(text), "%d%s", n, wpb::kPerMonth);
  SetFieldValue(5, text);
}

// ---- "Auto" and the guide line

void CWizardProgressBar::SetAutoButtonEnabled(bool on) {
  if (autoButton_ == nullptr) return;
  if (on)
    autoButton_->state |= widget_state::kEnabled;
  else
    autoButton_->state &= ~widget_state::kEnabled;
  // The layout bit accompanies the state change so that the button is laid out again for its new
  // state.
  autoButton_->state |= widget_state::kLayoutPending;
}

bool CWizardProgressBar::IsAutoButtonEnabled() const {
  return autoButton_ != nullptr && autoButton_->HasState(widget_state::kEnabled);
}

void CWizardProgressBar::ShowGuideText(const char* text) {
  if (guideBar_ != nullptr) guideBar_->SetText(text, 0);
}

// ---- handlers

void CWizardProgressBar::OnStepClicked(std::int32_t step) {
  if (owner_ != nullptr) owner_->GoToStep(step, false);
  // The buttons are hidden at once, after the owner has been told, which prevents a second click
  // before Update decides their visibility again.
  for (labelled_button* button : stepButtons_) button->SetVisibleBit(false);
}

void CWizardProgressBar::OnStepEnter(std::int32_t step) {
  framed_text_widget* balloon = balloons_[std::size_t(step)];
  // A step without a caption has an empty balloon, which is not opened.
  if (*balloon->GetText() != '\0') balloon->SetHidden(false);
}

void CWizardProgressBar::OnStepLeave(std::int32_t step) {
  balloons_[std::size_t(step)]->SetHidden(true);
}

// ---- state

const char* CWizardProgressBar::GetStoredStepText(std::int32_t step) const {
  // An index out of range gives an empty string, not null, so the result can be used as text
  // directly.
  return IsStepIndex(step) ? stepText_[std::size_t(step)].data() : "";
}

labelled_button* CWizardProgressBar::GetStepButton(std::int32_t step) const {
  return IsStepIndex(step) ? stepButtons_[std::size_t(step)] : nullptr;
}

bool CWizardProgressBar::IsStepFilled(std::int32_t step) const {
  return IsStepIndex(step) && stepFilled_[std::size_t(step)];
}

bool CWizardProgressBar::HasAttention(std::int32_t step) const {
  return IsStepIndex(step) && stepAttention_[std::size_t(step)];
}

bool CWizardProgressBar::IsStepShown(std::int32_t step) const {
  // A step counts as shown by its marker's visibility, whether or not its button is visible.
  return IsStepIndex(step) && track_ != nullptr && track_->IsPartVisible(kFirstMarkerPart + step);
}

framed_text_widget* CWizardProgressBar::GetBalloon(std::int32_t step) const {
  return IsStepIndex(step) ? balloons_[std::size_t(step)] : nullptr;
}

part_widget* CWizardProgressBar::GetField(std::int32_t field) const {
  return field >= 0 && field < wpb::kFieldCount ? fields_[std::size_t(field)] : nullptr;
}

const char* CWizardProgressBar::GetFieldValue(std::int32_t field) const {
  // An unknown field, or one whose value element does not exist yet, reads as empty text.
  if (field < 0 || field >= wpb::kFieldCount || fieldValues_[std::size_t(field)] == nullptr)
    return "";
  return fieldValues_[std::size_t(field)]->GetText();
}
