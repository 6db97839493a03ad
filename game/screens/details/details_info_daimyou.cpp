/*
 * Builds and fills the details panel of one clan, a tab control with Basic, Foreign, Tribe and
 * Policy pages. Create makes the widgets once and keeps pointers to those that change. SetRecord
 * stores the clan and refreshes just the page named by remembered_page_, so a hidden page holds
 * old values until it is selected. A tab change stores the new page and passes the same clan
 * through again. The Foreign page sets the clan against the player's own, while the Tribe and
 * Policy pages also fill description areas when the mouse enters a button and empty them when it
 * leaves.
 */
#include "game/screens/details/details_info_daimyou.h"

#include <algorithm>
#include <string>

#include "game/ai/diplomacy/attitude.h"
#include "game/command/diplomacy/gaikou_orders.h"
#include "game/command/diplomacy/gaikou_yosan_command.h"
#include "game/resource/get_msg.h"
#include "game/resource/text_format.h"
#include "game/resource/text_tables.h"
#include "game/screens/data_list_dlg.h"
#include "game/screens/details/details_info_daimyou_layout.h"
#include "game/screens/details/details_widgets.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/tab_widget.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/shared/info_row_widget.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seisaku.h"
#include "game/world/columns/bushou_columns.h"
#include "game/world/columns/column_text.h"
#include "game/world/columns/seiryoku_columns.h"
#include "game/world/corps/gundan_passes.h"
#include "game/world/info/base_info.h"
#include "game/world/officers/bushou.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"
#include "lib/owinsys/text/text_buffer_ring.h"

namespace {

namespace clan_details = daimyou_details;

// The id has to be one the clan table holds, because the column found for it is dereferenced at
// once.
const char* DaimyouColumnText(std::int32_t id, CSeiryoku& clan) {
  return GetColumnCellText(*GetClanColumn(id), &clan);
}

// Pictures that depend on the clan are made with image -1 and get their image on refresh; fixed
// pictures pass theirs here.
picture_widget* MakeDaimyouPicture(widget* page, const layout_rect& rect, std::int32_t image) {
  return CreatePictureWidgetInRect(page, rect, 0, true, image);
}

void MakeDaimyouFrame(widget* page, const layout_rect& rect) {
  // The frame covers an area in which other widgets stand, so it hands its events to the page
  // instead of keeping them.
  auto* frame = new frame_widget(page, clan_details::kAreaFrameImage, rect.x, rect.y, rect.width,
                                 rect.height);
  frame->SetPassEventsToParent(true);
}

// Shows the picture with the image, or hides it for -1.
void ShowDaimyouPicture(picture_widget& picture, std::int32_t image) {
  // Hiding comes from the image number alone, so callers can pass on a lookup that yields -1
  // without testing it. The old image stays in the hidden picture.
  picture.SetHidden(image == -1);
  if (image != -1) picture.SetImage(image);
}

// An invalid clan has no crest, and the -1 returned for it makes ShowDaimyouPicture hide the
// picture.
std::int32_t DaimyouCrestImage(const CSeiryoku* clan) {
  return IsValidRecord(clan) ? clan->GetKamonPictureId(0) : -1;
}

// The clan's innovation; -1 for an invalid clan.
std::int32_t DaimyouInnovationValue(const CSeiryoku& clan) {
  return IsValidRecord(&clan) ? clan.GetInnovation() : -1;
}

// The header every page repeats; the Policy page has neither face nor lord.
CDetailsInfoDaimyou::header_widgets MakeDaimyouHeader(widget* page, bool withLord,
                                                      const clan_details::text_record& lord) {
  // Face and lord are made together or not at all. RefreshDaimyouHeader tests only the face and
  // relies on that for the lord's text. The lord argument has no effect when withLord is false.
  CDetailsInfoDaimyou::header_widgets h;
  h.crest = MakeDaimyouPicture(page, clan_details::kCrest, -1);
  h.name = MakeDetailsText(page, clan_details::kName);
  if (withLord) {
    h.face = new styled_picture_widget(page, clan_details::kFace.image, clan_details::kFace.rect.x,
                                       clan_details::kFace.rect.y, clan_details::kFaceStyle);
    h.face->SetPassEventsToParent(true);
    MakeDetailsText(page, clan_details::kLordCaption);
    h.lord = MakeDetailsText(page, lord);
  }
  MakeDetailsDivider(page, clan_details::kHeaderDivider, clan_details::kHorizontalDivider);
  return h;
}

void RefreshDaimyouHeader(const CDetailsInfoDaimyou::header_widgets& h, CSeiryoku& clan) {
  ShowDaimyouPicture(*h.crest, DaimyouCrestImage(&clan));
  h.name->SetText(DaimyouColumnText(clan_details::column::kClan, clan));
  // Ends the refresh for the Policy page, whose header has no lord text either, so the lines below
  // may use h.lord without a test of its own.
  if (h.face == nullptr) return;
  CBushou* lord = clan.GetDaimyou();
  // A clan without a lord takes the -1 path: the portrait is hidden and the name emptied, so that
  // the lord of the clan shown before does not remain.
  const std::int32_t face = lord != nullptr ? lord->GetKaoPictureId(clan_details::kFaceSize) : -1;
  h.face->SetHidden(face == -1);
  if (face != -1) h.face->SetImage(face);
  h.lord->SetText(lord != nullptr
                      ? GetColumnCellText(*GetBushouColumn(clan_details::kOfficerNameColumn), lord)
                      : "");
}

}  // namespace

// The upper limit itself still has a band: with the limit at 1000, 1000 gets a picture and 1001
// gets -1. The lower bounds are inclusive, so a value equal to kNeutralFrom is neutral and one
// equal to kProgressiveFrom is progressive.
std::int32_t InnovationBandImage(std::int32_t innovation) {
  if (innovation > clan_details::kInnovationLimit) return -1;
  if (innovation < clan_details::kNeutralFrom) return clan_details::kConservativeBandImage;
  return innovation < clan_details::kProgressiveFrom ? clan_details::kNeutralBandImage
                                                     : clan_details::kProgressiveBandImage;
}

CDetailsInfoDaimyou::CDetailsInfoDaimyou(widget* parent, std::int32_t x, std::int32_t y,
                                         std::int32_t w, std::int32_t h, void* clan)
    : CDetailsInfoBase(parent, x, y, w, h, clan) {}

// A number outside the pages is ignored and the last valid page stays, which lets SetRecord use
// remembered_page_ without a range check.
void CDetailsInfoDaimyou::SetRememberedPage(std::int32_t page) {
  if (page >= kBasic && page < kPageCount) remembered_page_ = page;
}

void CDetailsInfoDaimyou::Initialize() {
  // The pages have to exist before the base class initializes the widget tree, so Create runs
  // first.
  Create();
  CDetailsInfoBase::Initialize();
}

void CDetailsInfoDaimyou::Create() {
  // The tab control doubles as the mark that the panel is built: a second call returns here
  // instead of making every widget again.
  if (GetTabs() != nullptr) return;
  tab_widget* tabs = MakeDetailsTabs(*this, clan_details::kTabs, clan_details::kPageRect,
                                     clan_details::kPageImage, clan_details::kTabHeight, pages_);
  // The Policy page stands higher and reaches lower than the others.
  auto* policy = static_cast<frame_widget*>(pages_[kPolicy]);
  // All pages come out of MakeDetailsTabs with kPageRect, so the Policy page can be moved and
  // resized only after that call.
  policy->MoveTo(clan_details::kPolicyPageRect.x, clan_details::kPolicyPageRect.y);
  policy->SetSize({clan_details::kPolicyPageRect.width, clan_details::kPolicyPageRect.height});
  SetTabs(tabs);
  Build();
  // The remembered tab is selected before the callback is set, so this first selection cannot
  // reach OnTabChanged. It comes after Build, when the pages already have their contents.
  tabs->SelectTab(remembered_page_);
  tabs->SetOnTabChanged(
      [](void* user, widget*) { static_cast<CDetailsInfoDaimyou*>(user)->OnTabChanged(); }, this);
  CDetailsInfoBase::Create();
}

void CDetailsInfoDaimyou::OnTabChanged() {
  // The page is stored first because SetRecord chooses what to refresh by remembered_page_, not by
  // asking the tab control. In the other order the page just left would be refreshed again.
  SetRememberedPage(GetTabs()->GetCurSel());
  SetSubject(GetRecord());
}

widget* CDetailsInfoDaimyou::GetPage(std::int32_t index) const {
  return index >= 0 && index < kPageCount ? pages_[std::size_t(index)] : nullptr;
}

void CDetailsInfoDaimyou::BuildContents() {
  BuildBasic(pages_[kBasic]);
  BuildForeign(pages_[kForeign]);
  BuildTribe(pages_[kTribe]);
  BuildPolicy(pages_[kPolicy]);
}

void CDetailsInfoDaimyou::SetRecord(void* record) {
  // A record that arrives before the pages are made is dropped, not stored, as there is nothing to
  // show it in.
  if (GetTabs() == nullptr || pages_[kBasic] == nullptr || pages_[kForeign] == nullptr) return;
  auto* clan = static_cast<CSeiryoku*>(record);
  // Null hides the panel but does not reach StoreRecord, so the clan stored before remains the one
  // GetRecord returns.
  if (clan == nullptr) {
    SetHidden(true);
    return;
  }
  StoreRecord(clan);
  SetHidden(false);
  ShowOnlyDetailsPage(pages_, remembered_page_);
  switch (remembered_page_) {
    case kBasic:
      RefreshBasic(*clan);
      break;
    case kForeign:
      RefreshForeign(*clan);
      break;
    case kTribe:
      RefreshTribe(*clan);
      break;
    // Policy is the one page left, since SetRememberedPage admits no number outside the enum.
    default:
      RefreshPolicy(*clan);
      break;
  }
}

// ---- navigation ----------------------------------------------------------------------------

void CDetailsInfoDaimyou::SetButtonFocus(std::int32_t index, bool on) {
  // A null button means that the pages are not built yet, and then nothing is touched. Otherwise
  // the call also sets the visibility of all the buttons from the current page, even when index
  // names none of them.
  const auto& buttons = basic_.listButtons;
  if (std::any_of(buttons.begin(), buttons.end(), [](image_button* b) { return b == nullptr; }))
    return;
  const bool basic = remembered_page_ == kBasic;
  for (image_button* button : buttons) button->SetHidden(!basic);
  if (!basic || index < 0 || index >= kListButtons) return;
  SetDetailsButtonFocusBits(*buttons[std::size_t(index)], on);
}

std::int32_t CDetailsInfoDaimyou::CountFocusButtons() const {
  // Counts just the buttons that are live at the moment, while GetFocusButton returns a button by
  // its position whether it is live or not.
  return std::int32_t(std::count_if(basic_.listButtons.begin(), basic_.listButtons.end(),
                                    [](image_button* b) { return IsDetailsButtonLive(b); }));
}

widget* CDetailsInfoDaimyou::GetFocusButton(std::int32_t index) const {
  return index >= 0 && index < kListButtons ? basic_.listButtons[std::size_t(index)] : nullptr;
}

void* CDetailsInfoDaimyou::GetItem(std::int32_t index) const {
  // Tribe buttons and policy slots share one run of item numbers, tribes first: with twelve types,
  // item 11 is the last tribe button and item 12 is slot 0. The answer does not depend on the page
  // shown.
  if (index >= 0 && index < kTribeTypes) return tribe_.types[std::size_t(index)].button;
  if (index >= kTribeTypes && index < kItemCount)
    return policy_.slots[std::size_t(index - kTribeTypes)].button;
  return nullptr;
}

// The Foreign page has texts and pictures but no buttons to step through.
bool CDetailsInfoDaimyou::HasItems() const { return remembered_page_ != kForeign; }

// The Basic page starts on its first data-list button, the Tribe page on its first type and
// the Policy page on its first slot.
std::int32_t CDetailsInfoDaimyou::GetDefaultItem() const {
  return remembered_page_ == kPolicy ? clan_details::kFirstSlotItem : 0;
}

// ---- the Basic page ------------------------------------------------------------------------

void CDetailsInfoDaimyou::BuildBasic(widget* page) {
  basic_widgets& b = basic_;
  b.header = MakeDaimyouHeader(page, true, clan_details::kBasicLord);
  b.innovationRow = MakeDetailsRow(page, clan_details::kInnovationRow);
  // Only the row's layout is used here. The column in the same kBasicRows entry is read on
  // refresh, so row and value stay paired by index.
  for (std::size_t i = 0; i < b.rows.size(); ++i)
    b.rows[i] = MakeDetailsRow(page, clan_details::kBasicRows[i].row);
  MakeDetailsRow(page, clan_details::kMainRow);
  b.currentBand = MakeDaimyouPicture(page, clan_details::kCurrentBand, -1);
  b.arrow = MakeDaimyouPicture(page, clan_details::kArrow.rect, clan_details::kArrow.image);
  b.targetBand = MakeDaimyouPicture(page, clan_details::kTargetBand, -1);
  b.current = MakeDetailsText(page, clan_details::kCurrentInnovation);
  b.target = MakeDetailsText(page, clan_details::kTargetInnovation);
  for (const layout_rect& rect : clan_details::kBasicDividers)
    MakeDetailsDivider(page, rect, clan_details::kHorizontalDivider);
  for (std::int32_t i = 0; i < kListButtons; ++i) {
    // Each button is a copy of the first one's rectangle moved right by whole steps: button 2
    // stands at x + 2 * kListButtonStep.
    layout_rect rect = clan_details::kListButton;
    rect.x += clan_details::kListButtonStep * i;
    image_button* button =
        MakeDetailsDataListButton(page, clan_details::kListButtonLabels[std::size_t(i)], rect);
    button->user_value = i;
    // The handler captures i by value, as the loop variable is gone by the time of a click. With
    // no data list open there is nothing to drill into and the click does nothing.
    button->sig_click.Connect([i](widget*) {
      if (CDataListDlg* list = CDataListDlg::GetCurrent()) list->DrillDown(i);
    });
    b.listButtons[std::size_t(i)] = button;
  }
}

void CDetailsInfoDaimyou::RefreshBasic(CSeiryoku& clan) {
  const basic_widgets& b = basic_;
  RefreshDaimyouHeader(b.header, clan);
  for (std::size_t i = 0; i < b.rows.size(); ++i)
    b.rows[i]->SetValueText(DaimyouColumnText(clan_details::kBasicRows[i].column, clan));

  const std::int32_t current = DaimyouInnovationValue(clan);
  b.current->SetText(NumToText(current));
  ShowDaimyouPicture(*b.currentBand, InnovationBandImage(current));

  // An invalid clan has no projection, so its target is set to the current value. That makes
  // moving false and hides the arrow, the target text and the target band.
  const std::int32_t target = IsValidRecord(&clan) ? ProjectedInnovation(&clan) : current;
  const bool moving = target != current;
  b.target->SetText(NumToText(target));
  // Arrow, text and band appear together, and only for a change: with 400 now and 400 projected
  // only the current value shows, with 400 and 420 all three appear.
  b.target->SetHidden(!moving);
  b.arrow->SetHidden(!moving);
  // Above 1000 the target has no band, as the current value has none.
  ShowDaimyouPicture(*b.targetBand, moving ? InnovationBandImage(target) : -1);
}

// ---- the Foreign page ----------------------------------------------------------------------

void CDetailsInfoDaimyou::BuildForeign(widget* page) {
  foreign_widgets& f = foreign_;
  f.header = MakeDaimyouHeader(page, true, clan_details::kLord);
  f.trust = MakeDetailsRow(page, clan_details::kTrustRow);
  // These rows carry captions that never change, so their pointers are not kept. The same holds
  // for the marriage, client and liege rows below, whose values are separate texts laid over them.
  for (const info_row_layout& row : clan_details::kForeignCaptionRows) MakeDetailsRow(page, row);
  f.allianceTerm = MakeDetailsRow(page, clan_details::kAllianceTermRow);
  MakeDetailsRow(page, clan_details::kMarriageRow);
  f.truceTerm = MakeDetailsRow(page, clan_details::kTruceTermRow);
  MakeDetailsRow(page, clan_details::kClientRow);
  f.contractTerm = MakeDetailsRow(page, clan_details::kContractTermRow);
  f.contents = MakeDetailsRow(page, clan_details::kContentsRow);
  MakeDetailsRow(page, clan_details::kLiegeRow);
  MakeDaimyouFrame(page, clan_details::kReasonFrame);
  // The picture has a fixed image; a refresh decides only whether it is visible.
  f.budget = MakeDaimyouPicture(page, clan_details::kBudgetPicture.rect,
                                clan_details::kBudgetPicture.image);
  f.attitude = MakeDaimyouPicture(page, clan_details::kAttitudeIcon, -1);
  for (const clan_details::picture_record& picture : clan_details::kRelationPictures)
    MakeDaimyouPicture(page, picture.rect, picture.image);
  f.clientCrest = MakeDaimyouPicture(page, clan_details::kClientCrest, -1);
  f.liegeCrest = MakeDaimyouPicture(page, clan_details::kLiegeCrest, -1);
  for (std::size_t i = 0; i < f.reasons.size(); ++i)
    f.reasons[i] = MakeDetailsText(page, clan_details::kReasons[i]);
  f.marriage = MakeDetailsText(page, clan_details::kMarriage);
  f.client = MakeDetailsText(page, clan_details::kClientName);
  for (std::size_t i = 0; i < f.placeholders.size(); ++i)
    f.placeholders[i] =
        MakeDetailsText(page, {clan_details::kPlaceholder, clan_details::kPlaceholderRects[i]});
  f.liege = MakeDetailsText(page, clan_details::kLiegeName);
  for (const layout_rect& rect : clan_details::kForeignDividers)
    MakeDetailsDivider(page, rect, clan_details::kHorizontalDivider);
}

namespace {

// A contract's contents: the base to attack, overwritten by the base to defend when the clan
// names both.
std::string DaimyouContractContents(const CSeiryoku& holder, std::int32_t otherId) {
  // The result stays empty when the holder names neither base. It is a std::string, which copies
  // the formatted text out of the scratch buffer before returning.
  std::string contents;
  if (const CKyoten* attack = holder.GetEngunTarget(otherId))
    contents = ScratchPrintf("%s %s", clan_details::kAttack, attack->GetName());
  if (const CKyoten* defend = holder.GetEngunDefence(otherId))
    contents = ScratchPrintf("%s %s", clan_details::kDefend, defend->GetName());
  return contents;
}

void ShowDaimyouLiege(const CDetailsInfoDaimyou::foreign_widgets& f, const CSeiryoku& clan) {
  const CSeiryoku* liege = clan.GetSuzerain();
  // A clan without a valid liege gets an empty text and no crest, which clears what the previous
  // clan left there.
  if (!IsValidRecord(liege)) {
    f.liege->SetText("");
    f.liegeCrest->SetHidden(true);
    return;
  }
  f.liege->SetText(liege->GetName());
  ShowDaimyouPicture(*f.liegeCrest, DaimyouCrestImage(liege));
}

bool DaimyouBudgetOrderRuns(const CSeiryoku& clan) {
  // An order by itself is not enough: it counts as running only when it also has a leader.
  const CMeireiGaikouYosan* order = FindBudgetOrder(&clan);
  return order != nullptr && order->GetLeader() != nullptr;
}

}  // namespace

void CDetailsInfoDaimyou::RefreshForeign(CSeiryoku& clan) {
  const foreign_widgets& f = foreign_;
  RefreshDaimyouHeader(f.header, clan);
  CSeiryoku* player = GetPlayerSeiryoku();
  if (!IsValidRecord(player)) {
    f.budget->SetHidden(true);
    f.trust->SetValueText(clan_details::kDash);
    f.reasons[0]->SetText(clan_details::kDash);
    f.liege->SetText(clan_details::kDash);
    f.marriage->SetText(clan_details::kDash);
    return;
  }
  // A clan has no relation with itself, so trust, reason and marriage become dashes, the contract
  // and term rows are emptied and the placeholders appear. The liege is still shown, because it
  // does not depend on the player.
  if (player == &clan) {
    f.trust->SetValueText(clan_details::kDash);
    f.attitude->SetHidden(true);
    f.budget->SetHidden(true);
    f.reasons[0]->SetText(clan_details::kDash);
    f.reasons[1]->SetText("");
    f.marriage->SetText(clan_details::kDash);
    ShowDaimyouLiege(f, clan);
    for (CInfoRowWidget* row : {f.allianceTerm, f.truceTerm, f.contractTerm, f.contents})
      row->SetValueText("");
    f.client->SetText("");
    f.clientCrest->SetImage(-1);
    f.clientCrest->SetHidden(true);
    // The placeholders are visible just for the player's own clan. The branch for other clans
    // hides them at its end, so a switch between clans has to pass through one of the two.
    for (framed_text_widget* dash : f.placeholders) dash->SetHidden(false);
    return;
  }

  f.trust->SetValueText(DaimyouColumnText(clan_details::column::kTrust, clan));
  // GetAttitudeToPlayer takes room for three reasons, but the page has texts for the first two and
  // the third is not shown.
  std::string reasons[3];
  const std::int32_t attitude = static_cast<std::int32_t>(GetAttitudeToPlayer(&clan, reasons));
  // The attitude is added to the first image number, so it has to be in range: attitude 2 gives
  // kFirstAttitudeImage + 2, while a value outside 0..kAttitudes - 1 hides the icon instead of
  // picking an unrelated picture.
  const bool known = attitude >= 0 && attitude < clan_details::kAttitudes;
  ShowDaimyouPicture(*f.attitude, known ? clan_details::kFirstAttitudeImage + attitude : -1);
  f.reasons[0]->SetText(reasons[0]);
  f.reasons[1]->SetText(reasons[1]);
  ShowDaimyouLiege(f, clan);
  // The marriage column is read only when the two clans are linked by marriage; otherwise the text
  // is emptied.
  f.marriage->SetText(
      IsEngumi(&clan, player) ? DaimyouColumnText(clan_details::column::kMarriage, clan) : "");
  // A pact with less than one month left counts as none and leaves the row empty. The truce below
  // follows the same rule.
  f.allianceTerm->SetValueText(player->GetDoumeiMonths(&clan) >= 1
                                   ? DaimyouColumnText(clan_details::column::kAllianceTerm, clan)
                                   : "");
  f.truceTerm->SetValueText(player->GetTeisenMonths(&clan) >= 1
                                ? DaimyouColumnText(clan_details::column::kTruceTerm, clan)
                                : "");

  // The contract runs one way or the other: the clan serves the player as his client, or the
  // player serves the clan.
  const std::int32_t clientMonths = player->GetEngunMonths(&clan);
  // Months are held by the clan that receives the help, so the same question is put to both sides
  // with the roles exchanged.
  const std::int32_t patronMonths = clan.GetEngunMonths(player);
  // The player's own contract comes first: if both sides had months left, only the one in which
  // the shown clan is the client would appear.
  if (clientMonths >= 1) {
    f.contractTerm->SetValueText(ScratchPrintf(clan_details::kMonthsFormat, clientMonths));
    // The holder is the side whose months were counted, and the index names the other side. The
    // branch below swaps both, so the targets come from the same contract as the term.
    f.contents->SetValueText(DaimyouContractContents(*player, clan.GetIndex()).c_str());
    f.client->SetText(clan.GetName());
    ShowDaimyouPicture(*f.clientCrest, DaimyouCrestImage(&clan));
  } else if (patronMonths >= 1) {
    f.contractTerm->SetValueText(ScratchPrintf(clan_details::kMonthsFormat, patronMonths));
    f.contents->SetValueText(DaimyouContractContents(clan, player->GetIndex()).c_str());
    f.client->SetText(clan_details::kSelf);
    ShowDaimyouPicture(*f.clientCrest, DaimyouCrestImage(player));
  } else {
    // Without a contract every field of the block is reset, since the previous clan may have
    // filled it.
    f.clientCrest->SetHidden(true);
    f.contractTerm->SetValueText("");
    f.client->SetText("");
    f.contents->SetValueText("");
  }
  f.budget->SetHidden(!DaimyouBudgetOrderRuns(clan));
  for (framed_text_widget* dash : f.placeholders) dash->SetHidden(true);
}

// ---- the Tribe page ------------------------------------------------------------------------

void CDetailsInfoDaimyou::BuildTribe(widget* page) {
  tribe_widgets& t = tribe_;
  t.header = MakeDaimyouHeader(page, true, clan_details::kLord);
  t.controlled = MakeDetailsRow(page, clan_details::kControlledRow);
  MakeDetailsRow(page, clan_details::kAbilitiesRow);
  for (const layout_rect& rect : clan_details::kTribeFrames) MakeDaimyouFrame(page, rect);
  // The offsets of icon, name, mark and count are relative to their button, so moving a button
  // moves its whole group.
  const auto at = [](const layout_rect& offset, std::int32_t x, std::int32_t y) {
    return layout_rect{x + offset.x, y + offset.y, offset.width, offset.height};
  };
  for (std::int32_t type = 0; type < kTribeTypes; ++type) {
    // Types run down a column before the next one starts: the quotient picks the column and the
    // remainder the line. Type kTribeTypesPerColumn is therefore the top entry of the second
    // column.
    const std::int32_t x =
        clan_details::kTribeButtonX[std::size_t(type / clan_details::kTribeTypesPerColumn)];
    const std::int32_t y =
        clan_details::kTribeButton.y +
        clan_details::kTribeLineStep * (type % clan_details::kTribeTypesPerColumn);
    tribe_type_widgets& w = t.types[std::size_t(type)];
    w.button = CreateImageButton(
        page, clan_details::kTribeButtonImages,
        {x, y, clan_details::kTribeButton.width, clan_details::kTribeButton.height});
    w.button->user_value = type;
    w.button->SetPassEventsToParent(true);
    // The handlers hold this panel's pointer and the type by value, so the panel must outlive any
    // signal from the button.
    w.button->sig_enter.Connect([this, type](widget*) { OnTribeEnter(type); });
    w.button->sig_leave.Connect([this, type](widget*) { OnTribeLeave(type); });
    w.icon = MakeDaimyouPicture(page, at(clan_details::kTribeIcon, x, y),
                                clan_details::kTribeTypeIcons[std::size_t(type)]);
    w.name = MakeDetailsText(
        page, {clan_details::kTribeName.label, at(clan_details::kTribeName.rect, x, y)});
    w.mark = MakeDetailsText(
        page, {clan_details::kTribeMark.label, at(clan_details::kTribeMark.rect, x, y)});
    w.count = MakeDetailsText(
        page, {clan_details::kTribeCount.label, at(clan_details::kTribeCount.rect, x, y)});
  }
  t.hoverName = MakeDetailsText(page, clan_details::kTribeHoverName);
  MakeDetailsText(page, clan_details::kTribeEffectCaption);
  for (std::size_t i = 0; i < t.descriptions.size(); ++i)
    t.descriptions[i] = MakeDetailsText(page, clan_details::kTribeDescriptions[i]);
}

void CDetailsInfoDaimyou::RefreshTribe(CSeiryoku& clan) {
  const tribe_widgets& t = tribe_;
  RefreshDaimyouHeader(t.header, clan);
  std::array<std::int32_t, kTribeTypes> counts{};
  std::int32_t total = 0;
  if (const CWorld* world = GetWorld()) {
    for (const CKokujin* tribe : world->GetKokujinList()) {
      // Only active tribes owned by exactly this clan count; the owner is compared by address.
      if (!IsActiveMapObject(tribe) || tribe->GetOwner() != &clan) continue;
      ++total;
      // A type outside the twelve shown counts in the total only.
      const std::int32_t type = tribe->GetKind();
      if (type >= 0 && type < kTribeTypes) ++counts[std::size_t(type)];
    }
  }
  // The total can exceed the sum of the lines: five tribes, one of them with kind 12, show 5 here
  // and 4 over the twelve types. Without a world everything shows 0.
  t.controlled->SetValueText(NumToText(total));
  for (std::int32_t type = 0; type < kTribeTypes; ++type) {
    const tribe_type_widgets& w = t.types[std::size_t(type)];
    w.name->SetText(GetTribeTypeName(type));
    w.count->SetText(NumToText(counts[std::size_t(type)]));
    w.mark->SetHidden(false);
    ShowDaimyouPicture(*w.icon, clan_details::kTribeTypeIcons[std::size_t(type)]);
  }
}

void CDetailsInfoDaimyou::OnTribeEnter(std::int32_t type) {
  // The hover text is null until the page is built, so an event that comes earlier is ignored.
  if (type < 0 || type >= kTribeTypes || tribe_.hoverName == nullptr) return;
  // Each type owns two consecutive messages, hence the factor 2: type 3 uses kFirstTribeMessage +
  // 6 and + 7.
  const std::int32_t message = clan_details::kFirstTribeMessage + 2 * type;
  tribe_.hoverName->SetText(GetTribeTypeName(type));
  tribe_.descriptions[0]->SetText(WrapDetailsText(GetMsg(message),
                                                  clan_details::kTribeDescriptions[0].rect.width,
                                                  clan_details::kTribeWrapSize));
  // The second message goes to the second line, which stays hidden: the wrapped first line
  // takes the whole area.
  tribe_.descriptions[1]->SetText(GetMsg(message + 1));
  tribe_.descriptions[1]->SetHidden(true);
}

void CDetailsInfoDaimyou::OnTribeLeave(std::int32_t type) {
  if (type < 0 || type >= kTribeTypes || tribe_.hoverName == nullptr) return;
  // Only the texts are emptied. The second description line stays hidden, as OnTribeEnter left it.
  tribe_.hoverName->SetText("");
  for (framed_text_widget* text : tribe_.descriptions) text->SetText("");
}

// ---- the Policy page -----------------------------------------------------------------------

std::int32_t ApplyingHousePolicy(const CSeiryoku& clan) {
  // The clan's house code normally picks the policy directly. For kLineageHouse the lord's lineage
  // takes its place, and only a lineage listed in kLineageHouseCodes is accepted; otherwise no
  // house policy applies.
  std::int32_t house = clan.GetHouseCode();
  if (house == clan_details::kLineageHouse) {
    const CBushou* lord = clan.GetDaimyou();
    house = lord != nullptr ? lord->lineage : -1;
    if (std::find(clan_details::kLineageHouseCodes.begin(), clan_details::kLineageHouseCodes.end(),
                  house) == clan_details::kLineageHouseCodes.end())
      return -1;
  }
  // The lowest id wins if several valid policies of the house category carry the same code. The
  // result is a policy id, or -1 for none.
  for (std::int32_t id = 0; id < CSeisaku::kCount; ++id) {
    const CSeisaku* policy = GetSeisaku(id);
    if (IsValidRecord(policy) && policy->policyClass == clan_details::kHouseCategory &&
        policy->houseCode == house)
      return id;
  }
  return -1;
}

void CDetailsInfoDaimyou::BuildPolicy(widget* page) {
  policy_widgets& p = policy_;
  p.header = MakeDaimyouHeader(page, false, clan_details::kLord);
  p.innovation = MakeDetailsRow(page, clan_details::kPolicyInnovationRow);
  p.totalCost = MakeDetailsRow(page, clan_details::kTotalCostRow);
  p.maxPopularity = MakeDetailsRow(page, clan_details::kMaxPopularityRow);
  p.cost = MakeDetailsRow(page, clan_details::kCostRow);
  p.range = MakeDetailsRow(page, clan_details::kRangeRow);
  // Three bars lie on the same rectangle. Bar 0 is the scale itself and stays visible; bars 1 and
  // 2 mark a policy's range for a clan that may not or may adopt it, and are hidden until the
  // mouse enters a slot.
  for (std::size_t i = 0; i < p.scale.size(); ++i) {
    const auto& images = clan_details::kScalePieces[i];
    p.scale[i] =
        CreateBarFrameWidget(page, images[0], images[1], images[2], false, clan_details::kScale);
    p.scale[i]->SetPassEventsToParent(true);
  }
  p.scale[1]->SetHidden(true);
  p.scale[2]->SetHidden(true);
  for (const layout_rect& rect : clan_details::kPolicyFrames) MakeDaimyouFrame(page, rect);
  for (std::int32_t k = 0; k < kPolicySlots; ++k) {
    // Slots come in groups of two lines. With L slots per line, slot 3 * L + 1 is in group 1 with
    // within = L + 1, which gives column 1 and line kSlotY[3].
    const std::int32_t group = k / (2 * clan_details::kSlotsPerLine);
    const std::int32_t within = k % (2 * clan_details::kSlotsPerLine);
    const std::int32_t x = clan_details::kSlotX[std::size_t(within % clan_details::kSlotsPerLine)];
    const std::int32_t y =
        clan_details::kSlotY[std::size_t(2 * group + within / clan_details::kSlotsPerLine)];
    slot_widgets& slot = p.slots[std::size_t(k)];
    slot.button =
        CreateImageButton(page, clan_details::kSlotPlainImages,
                          {x, y, clan_details::kSlotSize.width, clan_details::kSlotSize.height});
    slot.button->state |= widget_state::kInput;
    // Slot numbers follow the tribe buttons in the panel's shared item numbering, so
    // kFirstSlotItem has to agree with the offset GetItem subtracts.
    slot.button->user_value = clan_details::kFirstSlotItem + k;
    slot.button->SetPassEventsToParent(true);
    slot.button->sig_enter.Connect([this, k](widget*) { OnPolicyEnter(k); });
    slot.button->sig_leave.Connect([this, k](widget*) { OnPolicyLeave(k); });
    slot.icon = MakeDaimyouPicture(page,
                                   {x + clan_details::kSlotIcon.x, y + clan_details::kSlotIcon.y,
                                    clan_details::kSlotIcon.width, clan_details::kSlotIcon.height},
                                   -1);
    slot.icon->SetHidden(true);
    slot.name = MakeDetailsText(
        page, {clan_details::kSlotName.label,
               {x + clan_details::kSlotName.rect.x, y + clan_details::kSlotName.rect.y,
                clan_details::kSlotName.rect.width, clan_details::kSlotName.rect.height}});
  }
  p.band = MakeDaimyouPicture(page, clan_details::kPolicyBand, -1);
  p.marker =
      MakeDaimyouPicture(page, clan_details::kLevelMarker.rect, clan_details::kLevelMarker.image);
  // The captions have to stand in the order of DaimyouInnovationBand, progressive, neutral,
  // conservative, because a refresh compares the caption's index with the band.
  for (std::size_t i = 0; i < p.bandCaptions.size(); ++i)
    p.bandCaptions[i] = MakeDetailsText(page, clan_details::kBandCaptions[i]);
  MakeDetailsText(page, clan_details::kAnyCaption);
  for (const clan_details::scale_label& label : clan_details::kScaleLabels)
    MakeDetailsText(page, {clan_details::kScaleLabel, label.rect})->SetText(NumToText(label.value));
  p.hoverName = MakeDetailsText(page, clan_details::kPolicyHoverName);
  MakeDetailsText(page, clan_details::kMeritCaption);
  MakeDetailsText(page, clan_details::kDemeritCaption);
  for (std::size_t i = 0; i < p.merits.size(); ++i) {
    p.merits[i] = MakeDetailsText(page, clan_details::kMerits[i]);
    p.demerits[i] = MakeDetailsText(page, clan_details::kDemerits[i]);
  }
  for (const layout_rect& rect : clan_details::kPolicyDividers)
    MakeDetailsDivider(page, rect, clan_details::kHorizontalDivider);
}

// Fills one slot and stores the policy's id in it, which is how OnPolicyEnter later knows what to
// describe. Adopted takes precedence over adoptable for the icon; a policy that is neither gets
// the plain images, the unavailable style and no icon.
void CDetailsInfoDaimyou::ShowSlot(std::int32_t k, std::int32_t policy, bool adopted,
                                   bool adoptable) {
  slot_widgets& slot = policy_.slots[std::size_t(k)];
  slot.policy = policy;
  const CSeisaku* record = GetSeisaku(policy);
  slot.name->SetText(record != nullptr ? record->GetName() : "");
  // HideSlot may have hidden the slot for an earlier clan, so name and button are made visible
  // each time.
  slot.name->SetHidden(false);
  slot.button->SetHidden(false);
  const bool available = adopted || adoptable;
  slot.button->SetStateImages(ButtonRecordStates(available ? clan_details::kSlotShownImages
                                                           : clan_details::kSlotPlainImages));
  slot.name->SetTextStyle(available ? clan_details::kPlainStyle : clan_details::kUnavailableStyle);
  const std::int32_t icon = adopted     ? clan_details::kAdoptedIcon
                            : adoptable ? clan_details::kAdoptableIcon
                                        : -1;
  slot.icon->SetImage(icon);
  slot.icon->SetHidden(icon == -1);
}

// Resets the stored id to -1 along with the widgets, so that the slot no longer refers to the
// policy it showed for an earlier clan.
void CDetailsInfoDaimyou::HideSlot(std::int32_t k) {
  slot_widgets& slot = policy_.slots[std::size_t(k)];
  slot.policy = -1;
  slot.button->SetHidden(true);
  slot.name->SetHidden(true);
  slot.icon->SetImage(-1);
  slot.icon->SetHidden(true);
}

namespace {

bool DaimyouCanAdopt(const CSeiryoku& clan, std::int32_t id) {
  return CanAdoptSeisaku(&clan, id, false, false, false);
}

// The band of an innovation value: 0 progressive, 1 neutral, 2 conservative.
std::int32_t DaimyouInnovationBand(std::int32_t innovation) {
  // Unlike InnovationBandImage this has no upper limit, so a value above it still highlights the
  // progressive caption although no band picture is shown.
  if (innovation >= clan_details::kProgressiveFrom) return 0;
  return innovation < clan_details::kNeutralFrom ? 2 : 1;
}

}  // namespace

// Works in three steps: the innovation scale, then one pass over the policies that fills the slots
// and adds up the costs, then the two last slots, which depend on the house policy and on whose
// clan it is.
void CDetailsInfoDaimyou::RefreshPolicy(CSeiryoku& clan) {
  policy_widgets& p = policy_;
  RefreshDaimyouHeader(p.header, clan);

  const std::int32_t innovation = DaimyouInnovationValue(clan);
  const std::int32_t band = DaimyouInnovationBand(innovation);
  for (std::size_t i = 0; i < p.bandCaptions.size(); ++i)
    p.bandCaptions[i]->SetTextStyle(std::int32_t(i) == band ? clan_details::kCurrentBandStyle
                                                            : clan_details::kBandStyle);
  p.innovation->SetValueText(NumToText(innovation));
  ShowDaimyouPicture(*p.band, InnovationBandImage(innovation));
  // Screen y grows downwards, so a higher innovation is subtracted from the bottom: 500 of 1000
  // lifts the marker by half the scale's height. The product comes before the division, because
  // innovation / limit in integers would be 0 for nearly the whole range.
  p.marker->MoveTo(clan_details::kLevelMarker.rect.x,
                   clan_details::kScaleBottom - clan_details::kLevelMarkerTip -
                       innovation * clan_details::kScaleHeight / clan_details::kInnovationLimit);

  // The ordinary policies fill the slots in id order; the house policy that applies goes to
  // its own slot.
  const std::int32_t house = ApplyingHousePolicy(clan);
  // The sum is kept in 64 bits and clamped to the int range when printed, so many large costs
  // cannot overflow it.
  std::int64_t total = 0;
  std::int32_t next = 0;
  for (std::int32_t id = 0; id < CSeisaku::kCount; ++id) {
    const CSeisaku* policy = GetSeisaku(id);
    if (!IsValidRecord(policy)) continue;
    const std::int32_t category = policy->policyClass;
    const bool ordinary = category >= clan_details::kFirstOrdinaryCategory &&
                          category <= clan_details::kLastOrdinaryCategory;
    // The house policy passes whatever its category and even when the ordinary slots are full. An
    // ordinary policy beyond the last slot is skipped, and its cost does not enter the total.
    if (id != house && (!ordinary || next >= clan_details::kOrdinarySlots)) continue;
    const bool adopted = clan.IsPolicyAdopted(id);
    if (adopted) total += CSeisaku::GetCost(policy, &clan);
    // The counter advances only for ordinary policies, since the conditional evaluates just one of
    // its branches. The house policy therefore leaves no gap in the row of slots.
    ShowSlot(id == house ? clan_details::kHouseSlot : next++, id, adopted,
             !adopted && DaimyouCanAdopt(clan, id));
  }
  // Slots that the previous clan filled beyond this clan's number of policies are cleared.
  for (std::int32_t k = next; k < clan_details::kOrdinarySlots; ++k) HideSlot(k);
  p.totalCost->SetValueText(
      ScratchPrintf(clan_details::kMonthlyFormat,
                    static_cast<int>(std::clamp<std::int64_t>(total, INT32_MIN, INT32_MAX)),
                    clan_details::kMonth));

  // Slot 31 offers policy 0 on the player's own clan (slot 30 when no house policy applies);
  // other clans show only their house policy.
  const bool own = clan.IsPlayer() && &clan == GetPlayerSeiryoku();
  const bool housed = house != -1;
  // Both special slots are cleared before the player's case below fills one of them; hiding them
  // afterwards would remove policy 0 again.
  if (!housed) HideSlot(clan_details::kHouseSlot);
  HideSlot(clan_details::kLastSlot);
  if (own) {
    const bool adopted = clan.IsPolicyAdopted(0);
    // Policy 0 is passed as adoptable whenever it is not adopted, without asking DaimyouCanAdopt,
    // so on the player's own clan it has an icon either way.
    ShowSlot(housed ? clan_details::kLastSlot : clan_details::kHouseSlot, 0, adopted, !adopted);
  }
}

void CDetailsInfoDaimyou::OnPolicyEnter(std::int32_t k) {
  if (k < 0 || k >= kPolicySlots || policy_.hoverName == nullptr) return;
  CSeiryoku* clan = GetClan();
  const std::int32_t id = policy_.slots[std::size_t(k)].policy;
  const CSeisaku* policy = GetSeisaku(id);
  // The slot holds only an id, so the policy is looked up again and tested before use. If the test
  // fails, the description area keeps its present contents.
  if (clan == nullptr || !IsValidRecord(policy)) return;
  policy_widgets& p = policy_;
  p.hoverName->SetText(policy->GetName());
  const std::int32_t effect = policy->effect[kPopularityLimitEffect];
  p.maxPopularity->SetValueText(PolicyPopularityText(effect));
  // The cost is computed for the clan shown, not read as a fixed figure of the policy, so the same
  // policy may cost another clan a different sum.
  p.cost->SetValueText(ScratchPrintf(clan_details::kMonthlyFormat, CSeisaku::GetCost(policy, clan),
                                     clan_details::kMonth));
  p.range->SetValueText(ScratchPrintf(clan_details::kRangeFormat, policy->minInnovation,
                                      clan_details::kRangeSeparator, policy->maxInnovation));
  // The whole description goes into the first text, broken to that text's own width, so a change
  // to the rectangle also changes the line breaks.
  p.merits[0]->SetText(WrapDetailsText(policy->description[0], clan_details::kMerits[0].rect.width,
                                       clan_details::kPolicyWrapSize));
  p.demerits[0]->SetText(WrapDetailsText(policy->description[1],
                                         clan_details::kDemerits[0].rect.width,
                                         clan_details::kPolicyWrapSize));
  // The second line of each pair is not needed, as the wrapped text above it holds everything; it
  // is emptied and hidden.
  for (framed_text_widget* second : {p.merits[1], p.demerits[1]}) {
    second->SetText("");
    second->SetHidden(true);
  }

  // The policy's innovation range on the scale, in the colour of whether the clan may adopt it.
  const std::int32_t low =
      std::clamp<std::int32_t>(policy->minInnovation, 0, clan_details::kInnovationLimit);
  // Clamping from low rather than from 0 keeps the bar's height from going negative. A range of 0
  // to 2000 becomes 0 to 1000 and fills the scale.
  const std::int32_t high =
      std::clamp<std::int32_t>(policy->maxInnovation, low, clan_details::kInnovationLimit);
  const bool adoptable = DaimyouCanAdopt(*clan, id);
  bar_frame_widget* bar = p.scale[adoptable ? 2 : 1];
  // The other bar may still be visible from a policy entered before, and both cover the same
  // scale, so it is hidden first.
  p.scale[adoptable ? 1 : 2]->SetHidden(true);
  // The bar's top marks the upper end of the range and its height the distance between the ends:
  // 300 to 700 of 1000 starts 70 percent up the scale and covers 40 percent of it.
  bar->MoveTo(clan_details::kScale.x,
              clan_details::kScaleBottom -
                  high * clan_details::kScaleHeight / clan_details::kInnovationLimit);
  bar->width = clan_details::kScale.width;
  bar->height = (high - low) * clan_details::kScaleHeight / clan_details::kInnovationLimit;
  // Width and height are written straight into the widget, so it has to be told that its layout is
  // out of date.
  bar->SetLayoutPending(true);
  bar->SetHidden(false);
}

void CDetailsInfoDaimyou::OnPolicyLeave(std::int32_t k) {
  if (k < 0 || k >= kPolicySlots || policy_.hoverName == nullptr) return;
  policy_widgets& p = policy_;
  p.hoverName->SetText("");
  // Undoes what OnPolicyEnter filled in. The slots are not touched, because they belong to the
  // clan and not to the hover.
  for (CInfoRowWidget* row : {p.maxPopularity, p.cost, p.range}) row->SetValueText("");
  for (framed_text_widget* line : {p.merits[0], p.merits[1], p.demerits[0], p.demerits[1]})
    line->SetText("");
  // Either range bar may be the visible one, so both are hidden; bar 0, the scale, stays.
  p.scale[1]->SetHidden(true);
  p.scale[2]->SetHidden(true);
}
