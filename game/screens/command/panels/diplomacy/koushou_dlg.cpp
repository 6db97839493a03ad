// The negotiation dialog and its detail widgets.
#include "game/screens/command/panels/diplomacy/koushou_dlg.h"

#include "game/ai/diplomacy/clan_relations.h"
#include "game/ai/diplomacy/gaikou_proposals.h"
#include "game/command/diplomacy/koushou_command.h"
#include "game/resource/text_format.h"
#include "game/resource/text_tables.h"
#include "game/screens/command/panels/diplomacy/koushou_cmd_ctrl.h"
#include "game/screens/command/panels/panel_routines.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/group_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/dialogs/screen_layout.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/entity_ref.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"

namespace kd = koushou_dialog;
namespace kw = koushou_widgets;

namespace {

using K = dialog_part_kind;
constexpr std::int32_t kKoushouFaceImage = 7049;
constexpr std::int32_t kKoushouFaceStyle = 11;
constexpr std::int32_t kKoushouFaceSize = 2;
constexpr std::int32_t kKoushouCrestImage = 28783;

// The dialog (design coordinates): the three frames.
constexpr dialog_part kKoushouFrames[] = {
    {K::kFrame, KoushouDesignRect({18, 80, 148, 124}), kw::kFrameImage},
    {K::kFrame, KoushouDesignRect({347, 80, 251, 54}), kw::kFrameImage},
    {K::kFrame, KoushouDesignRect({602, 80, 148, 124}), kw::kFrameImage},
};
// In the order of CStrategyKoushouDlg::Label.
constexpr PanelValueLabel kKoushouLabels[CStrategyKoushouDlg::kLabelCount] = {
    {KoushouDesignRect({506, 84, 30, 20}), {"", 2, 0}},
    {KoushouDesignRect({564, 84, 30, 20}), {"", 2, 0}},
    {KoushouDesignRect({32, 158, 120, 42}), {"", 1, 0}},
    {KoushouDesignRect({616, 158, 120, 42}), {"", 1, 0}},
    {KoushouDesignRect({351, 111, 147, 20}), {nullptr, 1, 19}},
    {KoushouDesignRect({554, 110, 40, 20}), {"", 2, 0}},
};
// The crests' and names' plates of both lords.
constexpr layout_rect kProposerPlate = KoushouDesignRect({23, 158, 140, 20});
constexpr layout_rect kTargetPlate = KoushouDesignRect({607, 158, 140, 20});
// In the order of CStrategyKoushouDlg::Picture.
constexpr layout_rect kKoushouPictures[CStrategyKoushouDlg::kPictureCount] = {
    KoushouDesignRect({23, 158, 20, 20}), KoushouDesignRect({607, 158, 20, 20}),
    KoushouDesignRect({32, 84, 122, 72}), KoushouDesignRect({616, 84, 122, 72}),
    KoushouDesignRect({540, 84, 20, 20}),
};
constexpr std::int32_t kPriceIconImage = 30924;
// The five buttons fill this area exactly: they start at 117 and stand 107 apart, and 5 x 107 =
// 535, the group's width.
constexpr layout_rect kKindGroup = KoushouDesignRect({117, 208, 535, 50});

// The kind buttons the dialog shows: where, and which end style (0 middle, 1 left, 2 right).
struct KoushouKindButtonRow {
  // Also the button's index in kinds_, so it must stay below kKindCount.
  std::int32_t kind;
  // A design coordinate; BuildKindButtons converts it together with kKindButtonY.
  std::int32_t x;
  std::int32_t style;
};
// The rows stand in screen order from left to right, with the end styles on the first and last.
// Moving a row means changing its x and style too.
constexpr KoushouKindButtonRow kKoushouKindButtons[] = {
    {koushou::kKindAlliance, 117, 1}, {koushou::kKindMarriage, 224, 0},
    {koushou::kKindDissolve, 331, 0}, {koushou::kKindVassal, 438, 0},
    {koushou::kKindSubmit, 545, 2},
};
constexpr std::int32_t kKindButtonY = 208;
constexpr state_image_ids kKindButtonImages = {29455, 29457, 29459, 29461, 29463, 29465};
constexpr state_image_ids kTermButtonImages = {29454, 29456, 29458, 29460, 29462, 29464};
// Term n stands at 209 + 107 x n inside its widget: 209 for term 0, 316 for term 1, 423 for term
// 2.
constexpr std::int32_t kTermButtonX = 209;
constexpr std::int32_t kTermButtonY = 90;
constexpr std::int32_t kTermButtonStep = 107;

// The detail widgets (relative to themselves).
constexpr PanelValueLabel kDetailDescription = {{146, 195, 440, 20}, {"", 12, 0}};
constexpr dialog_part kKikanCaption = {K::kLabel, {212, 53, 80, 20}, -1, 1, "Alliance Term"};
constexpr dialog_part kEngumiCaption = {K::kLabel, {146, 6, 80, 20}, -1, 1, "Negotiation Details"};
constexpr dialog_part kLineCaption = {K::kLabel, {146, 53, 80, 20}, -1, 1, "Negotiation Details"};
constexpr PanelValueLabel kLineDescription = {{146, 101, 440, 20}, {"", 12, 0}};
// One partner's half of the marriage widget. The plate spans crest and name together: for the left
// half the crest covers 148 to 168 and the name 168 to 288, which is the plate's 148 with a width
// of 140.
struct EngumiSideLayout {
  layout_rect choose;
  CPoint face;
  layout_rect crest;
  PanelValueLabel name;
  layout_rect plate;
};
// Index 0 is the proposer's partner and index 1 the target's, the order RefreshInfo uses. The
// right half is the left one moved by 296, for example the button from 193 to 489, so a change to
// one half belongs in both.
constexpr EngumiSideLayout kEngumiSides[2] = {
    {{193, 160, 50, 24},
     {157, 34},
     {148, 108, 20, 20},
     {{168, 108, 120, 42}, {"", 65, 0}},
     {148, 108, 140, 20}},
    {{489, 160, 50, 24},
     {453, 34},
     {444, 108, 20, 20},
     {{464, 108, 120, 42}, {"", 65, 0}},
     {444, 108, 140, 20}},
};
constexpr button_record_ex kEngumiChooseButton = {29318, 29318, 29319, 29320, 29320, -1, nullptr};
// Centred between the two halves: the left plate ends at 288 and the right one begins at 444,
// whose middle is 366, and 333 + 66 / 2 = 366.
constexpr layout_rect kPairingMark = {333, 89, 66, 28};
constexpr std::int32_t kPairingMarkImage = 29053;

// Gives null for a missing clan, so callers handle no clan and no lord in the same way.
const CBushou* KoushouLord(const CSeiryoku* clan) {
  return clan != nullptr ? clan->GetDaimyou() : nullptr;
}

// A missing officer hides the picture and leaves its old image in place. That image is replaced
// before the face is shown again.
void ShowKoushouFace(picture_widget* face, const CBushou* officer) {
  if (officer != nullptr) face->SetImage(officer->GetKaoPictureId(kKoushouFaceSize));
  face->SetHidden(officer == nullptr);
}

}  // namespace

// ---- CKoushouDetailWidget

CKoushouDetailWidget::CKoushouDetailWidget(CStrategyKoushouDlg* dialog)
    : widget(dialog, KoushouDesignRect({kw::kDetailX, kw::kDetailY, 0, 0}).x,
             KoushouDesignRect({kw::kDetailX, kw::kDetailY, 0, 0}).y, kw::kDetailWidth,
             kw::kDetailHeight, widget_state::kInput),
      dialog_(dialog) {
  hit_options |= widget_hit::kViaChildren;
}

// The derived widgets call this before adding their own parts, so the frame is the first part
// created.
void CKoushouDetailWidget::Initialize() {
  widget::Initialize();
  MakeDialogPart(this, {K::kFrame, {0, 0, kw::kDetailWidth, kw::kDetailHeight}, kw::kFrameImage});
}

// ---- CKoushouKikanWidget

void CKoushouKikanWidget::Initialize() {
  CKoushouDetailWidget::Initialize();
  MakeDialogPart(this, kKikanCaption);
  description_ = BuildPanelValue(this, kDetailDescription);
  // Read once, when the buttons are built, so the dialog's state must already be open. With a
  // highest term of 1, terms 0 and 1 are enabled and later ones are not; below 0 none is.
  const std::int32_t highest = Dialog()->State().highestTerm;
  for (std::int32_t term = 0; term < koushou::kTermCount; ++term) {
    auto* button = new CKoushouChoiceButton(
        this, MonthsText(GetAllianceTermMonths(term)), NumToText(GetAllianceCost(term)),
        kTermButtonX + kTermButtonStep * term, kTermButtonY, 0, kTermButtonImages, 0);
    button->SetIndex(term);
    button->SetChoiceEnabled(term <= highest);
    // The term is captured by value because the loop variable is gone by the time a click arrives.
    button->sig_click.Connect([this, term](widget*) { OnTermClick(term); });
    button->sig_enter.Connect([this, term](widget*) { OnTermEnter(term); });
    // Leaving a button brings back the line for the chosen term, which OnTermEnter may have
    // replaced.
    button->sig_leave.Connect([this](widget*) { RefreshInfo(); });
    terms_[std::size_t(term)] = button;
  }
  RefreshInfo();
}

void CKoushouKikanWidget::RefreshInfo() {
  // The text follows the stored term, not the button under the pointer: a prompt while no term is
  // chosen, otherwise the months of the chosen one.
  const std::int32_t term = Dialog()->State().term;
  description_->SetText(
      term == koushou::kNone
          ? PanelMsg(kd::kTermNone)
          : PanelMsg(kd::kTermChosen, {MsgArg::Number(GetAllianceTermMonths(term))}));
}

void CKoushouKikanWidget::OnTermClick(std::int32_t term) {
  // The dialog owns the choice and may refuse it; the line then stays as it is.
  if (!Dialog()->SelectTerm(term)) return;
  RefreshInfo();
}

void CKoushouKikanWidget::OnTermEnter(std::int32_t term) {
  // The normal line is set first and replaced only over a disabled button, so a refusal shown for
  // one term does not linger over an enabled one.
  RefreshInfo();
  const CKoushouChoiceButton* button = GetTermButton(term);
  if (button != nullptr && !button->IsEnabled()) description_->SetText(PanelMsg(kd::kTermTooDear));
}

CKoushouChoiceButton* CKoushouKikanWidget::GetTermButton(std::int32_t term) const {
  // An index outside the terms gives null instead of reading past the array, and OnTermEnter
  // relies on that.
  return term >= 0 && term < koushou::kTermCount ? terms_[std::size_t(term)] : nullptr;
}

const char* CKoushouKikanWidget::Description() const { return PanelLabelText(description_); }

// ---- CKoushouEngumiWidget

void CKoushouEngumiWidget::Initialize() {
  CKoushouDetailWidget::Initialize();
  MakeDialogPart(this, kEngumiCaption);
  // Both halves are built by the same steps from kEngumiSides. The side number goes into the click
  // handler and tells the dialog whose partner to ask for.
  for (std::int32_t side = 0; side < 2; ++side) {
    const EngumiSideLayout& layout = kEngumiSides[side];
    const auto s = std::size_t(side);
    choose_[s] = HitWholeButton(CreateImageButton2(this, kEngumiChooseButton, layout.choose));
    choose_[s]->sig_click.Connect([this, side](widget*) { Dialog()->OpenCandidateList(side); });
    faces_[s] = new styled_picture_widget(this, kKoushouFaceImage, layout.face.x, layout.face.y,
                                          kKoushouFaceStyle);
    faces_[s]->SetHidden(true);
    crests_[s] = CreatePictureWidgetInRect(this, layout.crest, 0, true, kKoushouCrestImage);
    names_[s] = BuildPanelValue(this, layout.name);
  }
  pairing_ = CreatePictureWidgetInRect(this, kPairingMark, 0, true, kPairingMarkImage);
  pairing_->SetHidden(true);
  compatibility_ = BuildPanelValue(this, kDetailDescription);
  // Comes last because the refresh writes to the faces, crests, names, mark and text of both
  // halves without testing them for null.
  RefreshInfo();
}

void CKoushouEngumiWidget::RefreshInfo() {
  const KoushouDialog& state = Dialog()->State();
  // The array order must match the side indexes of kEngumiSides, or each partner would appear on
  // the other clan's half.
  const CBushou* partners[2] = {state.ownPartner, state.otherPartner};
  for (std::size_t side = 0; side < 2; ++side) {
    ShowKoushouFace(faces_[side], partners[side]);
    ShowBushouCrestAndName(kEngumiSides[side].plate, partners[side], crests_[side], names_[side]);
  }
  // The mark needs two partners of different sex. With one partner missing the null tests end the
  // condition before IsFemale is called, and the mark stays hidden.
  pairing_->SetHidden(partners[0] == nullptr || partners[1] == nullptr ||
                      partners[0]->IsFemale() == partners[1]->IsFemale());
  // The message is chosen on every refresh, also while one or both partners are still missing.
  compatibility_->SetText(PanelMsg(GetEngumiCompatibilityMsg(partners[0], partners[1])));
}

image_button* CKoushouEngumiWidget::GetChooseButton(std::int32_t side) const {
  return side == 0 || side == 1 ? choose_[std::size_t(side)] : nullptr;
}

const char* CKoushouEngumiWidget::Compatibility() const { return PanelLabelText(compatibility_); }

bool CKoushouEngumiWidget::IsPairingMarkShown() const {
  return !pairing_->HasState(widget_state::kHidden);
}

// ---- CKoushouLineWidget

CKoushouLineWidget::CKoushouLineWidget(CStrategyKoushouDlg* dialog, std::int32_t msgId)
    : CKoushouDetailWidget(dialog), msgId_(msgId) {}

// One class serves two kinds: the message id given to the constructor is the only difference
// between the vassal line and the submission line.
void CKoushouLineWidget::Initialize() {
  CKoushouDetailWidget::Initialize();
  MakeDialogPart(this, kLineCaption);
  description_ = BuildPanelValue(this, kLineDescription);
  RefreshInfo();
}

void CKoushouLineWidget::RefreshInfo() {
  // The target's lord is looked up on each refresh and passed into the message as its argument.
  description_->SetText(PanelMsg(msgId_, {MsgArg::Of(KoushouLord(Dialog()->State().target))}));
}

const char* CKoushouLineWidget::Description() const { return PanelLabelText(description_); }

// ---- CStrategyKoushouDlg

CStrategyKoushouDlg::CStrategyKoushouDlg(widget* parent, CStrategyKoushouCmdCtrl* panel)
    : CStrategyWizardPage(parent, strategy_wizard_page::CentredPageX(),
                          strategy_wizard_page::CentredPageY(kd::kHeight) - kd::kLift, kd::kWidth,
                          kd::kHeight),
      panel_(panel) {
  SetTransitionState(strategy_wizard_page::kStateConfirm);
}

// The handlers capture this dialog, and the leave handler writes to the panel. They are cut before
// the child buttons are destroyed, so a leave reported during that time cannot call into a dialog
// that is going away. Slots without a button are skipped.
CStrategyKoushouDlg::~CStrategyKoushouDlg() {
  for (CKoushouChoiceButton* button : kinds_) {
    if (button == nullptr) continue;
    button->sig_click.DisconnectAll();
    button->sig_enter.DisconnectAll();
    button->sig_leave.DisconnectAll();
  }
}

// Must run before Initialize: the opened state supplies the kind refusals, the highest term and
// the clan given to the tie widgets.
void CStrategyKoushouDlg::SetTargets(CMapObject* target, CSeiryoku* proposer) {
  targetObject_ = target;
  state_ = OpenKoushouDialog(proposer, target);
}

void CStrategyKoushouDlg::Initialize() {
  CStrategyWizardPage::Initialize();
  BuildPanelParts(this, kKoushouFrames);
  for (std::size_t i = 0; i < kLabelCount; ++i)
    labels_[i] = BuildPanelValue(this, kKoushouLabels[i]);
  for (std::size_t i = 0; i < kPictureCount; ++i) {
    const layout_rect& rect = kKoushouPictures[i];
    // Faces are placed by position and style alone, while crests and the price icon are fitted to
    // their rectangle. The labels and pictures follow the order of their enums, so a new entry
    // needs its row at the same place in the table.
    if (i == kProposerFace || i == kTargetFace)
      pictures_[i] =
          new styled_picture_widget(this, kKoushouFaceImage, rect.x, rect.y, kKoushouFaceStyle);
    else
      pictures_[i] = CreatePictureWidgetInRect(
          this, rect, 0, true, i == kPriceIcon ? kPriceIconImage : kKoushouCrestImage);
    pictures_[i]->SetHidden(true);
  }
  BuildKindButtons();
  term_ = new CKoushouKikanWidget(this);
  marriage_ = new CKoushouEngumiWidget(this);
  vassal_ = new CKoushouLineWidget(this, 18193);
  submit_ = new CKoushouLineWidget(this, 18322);
  // The tie widgets take their position from term_, so they cover the same area as the other
  // details. term_ has to exist before this line.
  const CRect detail(CPoint(term_->x, term_->y), CSize(kw::kDetailWidth, kw::kDetailHeight));
  allianceInfo_ = new CKoushouDoumeiInfoWidget(this, detail.left, detail.top, state_.target, true);
  marriageInfo_ = new CKoushouEngumiInfoWidget(this, detail.left, detail.top, state_.target, true);
  vassalInfo_ = new CKoushouJuuzokuInfoWidget(this, detail.left, detail.top, state_.target, true);
  // Relies on kNone being the last Detail value. Every value before it must be answered by
  // GetDetail or by GetTieInfo; one known to neither would leave w null for the calls below.
  for (std::size_t d = 0; d < std::size_t(Detail::kNone); ++d) {
    widget* w = GetDetail(Detail(d)) != nullptr ? static_cast<widget*>(GetDetail(Detail(d)))
                                                : static_cast<widget*>(GetTieInfo(Detail(d)));
    w->Initialize();
    // All details start hidden. The RefreshAll that follows shows the one that fits the current
    // kind, if there is one.
    w->SetHidden(true);
  }
  RefreshAll();
}

void CStrategyKoushouDlg::BuildKindButtons() {
  kindGroup_ =
      new group_button(this, kKindGroup.x, kKindGroup.y, kKindGroup.width, kKindGroup.height, 0);
  for (const KoushouKindButtonRow& row : kKoushouKindButtons) {
    // The zero size is deliberate: only the converted position is used.
    const layout_rect at = KoushouDesignRect({row.x, kKindButtonY, 0, 0});
    // The cost on the button is fixed when it is built. For an alliance it is the cost of term 0,
    // whatever term is chosen later; the other kinds have no term and pass -1.
    auto* button = new CKoushouChoiceButton(
        this, GetGaikouKindName(row.kind),
        NumToText(GetKoushouKindCost(row.kind, row.kind == koushou::kKindAlliance ? 0 : -1)), at.x,
        at.y, row.style, kKindButtonImages, 1);
    button->SetIndex(row.kind);
    kindGroup_->AddButton(button);
    // The refusal is asked for once, at build time. Its text stays with the button, and
    // OnKindEnter reads it back when the pointer enters.
    const CommandRefusal refusal = GetKoushouKindRefusal(state_.proposer, state_.target, row.kind);
    button->SetChoiceEnabled(refusal.IsAvailable());
    if (refusal.IsRefused()) button->SetDisabledText(refusal.Text().c_str());
    const std::int32_t kind = row.kind;
    button->sig_click.Connect([this, kind](widget*) { SelectKind(kind); });
    button->sig_enter.Connect([this, kind](widget*) { OnKindEnter(kind); });
    // Brings back the dialog's guide line after a refusal reason was shown.
    button->sig_leave.Connect([this](widget*) {
      if (panel_ != nullptr) panel_->SetGuideText(PanelMsg(kd::kGuideDialog));
    });
    kinds_[std::size_t(row.kind)] = button;
  }
}

bool CStrategyKoushouDlg::SelectKind(std::int32_t kind) {
  // The rules decide whether the kind can be taken. On a refusal nothing is refreshed and the
  // former kind stays on show.
  if (!SelectKoushouKind(state_, kind)) return false;
  RefreshAll();
  return true;
}

bool CStrategyKoushouDlg::SelectTerm(std::int32_t term) {
  if (!SelectAllianceTerm(state_, term)) return false;
  RefreshAll();
  return true;
}

void CStrategyKoushouDlg::SetPartner(std::int32_t side, CBushou* officer) {
  // Refreshes whatever the rules made of the officer, so the widget shows the partner actually
  // stored.
  SelectEngumiPartner(state_, side, officer);
  RefreshAll();
}

void CStrategyKoushouDlg::OnKindEnter(std::int32_t kind) {
  const CKoushouChoiceButton* button = GetKindButton(kind);
  // An enabled button leaves the guide line alone; only a disabled one has a reason to show.
  if (panel_ == nullptr || button == nullptr || button->IsEnabled()) return;
  panel_->SetGuideText(button->GetDisabledText().c_str());
}

void CStrategyKoushouDlg::OpenCandidateList(std::int32_t side) {
  if (panel_ == nullptr || (side != koushou::kSideProposer && side != koushou::kSideTarget)) return;
  // Remembers whose partner is asked for, since the panel later reports an officer without a side.
  // It is set before the list opens, and any value other than the two sides has been turned away
  // above.
  listSide_ = side;
  SetHidden(true);
  // The candidates come from the clan of the side that was clicked, and that side's present
  // partner is sent along as the preselection.
  const CSeiryoku* clan = side == koushou::kSideProposer ? state_.proposer : state_.target;
  panel_->OpenCandidateList(CollectEngumiPartnerCandidates(clan), side == koushou::kSideProposer
                                                                      ? state_.ownPartner
                                                                      : state_.otherPartner);
}

void CStrategyKoushouDlg::OnCandidateListClosed(CBushou* picked) {
  // A null officer means the list was closed without a pick, so the former partner stays. For a
  // list opened for the target's side, a picked officer is stored as otherPartner.
  if (picked != nullptr && listSide_ >= 0) SelectEngumiPartner(state_, listSide_, picked);
  // Reset once the answer is used, so a later call with no list pending cannot change a partner.
  listSide_ = -1;
  SetHidden(false);
  RefreshAll();
  // The panel replaced the guide line when it opened the list, so the dialog's own line is set
  // again.
  if (panel_ != nullptr) panel_->SetGuideText(PanelMsg(kd::kGuideDialog));
}

void CStrategyKoushouDlg::RefreshAll() {
  // The methods below use both clans and the panel without testing them, so this is the one guard
  // for all three.
  if (state_.proposer == nullptr || state_.target == nullptr || panel_ == nullptr) return;
  RefreshValues();
  RefreshPortraits();
  RefreshDetail();
}

void CStrategyKoushouDlg::RefreshValues() {
  // During Initialize the dialog is not yet the panel's page, so the bar is left alone; the panel
  // updates it after SetPage.
  if (panel_->GetPage() == this) panel_->UpdateBarButtons();
  ShowBushouCrestAndName(kProposerPlate, KoushouLord(state_.proposer), pictures_[kProposerCrest],
                         labels_[kProposerName]);
  ShowBushouCrestAndName(kTargetPlate, KoushouLord(state_.target), pictures_[kTargetCrest],
                         labels_[kTargetName]);
  labels_[kFriendship]->SetText(NumToText(GetFriendship(state_.target, state_.proposer)));
  // A choice that costs nothing hides both the icon and the friendship afterwards. The label's
  // text is still set, so it is right when a priced choice shows it again.
  const bool priced = GetSelectedCost() > 0;
  pictures_[kPriceIcon]->SetHidden(!priced);
  labels_[kFriendshipAfter]->SetHidden(!priced);
  labels_[kFriendshipAfter]->SetText(NumToText(GetFriendshipAfter(state_)));
  labels_[kDays]->SetText(DaysText(state_.proposal.extra5));
}

void CStrategyKoushouDlg::RefreshPortraits() {
  ShowKoushouFace(pictures_[kProposerFace], KoushouLord(state_.proposer));
  ShowKoushouFace(pictures_[kTargetFace], KoushouLord(state_.target));
}

void CStrategyKoushouDlg::RefreshDetail() {
  // Everything is hidden first, so changing the kind can never leave two details on top of each
  // other.
  for (std::size_t d = 0; d < std::size_t(Detail::kNone); ++d) {
    if (CKoushouDetailWidget* detail = GetDetail(Detail(d))) detail->SetHidden(true);
    if (CKoushouTieInfoWidget* info = GetTieInfo(Detail(d))) info->SetHidden(true);
  }
  const Detail shown = ShownDetail();
  if (CKoushouDetailWidget* detail = GetDetail(shown)) {
    // Refreshed before it is shown, so values from an earlier choice do not appear.
    detail->RefreshInfo();
    detail->SetHidden(false);
  } else if (CKoushouTieInfoWidget* info = GetTieInfo(shown)) {
    info->RefreshInfo();
    info->SetHidden(false);
  }
}

CStrategyKoushouDlg::Detail CStrategyKoushouDlg::ShownDetail() const {
  switch (state_.kind) {
    case koushou::kKindAlliance:
      return Detail::kTerm;
    case koushou::kKindMarriage:
      return Detail::kMarriage;
    case koushou::kKindVassal:
      return Detail::kVassal;
    case koushou::kKindSubmit:
      return Detail::kSubmit;
    // Dissolving shows the tie that would end, and the first match wins. With 3 months of alliance
    // left and a marriage tie as well, the alliance is shown. The suzerain test runs both ways
    // because either clan may be the suzerain.
    case koushou::kKindDissolve:
      if (state_.target->GetDoumeiMonths(state_.proposer) > 0) return Detail::kAllianceInfo;
      if (IsEngumi(state_.target, state_.proposer)) return Detail::kMarriageInfo;
      if (IsSuzerain(state_.target, state_.proposer) || IsSuzerain(state_.proposer, state_.target))
        return Detail::kVassalInfo;
      return Detail::kNone;
    default:
      return Detail::kNone;
  }
}

CKoushouChoiceButton* CStrategyKoushouDlg::GetKindButton(std::int32_t kind) const {
  // Gives null outside the range, and also for a kind that has no row in kKoushouKindButtons if
  // its slot is empty.
  return kind >= 0 && kind < kd::kKindCount ? kinds_[std::size_t(kind)] : nullptr;
}

// Answers for the four details where the player makes or reads a proposal, and null for the rest.
// GetTieInfo covers the three ties, so no value is answered by both.
CKoushouDetailWidget* CStrategyKoushouDlg::GetDetail(Detail detail) const {
  switch (detail) {
    case Detail::kTerm:
      return term_;
    case Detail::kMarriage:
      return marriage_;
    case Detail::kVassal:
      return vassal_;
    case Detail::kSubmit:
      return submit_;
    default:
      return nullptr;
  }
}

CKoushouTieInfoWidget* CStrategyKoushouDlg::GetTieInfo(Detail detail) const {
  switch (detail) {
    case Detail::kAllianceInfo:
      return allianceInfo_;
    case Detail::kMarriageInfo:
      return marriageInfo_;
    case Detail::kVassalInfo:
      return vassalInfo_;
    default:
      return nullptr;
  }
}

const char* CStrategyKoushouDlg::LabelText(Label label) const {
  // An index past the labels gives an empty string, so the caller need not test for null.
  return label < kLabelCount ? PanelLabelText(labels_[label]) : "";
}

const picture_widget* CStrategyKoushouDlg::GetPicture(Picture picture) const {
  return picture < kPictureCount ? pictures_[picture] : nullptr;
}
