// CFukidashiWidget.
#include "game/screens/guide/fukidashi_widget.h"

#include "game/ai/diplomacy/clan_relations.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/units/kaisen_butai.h"
#include "game/save/system_config.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/elements/draw_element.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/map/map_object.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/world_accessors.h"
#include "game/world/world_record.h"
#include "lib/owinsys/app/d3dapp.h"

namespace {

// Shows a spoken line over either a plain frame or a badge, sized to its text and taken away after
// a set time. Initialize builds the parts; Setup then stores the line, picks the background, fits
// it and starts the clock. Each frame Update dismisses an expired line, while PostUpdate decides
// visibility and follows the anchor. Dismiss clears the line and detaches the widget, leaving its
// parts in place for the next Setup.
struct BalloonPart {
  CPoint at;
  CSize size;
};

constexpr BalloonPart kBalloonBadge{{-18, -3}, {108, 32}};
constexpr BalloonPart kBalloonLabel{{6, 6}, {320, 36}};
constexpr CPoint kBalloonBadgeLabelAt{-12, -5};
// The badge layout outside a battle: the badge's place, the label's place for two lines, and
// the badge's heights for one and two lines.
constexpr CPoint kBalloonShortBadgeAt{-21, -3};
constexpr CPoint kBalloonTwoLineLabelAt{-12, -1};
constexpr int32_t kBalloonOneLineHeight = 32;
constexpr int32_t kBalloonTwoLineHeight = fukidashi::kTallBadgeHeight;
constexpr int32_t kBalloonBattleBadgeX = -18;
constexpr int32_t kBalloonBadgeAlpha = 255;
constexpr int32_t kBalloonTextMargin = 12;
constexpr uint32_t kBalloonTextFlags = 1;
constexpr int32_t kBalloonTextStyle = 88;

// A field-battle unit's side byte: 0 the player's side, 1 a friend, others the enemy.
constexpr int32_t BattleSideBadge(int32_t side) {
  return side == 0 ? fukidashi::kOwnBadge
                   : (side == 1 ? fukidashi::kFriendBadge : fukidashi::kOtherBadge);
}

// Both suzerains must be valid records before they are compared, so two clans holding the same
// invalid value do not count as sharing one. Neither argument may be null.
bool ShareSuzerain(const CSeiryoku* a, const CSeiryoku* b) {
  const CSeiryoku* s = a->GetSuzerain();
  return IsValidRecord(s) && IsValidRecord(b->GetSuzerain()) && s == b->GetSuzerain();
}

// Bases and tribes speak in the plain frame; army units (and field-battle lines) in a badge.
bool TakesPlainFrame(const CMapObject* source) {
  return source != nullptr && (source->IsKyoten() || source->IsKokujin());
}

void ResizePart(widget& part, int32_t w, int32_t h) {
  part.width = w;
  part.height = h;
  part.SetLayoutPending(true);
}

// The line count and the widest line of the text in the label's style.
int32_t MeasureBalloonText(const char* text, TextSize* size) {
  // Without the application object the size is left as passed in, and the 0 steers SizeToText past
  // its one-line and two-line case.
  od3d_app* app = od3d_app::GetInstance();
  if (app == nullptr) return 0;
  return app->MeasureText(text, size, kBalloonTextFlags);
}

}  // namespace

// The order of the tests matters: a null owner gets the friend badge, and the player's own clan is
// matched before the player record is checked. After that a single tie is enough, so a clan with 3
// teisen months left and nothing else is shown as a friend.
int32_t FukidashiBadgeFor(const CSeiryoku* owner) {
  if (owner == nullptr) return fukidashi::kFriendBadge;
  const CSeiryoku* player = GetPlayerSeiryoku();
  if (owner == player) return fukidashi::kOwnBadge;
  if (!IsValidRecord(player)) return fukidashi::kOtherBadge;
  const bool friendly = player->GetEngunMonths(owner) > 0 || player->GetDoumeiMonths(owner) > 0 ||
                        player->GetTeisenMonths(owner) > 0 || IsFriendlyClan(player, owner) ||
                        ShareSuzerain(player, owner);
  return friendly ? fukidashi::kFriendBadge : fukidashi::kOtherBadge;
}

// Only the bare widget is made here, without a parent. Until Initialize has built the parts, Setup
// does nothing and GetText answers an empty string.
CFukidashiWidget::CFukidashiWidget()
    : widget(nullptr, fukidashi::kFreePosition.x, fukidashi::kFreePosition.y,
             fukidashi::kFreeSize.cx, fukidashi::kFreeSize.cy, 1) {}

void CFukidashiWidget::Initialize() {
  // A second call would otherwise build another set of parts and overwrite the pointers to the
  // first.
  if ((state & widget_state::kInitialized) != 0) return;
  frame_ = new frame_widget(this, fukidashi::kFrameImage, 0, 0, width, height);
  badge_ = new picture_widget(this, fukidashi::kOwnBadge, kBalloonBadge.at.x, kBalloonBadge.at.y,
                              kBalloonBadge.size.cx, kBalloonBadge.size.cy, nullptr);
  label_ = new framed_text_widget(this, "", kBalloonLabel.at.x, kBalloonLabel.at.y,
                                  kBalloonLabel.size.cx, kBalloonLabel.size.cy, kBalloonTextFlags,
                                  kBalloonTextStyle, kNoLabelIcon);
  SetDisabled(true);
  widget::Initialize();
}

const char* CFukidashiWidget::GetText() const { return label_ != nullptr ? label_->GetText() : ""; }

bool CFukidashiWidget::IsExpired(uint32_t now) const {
  // The comparison is strict: a line aged exactly kShowMs still stands and goes at the next
  // reading beyond it.
  return now - startTime_ > fukidashi::kShowMs;
}

// Returns true for the badge layout and false for the plain frame, disabling the background not
// chosen. The chosen one is enabled again in SizeToText, so the two belong together. It reads
// speaker_, which Setup must have stored beforehand.
bool CFukidashiWidget::ChooseLayout(const CMapObject* source) {
  if (IsKaisenRunning()) {
    label_->SetPosition(kBalloonBadgeLabelAt);
    // Without a field-battle unit the badge keeps the picture of its last use.
    if (const CKaisenButai* unit = GetUnitManager().FindUnitByBushou(speaker_))
      badge_->SetImage(BattleSideBadge(unit->side));
    frame_->SetDisabled(true);
    return true;
  }
  if (TakesPlainFrame(source)) {
    label_->SetPosition(kBalloonLabel.at);
    badge_->SetDisabled(true);
    return false;
  }
  label_->SetPosition(kBalloonBadgeLabelAt);
  // A line without a source passes a null owner and so takes the friend badge.
  badge_->SetImage(FukidashiBadgeFor(source != nullptr ? source->GetSeiryoku() : nullptr));
  frame_->SetDisabled(true);
  return true;
}

void CFukidashiWidget::SizeToText(bool badgeLayout) {
  // The casts give both branches the common type widget&, which the conditional needs to bind a
  // reference.
  widget& back = badgeLayout ? static_cast<widget&>(*badge_) : static_cast<widget&>(*frame_);
  TextSize size;
  const int32_t lines = MeasureBalloonText(GetText(), &size);
  int32_t backHeight = back.height;
  if (IsKaisenActive()) {
    backHeight = kBalloonOneLineHeight;
    back.SetPosition(CPoint(kBalloonBattleBadgeX, back.y));
    badge_->SetAlpha(kBalloonBadgeAlpha);
    label_->SetPosition(CPoint(label_->x, kBalloonBadgeLabelAt.y));
  } else if (badgeLayout && (lines == 1 || lines == 2)) {
    backHeight = lines == 2 ? kBalloonTwoLineHeight : kBalloonOneLineHeight;
    badge_->SetPosition(kBalloonShortBadgeAt);
    badge_->SetAlpha(kBalloonBadgeAlpha);
    // One line keeps the label at y -5 from ChooseLayout; two lines move it to -1 within the
    // taller badge.
    if (lines == 2) label_->SetPosition(kBalloonTwoLineLabelAt);
  }
  // The margin is added once to the widest line: a text 200 wide gives a background of 212.
  const int32_t backWidth = size.cx + kBalloonTextMargin;
  if (badgeLayout)
    ResizePart(back, backWidth, backHeight);
  else
    frame_->SetSize(CPoint(backWidth, backHeight));
  // The widget takes the background's size too, so its own bounds match what is shown.
  width = backWidth;
  height = backHeight;
  // An earlier line in the other layout may have left this background disabled.
  back.SetDisabled(false);
  state |= widget_state::kLayoutPending;
}

// The order is fixed: the speaker is stored before the layout looks up its unit, and the text is
// set before it is measured. A null text is shown as an empty one.
void CFukidashiWidget::Setup(const char* text, const CBushou* speaker, const CMapObject* source) {
  if (label_ == nullptr) return;
  speaker_ = speaker;
  source_ = source;
  label_->SetText(text != nullptr ? text : "");
  SizeToText(ChooseLayout(source));
  startTime_ = GetUiHost().NowMs();
}

// Puts back the idle state, including the anchor and the suppress flag, so nothing from this line
// affects the next one. It may be called again on an idle widget, since the parent is only dropped
// when there is one.
void CFukidashiWidget::Dismiss() {
  speaker_ = nullptr;
  source_ = nullptr;
  if (label_ != nullptr) label_->SetText("");
  startTime_ = 0;
  anchor_ = nullptr;
  suppressed = 0;
  SetDisabled(true);
  if (parent != nullptr) Reparent(nullptr);
  SetPosition(fukidashi::kFreePosition);
}

void CFukidashiWidget::Update() {
  // The speaker marks a live line. Without that test the zero start time left by Dismiss would
  // count as expired and dismiss the idle widget again each frame; a line set up with a null
  // speaker is not timed out here.
  if (speaker_ != nullptr && IsExpired(GetUiHost().NowMs())) Dismiss();
  widget::Update();
}

// Visibility is worked out afresh each frame, so a SetDisabled made elsewhere lasts only until the
// next pass.
void CFukidashiWidget::PostUpdate() {
  const bool battle = IsKaisenRunning();
  // Outside a battle, a requested one already hides the line; inside a battle, it is hidden only
  // by the suppress flag or by the option being 1, apart from the anchor tests below.
  if (suppressed != 0 || (!battle && IsKaisenRequested() != 0) ||
      (battle &&
       CSystemConfig::GetInstance().GetOptions().Get(fukidashi::kHideInBattleOption) == 1)) {
    SetDisabled(true);
  } else {
    SetDisabled(false);
    if (anchor_ != nullptr) {
      // With an anchor the free position serves as an offset from it, reapplied each frame so that
      // the line follows a moving anchor.
      SetPosition(CPoint(int32_t(anchor_->GetX()) + fukidashi::kFreePosition.x,
                         int32_t(anchor_->GetY()) + fukidashi::kFreePosition.y));
      // This must come after the enabling above, which it overrides; the position is still kept
      // current while the anchor is hidden.
      if (anchor_->IsHidden()) SetDisabled(true);
    } else if (speaker_ != nullptr && parent == nullptr) {
      // Neither anchored nor attached: the line lives out its time unseen.
      SetDisabled(true);
    }
  }
  widget::PostUpdate();
}

void CFukidashiWidget::OnRButtonUp(const input_event& event) {
  // The line is dismissed first, so the base handler runs on a widget already cleared and detached
  // from its parent.
  Dismiss();
  widget::OnRButtonUp(event);
}
