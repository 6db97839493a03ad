#include "game/screens/details/details_info_daimyou.h"

#include <algorithm>
#include <string>

#include "game/ai/diplomacy/attitude.h"
#include "game/command/diplomacy/gaikou_orders.h"
#include "game/command/diplomacy/gaikou_yosan_command.h"
#include "game/resource/get_msg.h"
#include "game/resource/text_format.h"
#include "game/resource/text_tables.h"
#include "game/resource/wrap_text.h"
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

namespace dd = daimyou_details;

const char* DaimyouColumnText(std::int32_t id, CSeiryoku& clan) {
  return GetColumnCellText(*GetClanColumn(id), &clan);
}

picture_widget* MakeDaimyouPicture(widget* page, const layout_rect& rect, std::int32_t image) {
  return CreatePictureWidgetInRect(page, rect, 0, true, image);
}

void MakeDaimyouFrame(widget* page, const layout_rect& rect) {
  auto* frame =
      new frame_widget(page, dd::kAreaFrameImage, rect.x, rect.y, rect.width, rect.height);
  frame->SetPassEventsToParent(true);
}

// Shows the picture with the image, or hides it for -1.
void ShowDaimyouPicture(picture_widget& picture, std::int32_t image) {
  picture.SetHidden(image == -1);
  if (image != -1) picture.SetImage(image);
}

std::int32_t DaimyouCrestImage(const CSeiryoku* clan) {
  return IsValidRecord(clan) ? clan->GetKamonPictureId(0) : -1;
}

// The clan's innovation; -1 for an invalid clan.
std::int32_t DaimyouInnovationValue(const CSeiryoku& clan) {
  return IsValidRecord(&clan) ? clan.GetInnovation() : -1;
}

std::string DaimyouWrapped(const char* text, std::int32_t width, std::int32_t size) {
  std::string out;
  if (text != nullptr) WrapText(text, out, width, size);
  return out;
}

// The header every page repeats; the Policy page has neither face nor lord.
CDetailsInfoDaimyou::header_widgets MakeDaimyouHeader(widget* page, bool withLord,
                                                      const dd::text_record& lord) {
  CDetailsInfoDaimyou::header_widgets h;
  h.crest = MakeDaimyouPicture(page, dd::kCrest, -1);
  h.name = MakeDetailsText(page, dd::kName);
  if (withLord) {
    h.face = new styled_picture_widget(page, dd::kFace.image, dd::kFace.rect.x, dd::kFace.rect.y,
                                       dd::kFaceStyle);
    h.face->SetPassEventsToParent(true);
    MakeDetailsText(page, dd::kLordCaption);
    h.lord = MakeDetailsText(page, lord);
  }
  MakeDetailsDivider(page, dd::kHeaderDivider, dd::kHorizontalDivider);
  return h;
}

void RefreshDaimyouHeader(const CDetailsInfoDaimyou::header_widgets& h, CSeiryoku& clan) {
  ShowDaimyouPicture(*h.crest, DaimyouCrestImage(&clan));
  h.name->SetText(DaimyouColumnText(dd::column::kClan, clan));
  if (h.face == nullptr) return;
  CBushou* lord = clan.GetDaimyou();
  const std::int32_t face = lord != nullptr ? lord->GetKaoPictureId(dd::kFaceSize) : -1;
  h.face->SetHidden(face == -1);
  if (face != -1) h.face->SetImage(face);
  h.lord->SetText(
      lord != nullptr ? GetColumnCellText(*GetBushouColumn(dd::kOfficerNameColumn), lord) : "");
}

}  // namespace

std::int32_t InnovationBandImage(std::int32_t innovation) {
  if (innovation > dd::kInnovationLimit) return -1;
  if (innovation < dd::kNeutralFrom) return dd::kConservativeBandImage;
  return innovation < dd::kProgressiveFrom ? dd::kNeutralBandImage : dd::kProgressiveBandImage;
}

CDetailsInfoDaimyou::CDetailsInfoDaimyou(widget* parent, std::int32_t x, std::int32_t y,
                                         std::int32_t w, std::int32_t h, void* clan)
    : CDetailsInfoBase(parent, x, y, w, h, clan) {}

void CDetailsInfoDaimyou::SetRememberedPage(std::int32_t page) {
  if (page >= kBasic && page < kPageCount) remembered_page_ = page;
}

void CDetailsInfoDaimyou::Initialize() {
  Create();
  CDetailsInfoBase::Initialize();
}

void CDetailsInfoDaimyou::Create() {
  if (GetTabs() != nullptr) return;
  tab_widget* tabs =
      MakeDetailsTabs(*this, dd::kTabs, dd::kPageRect, dd::kPageImage, dd::kTabHeight, pages_);
  // The Policy page stands higher and reaches lower than the others.
  auto* policy = static_cast<frame_widget*>(pages_[kPolicy]);
  policy->MoveTo(dd::kPolicyPageRect.x, dd::kPolicyPageRect.y);
  policy->SetSize({dd::kPolicyPageRect.width, dd::kPolicyPageRect.height});
  SetTabs(tabs);
  Build();
  tabs->SelectTab(remembered_page_);
  tabs->SetOnTabChanged(
      [](void* user, widget*) { static_cast<CDetailsInfoDaimyou*>(user)->OnTabChanged(); }, this);
  CDetailsInfoBase::Create();
}

void CDetailsInfoDaimyou::OnTabChanged() {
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
  if (GetTabs() == nullptr || pages_[kBasic] == nullptr || pages_[kForeign] == nullptr) return;
  auto* clan = static_cast<CSeiryoku*>(record);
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
    default:
      RefreshPolicy(*clan);
      break;
  }
}

// ---- navigation ----------------------------------------------------------------------------

void CDetailsInfoDaimyou::SetButtonFocus(std::int32_t index, bool on) {
  const auto& buttons = basic_.listButtons;
  if (std::any_of(buttons.begin(), buttons.end(), [](image_button* b) { return b == nullptr; }))
    return;
  const bool basic = remembered_page_ == kBasic;
  for (image_button* button : buttons) button->SetHidden(!basic);
  if (!basic || index < 0 || index >= kListButtons) return;
  SetDetailsButtonFocusBits(*buttons[std::size_t(index)], on);
}

std::int32_t CDetailsInfoDaimyou::CountFocusButtons() const {
  return std::int32_t(std::count_if(basic_.listButtons.begin(), basic_.listButtons.end(),
                                    [](image_button* b) { return IsDetailsButtonLive(b); }));
}

widget* CDetailsInfoDaimyou::GetFocusButton(std::int32_t index) const {
  return index >= 0 && index < kListButtons ? basic_.listButtons[std::size_t(index)] : nullptr;
}

void* CDetailsInfoDaimyou::GetItem(std::int32_t index) const {
  if (index >= 0 && index < kTribeTypes) return tribe_.types[std::size_t(index)].button;
  if (index >= kTribeTypes && index < kItemCount)
    return policy_.slots[std::size_t(index - kTribeTypes)].button;
  return nullptr;
}

bool CDetailsInfoDaimyou::HasItems() const { return remembered_page_ != kForeign; }

// The Basic page starts on its first data-list button, the Tribe page on its first type and
// the Policy page on its first slot.
std::int32_t CDetailsInfoDaimyou::GetDefaultItem() const {
  return remembered_page_ == kPolicy ? dd::kFirstSlotItem : 0;
}

// ---- the Basic page ------------------------------------------------------------------------

void CDetailsInfoDaimyou::BuildBasic(widget* page) {
  basic_widgets& b = basic_;
  b.header = MakeDaimyouHeader(page, true, dd::kBasicLord);
  b.innovationRow = MakeDetailsRow(page, dd::kInnovationRow);
  for (std::size_t i = 0; i < b.rows.size(); ++i)
    b.rows[i] = MakeDetailsRow(page, dd::kBasicRows[i].row);
  MakeDetailsRow(page, dd::kMainRow);
  b.currentBand = MakeDaimyouPicture(page, dd::kCurrentBand, -1);
  b.arrow = MakeDaimyouPicture(page, dd::kArrow.rect, dd::kArrow.image);
  b.targetBand = MakeDaimyouPicture(page, dd::kTargetBand, -1);
  b.current = MakeDetailsText(page, dd::kCurrentInnovation);
  b.target = MakeDetailsText(page, dd::kTargetInnovation);
  for (const layout_rect& rect : dd::kBasicDividers)
    MakeDetailsDivider(page, rect, dd::kHorizontalDivider);
  for (std::int32_t i = 0; i < kListButtons; ++i) {
    layout_rect rect = dd::kListButton;
    rect.x += dd::kListButtonStep * i;
    image_button* button =
        MakeDetailsDataListButton(page, dd::kListButtonLabels[std::size_t(i)], rect);
    button->user_value = i;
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
    b.rows[i]->SetValueText(DaimyouColumnText(dd::kBasicRows[i].column, clan));

  const std::int32_t current = DaimyouInnovationValue(clan);
  b.current->SetText(NumToText(current));
  ShowDaimyouPicture(*b.currentBand, InnovationBandImage(current));

  const std::int32_t target = IsValidRecord(&clan) ? ProjectedInnovation(&clan) : current;
  const bool moving = target != current;
  b.target->SetText(NumToText(target));
  b.target->SetHidden(!moving);
  b.arrow->SetHidden(!moving);
  // Above 1000 the target has no band, as the current value has none.
  ShowDaimyouPicture(*b.targetBand, moving ? InnovationBandImage(target) : -1);
}

// ---- the Foreign page ----------------------------------------------------------------------

void CDetailsInfoDaimyou::BuildForeign(widget* page) {
  foreign_widgets& f = foreign_;
  f.header = MakeDaimyouHeader(page, true, dd::kLord);
  f.trust = MakeDetailsRow(page, dd::kTrustRow);
  for (const info_row_layout& row : dd::kForeignCaptionRows) MakeDetailsRow(page, row);
  f.allianceTerm = MakeDetailsRow(page, dd::kAllianceTermRow);
  MakeDetailsRow(page, dd::kMarriageRow);
  f.truceTerm = MakeDetailsRow(page, dd::kTruceTermRow);
  MakeDetailsRow(page, dd::kClientRow);
  f.contractTerm = MakeDetailsRow(page, dd::kContractTermRow);
  f.contents = MakeDetailsRow(page, dd::kContentsRow);
  MakeDetailsRow(page, dd::kLiegeRow);
  MakeDaimyouFrame(page, dd::kReasonFrame);
  f.budget = MakeDaimyouPicture(page, dd::kBudgetPicture.rect, dd::kBudgetPicture.image);
  f.attitude = MakeDaimyouPicture(page, dd::kAttitudeIcon, -1);
  for (const dd::picture_record& picture : dd::kRelationPictures)
    MakeDaimyouPicture(page, picture.rect, picture.image);
  f.clientCrest = MakeDaimyouPicture(page, dd::kClientCrest, -1);
  f.liegeCrest = MakeDaimyouPicture(page, dd::kLiegeCrest, -1);
  for (std::size_t i = 0; i < f.reasons.size(); ++i)
    f.reasons[i] = MakeDetailsText(page, dd::kReasons[i]);
  f.marriage = MakeDetailsText(page, dd::kMarriage);
  f.client = MakeDetailsText(page, dd::kClientName);
  for (std::size_t i = 0; i < f.placeholders.size(); ++i)
    f.placeholders[i] = MakeDetailsText(page, {dd::kPlaceholder, dd::kPlaceholderRects[i]});
  f.liege = MakeDetailsText(page, dd::kLiegeName);
  for (const layout_rect& rect : dd::kForeignDividers)
    MakeDetailsDivider(page, rect, dd::kHorizontalDivider);
}

namespace {

// A contract's contents: the base to attack, overwritten by the base to defend when the clan
// names both.
std::string DaimyouContractContents(const CSeiryoku& holder, std::int32_t otherId) {
  std::string contents;
  if (const CKyoten* attack = holder.GetEngunTarget(otherId))
    contents = ScratchPrintf("%s %s", dd::kAttack, attack->GetName());
  if (const CKyoten* defend = holder.GetEngunDefence(otherId))
    contents = ScratchPrintf("%s %s", dd::kDefend, defend->GetName());
  return contents;
}

void ShowDaimyouLiege(const CDetailsInfoDaimyou::foreign_widgets& f, const CSeiryoku& clan) {
  const CSeiryoku* liege = clan.GetSuzerain();
  if (!IsValidRecord(liege)) {
    f.liege->SetText("");
    f.liegeCrest->SetHidden(true);
    return;
  }
  f.liege->SetText(liege->GetName());
  ShowDaimyouPicture(*f.liegeCrest, DaimyouCrestImage(liege));
}

bool DaimyouBudgetOrderRuns(const CSeiryoku& clan) {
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
    f.trust->SetValueText(dd::kDash);
    f.reasons[0]->SetText(dd::kDash);
    f.liege->SetText(dd::kDash);
    f.marriage->SetText(dd::kDash);
    return;
  }
  if (player == &clan) {
    f.trust->SetValueText(dd::kDash);
    f.attitude->SetHidden(true);
    f.budget->SetHidden(true);
    f.reasons[0]->SetText(dd::kDash);
    f.reasons[1]->SetText("");
    f.marriage->SetText(dd::kDash);
    ShowDaimyouLiege(f, clan);
    for (CInfoRowWidget* row : {f.allianceTerm, f.truceTerm, f.contractTerm, f.contents})
      row->SetValueText("");
    f.client->SetText("");
    f.clientCrest->SetImage(-1);
    f.clientCrest->SetHidden(true);
    for (framed_text_widget* dash : f.placeholders) dash->SetHidden(false);
    return;
  }

  f.trust->SetValueText(DaimyouColumnText(dd::column::kTrust, clan));
  std::string reasons[3];
  const std::int32_t attitude = static_cast<std::int32_t>(GetAttitudeToPlayer(&clan, reasons));
  const bool known = attitude >= 0 && attitude < dd::kAttitudes;
  ShowDaimyouPicture(*f.attitude, known ? dd::kFirstAttitudeImage + attitude : -1);
  f.reasons[0]->SetText(reasons[0]);
  f.reasons[1]->SetText(reasons[1]);
  ShowDaimyouLiege(f, clan);
  f.marriage->SetText(IsEngumi(&clan, player) ? DaimyouColumnText(dd::column::kMarriage, clan)
                                              : "");
  f.allianceTerm->SetValueText(player->GetDoumeiMonths(&clan) >= 1
                                   ? DaimyouColumnText(dd::column::kAllianceTerm, clan)
                                   : "");
  f.truceTerm->SetValueText(
      player->GetTeisenMonths(&clan) >= 1 ? DaimyouColumnText(dd::column::kTruceTerm, clan) : "");

  // The contract runs one way or the other: the clan serves the player as his client, or the
  // player serves the clan.
  const std::int32_t clientMonths = player->GetEngunMonths(&clan);
  const std::int32_t patronMonths = clan.GetEngunMonths(player);
  if (clientMonths >= 1) {
    f.contractTerm->SetValueText(ScratchPrintf(dd::kMonthsFormat, clientMonths));
    f.contents->SetValueText(DaimyouContractContents(*player, clan.GetIndex()).c_str());
    f.client->SetText(clan.GetName());
    ShowDaimyouPicture(*f.clientCrest, DaimyouCrestImage(&clan));
  } else if (patronMonths >= 1) {
    f.contractTerm->SetValueText(ScratchPrintf(dd::kMonthsFormat, patronMonths));
    f.contents->SetValueText(DaimyouContractContents(clan, player->GetIndex()).c_str());
    f.client->SetText(dd::kSelf);
    ShowDaimyouPicture(*f.clientCrest, DaimyouCrestImage(player));
  } else {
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
  t.header = MakeDaimyouHeader(page, true, dd::kLord);
  t.controlled = MakeDetailsRow(page, dd::kControlledRow);
  MakeDetailsRow(page, dd::kAbilitiesRow);
  for (const layout_rect& rect : dd::kTribeFrames) MakeDaimyouFrame(page, rect);
  const auto at = [](const layout_rect& offset, std::int32_t x, std::int32_t y) {
    return layout_rect{x + offset.x, y + offset.y, offset.width, offset.height};
  };
  for (std::int32_t type = 0; type < kTribeTypes; ++type) {
    const std::int32_t x = dd::kTribeButtonX[std::size_t(type / dd::kTribeTypesPerColumn)];
    const std::int32_t y =
        dd::kTribeButton.y + dd::kTribeLineStep * (type % dd::kTribeTypesPerColumn);
    tribe_type_widgets& w = t.types[std::size_t(type)];
    w.button = CreateImageButton(page, dd::kTribeButtonImages,
                                 {x, y, dd::kTribeButton.width, dd::kTribeButton.height});
    w.button->user_value = type;
    w.button->SetPassEventsToParent(true);
    w.button->sig_enter.Connect([this, type](widget*) { OnTribeEnter(type); });
    w.button->sig_leave.Connect([this, type](widget*) { OnTribeLeave(type); });
    w.icon =
        MakeDaimyouPicture(page, at(dd::kTribeIcon, x, y), dd::kTribeTypeIcons[std::size_t(type)]);
    w.name = MakeDetailsText(page, {dd::kTribeName.label, at(dd::kTribeName.rect, x, y)});
    w.mark = MakeDetailsText(page, {dd::kTribeMark.label, at(dd::kTribeMark.rect, x, y)});
    w.count = MakeDetailsText(page, {dd::kTribeCount.label, at(dd::kTribeCount.rect, x, y)});
  }
  t.hoverName = MakeDetailsText(page, dd::kTribeHoverName);
  MakeDetailsText(page, dd::kTribeEffectCaption);
  for (std::size_t i = 0; i < t.descriptions.size(); ++i)
    t.descriptions[i] = MakeDetailsText(page, dd::kTribeDescriptions[i]);
}

void CDetailsInfoDaimyou::RefreshTribe(CSeiryoku& clan) {
  const tribe_widgets& t = tribe_;
  RefreshDaimyouHeader(t.header, clan);
  std::array<std::int32_t, kTribeTypes> counts{};
  std::int32_t total = 0;
  if (const CWorld* world = GetWorld()) {
    for (const CKokujin* tribe : world->GetKokujinList()) {
      if (!IsActiveMapObject(tribe) || tribe->GetOwner() != &clan) continue;
      ++total;
      // A type outside the twelve shown counts in the total only.
      const std::int32_t type = tribe->GetKind();
      if (type >= 0 && type < kTribeTypes) ++counts[std::size_t(type)];
    }
  }
  t.controlled->SetValueText(NumToText(total));
  for (std::int32_t type = 0; type < kTribeTypes; ++type) {
    const tribe_type_widgets& w = t.types[std::size_t(type)];
    w.name->SetText(GetTribeTypeName(type));
    w.count->SetText(NumToText(counts[std::size_t(type)]));
    w.mark->SetHidden(false);
    ShowDaimyouPicture(*w.icon, dd::kTribeTypeIcons[std::size_t(type)]);
  }
}

void CDetailsInfoDaimyou::OnTribeEnter(std::int32_t type) {
  if (type < 0 || type >= kTribeTypes || tribe_.hoverName == nullptr) return;
  const std::int32_t message = dd::kFirstTribeMessage + 2 * type;
  tribe_.hoverName->SetText(GetTribeTypeName(type));
  tribe_.descriptions[0]->SetText(
      DaimyouWrapped(GetMsg(message), dd::kTribeDescriptions[0].rect.width, dd::kTribeWrapSize));
  // The second message goes to the second line, which stays hidden: the wrapped first line
  // takes the whole area.
  tribe_.descriptions[1]->SetText(GetMsg(message + 1));
  tribe_.descriptions[1]->SetHidden(true);
}

void CDetailsInfoDaimyou::OnTribeLeave(std::int32_t type) {
  if (type < 0 || type >= kTribeTypes || tribe_.hoverName == nullptr) return;
  tribe_.hoverName->SetText("");
  for (framed_text_widget* text : tribe_.descriptions) text->SetText("");
}

// ---- the Policy page -----------------------------------------------------------------------

std::int32_t ApplyingHousePolicy(const CSeiryoku& clan) {
  std::int32_t house = clan.GetHouseCode();
  if (house == dd::kLineageHouse) {
    const CBushou* lord = clan.GetDaimyou();
    house = lord != nullptr ? lord->lineage : -1;
    if (std::find(dd::kLineageHouseCodes.begin(), dd::kLineageHouseCodes.end(), house) ==
        dd::kLineageHouseCodes.end())
      return -1;
  }
  for (std::int32_t id = 0; id < CSeisaku::kCount; ++id) {
    const CSeisaku* policy = GetSeisaku(id);
    if (IsValidRecord(policy) && policy->policyClass == dd::kHouseCategory &&
        policy->houseCode == house)
      return id;
  }
  return -1;
}

void CDetailsInfoDaimyou::BuildPolicy(widget* page) {
  policy_widgets& p = policy_;
  p.header = MakeDaimyouHeader(page, false, dd::kLord);
  p.innovation = MakeDetailsRow(page, dd::kPolicyInnovationRow);
  p.totalCost = MakeDetailsRow(page, dd::kTotalCostRow);
  p.maxPopularity = MakeDetailsRow(page, dd::kMaxPopularityRow);
  p.cost = MakeDetailsRow(page, dd::kCostRow);
  p.range = MakeDetailsRow(page, dd::kRangeRow);
  for (std::size_t i = 0; i < p.scale.size(); ++i) {
    const auto& images = dd::kScalePieces[i];
    p.scale[i] = CreateBarFrameWidget(page, images[0], images[1], images[2], false, dd::kScale);
    p.scale[i]->SetPassEventsToParent(true);
  }
  p.scale[1]->SetHidden(true);
  p.scale[2]->SetHidden(true);
  for (const layout_rect& rect : dd::kPolicyFrames) MakeDaimyouFrame(page, rect);
  for (std::int32_t k = 0; k < kPolicySlots; ++k) {
    const std::int32_t group = k / (2 * dd::kSlotsPerLine);
    const std::int32_t within = k % (2 * dd::kSlotsPerLine);
    const std::int32_t x = dd::kSlotX[std::size_t(within % dd::kSlotsPerLine)];
    const std::int32_t y = dd::kSlotY[std::size_t(2 * group + within / dd::kSlotsPerLine)];
    slot_widgets& slot = p.slots[std::size_t(k)];
    slot.button = CreateImageButton(page, dd::kSlotPlainImages,
                                    {x, y, dd::kSlotSize.width, dd::kSlotSize.height});
    slot.button->state |= widget_state::kInput;
    slot.button->user_value = dd::kFirstSlotItem + k;
    slot.button->SetPassEventsToParent(true);
    slot.button->sig_enter.Connect([this, k](widget*) { OnPolicyEnter(k); });
    slot.button->sig_leave.Connect([this, k](widget*) { OnPolicyLeave(k); });
    slot.icon = MakeDaimyouPicture(
        page, {x + dd::kSlotIcon.x, y + dd::kSlotIcon.y, dd::kSlotIcon.width, dd::kSlotIcon.height},
        -1);
    slot.icon->SetHidden(true);
    slot.name = MakeDetailsText(page, {dd::kSlotName.label,
                                       {x + dd::kSlotName.rect.x, y + dd::kSlotName.rect.y,
                                        dd::kSlotName.rect.width, dd::kSlotName.rect.height}});
  }
  p.band = MakeDaimyouPicture(page, dd::kPolicyBand, -1);
  p.marker = MakeDaimyouPicture(page, dd::kLevelMarker.rect, dd::kLevelMarker.image);
  for (std::size_t i = 0; i < p.bandCaptions.size(); ++i)
    p.bandCaptions[i] = MakeDetailsText(page, dd::kBandCaptions[i]);
  MakeDetailsText(page, dd::kAnyCaption);
  for (const dd::scale_label& label : dd::kScaleLabels)
    MakeDetailsText(page, {dd::kScaleLabel, label.rect})->SetText(NumToText(label.value));
  p.hoverName = MakeDetailsText(page, dd::kPolicyHoverName);
  MakeDetailsText(page, dd::kMeritCaption);
  MakeDetailsText(page, dd::kDemeritCaption);
  for (std::size_t i = 0; i < p.merits.size(); ++i) {
    p.merits[i] = MakeDetailsText(page, dd::kMerits[i]);
    p.demerits[i] = MakeDetailsText(page, dd::kDemerits[i]);
  }
  for (const layout_rect& rect : dd::kPolicyDividers)
    MakeDetailsDivider(page, rect, dd::kHorizontalDivider);
}

void CDetailsInfoDaimyou::ShowSlot(std::int32_t k, std::int32_t policy, bool adopted,
                                   bool adoptable) {
  slot_widgets& slot = policy_.slots[std::size_t(k)];
  slot.policy = policy;
  const CSeisaku* record = GetSeisaku(policy);
  slot.name->SetText(record != nullptr ? record->GetName() : "");
  slot.name->SetHidden(false);
  slot.button->SetHidden(false);
  const bool available = adopted || adoptable;
  slot.button->SetStateImages(
      ButtonRecordStates(available ? dd::kSlotShownImages : dd::kSlotPlainImages));
  slot.name->SetTextStyle(available ? dd::kPlainStyle : dd::kUnavailableStyle);
  const std::int32_t icon = adopted ? dd::kAdoptedIcon : adoptable ? dd::kAdoptableIcon : -1;
  slot.icon->SetImage(icon);
  slot.icon->SetHidden(icon == -1);
}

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
  if (innovation >= dd::kProgressiveFrom) return 0;
  return innovation < dd::kNeutralFrom ? 2 : 1;
}

}  // namespace

void CDetailsInfoDaimyou::RefreshPolicy(CSeiryoku& clan) {
  policy_widgets& p = policy_;
  RefreshDaimyouHeader(p.header, clan);

  const std::int32_t innovation = DaimyouInnovationValue(clan);
  const std::int32_t band = DaimyouInnovationBand(innovation);
  for (std::size_t i = 0; i < p.bandCaptions.size(); ++i)
    p.bandCaptions[i]->SetTextStyle(std::int32_t(i) == band ? dd::kCurrentBandStyle
                                                            : dd::kBandStyle);
  p.innovation->SetValueText(NumToText(innovation));
  ShowDaimyouPicture(*p.band, InnovationBandImage(innovation));
  p.marker->MoveTo(dd::kLevelMarker.rect.x,
                   dd::kScaleBottom - dd::kLevelMarkerTip -
                       innovation * dd::kScaleHeight / dd::kInnovationLimit);

  // The ordinary policies fill the slots in id order; the house policy that applies goes to
  // its own slot.
  const std::int32_t house = ApplyingHousePolicy(clan);
  std::int64_t total = 0;
  std::int32_t next = 0;
  for (std::int32_t id = 0; id < CSeisaku::kCount; ++id) {
    const CSeisaku* policy = GetSeisaku(id);
    if (!IsValidRecord(policy)) continue;
    const std::int32_t category = policy->policyClass;
    const bool ordinary =
        category >= dd::kFirstOrdinaryCategory && category <= dd::kLastOrdinaryCategory;
    if (id != house && (!ordinary || next >= dd::kOrdinarySlots)) continue;
    const bool adopted = clan.IsPolicyAdopted(id);
    if (adopted) total += CSeisaku::GetCost(policy, &clan);
    ShowSlot(id == house ? dd::kHouseSlot : next++, id, adopted,
             !adopted && DaimyouCanAdopt(clan, id));
  }
  for (std::int32_t k = next; k < dd::kOrdinarySlots; ++k) HideSlot(k);
  p.totalCost->SetValueText(ScratchPrintf(
      dd::kMonthlyFormat, static_cast<int>(std::clamp<std::int64_t>(total, INT32_MIN, INT32_MAX)),
      dd::kMonth));

  // Slot 31 offers policy 0 on the player's own clan (slot 30 when no house policy applies);
  // other clans show only their house policy.
  const bool own = clan.IsPlayer() && &clan == GetPlayerSeiryoku();
  const bool housed = house != -1;
  if (!housed) HideSlot(dd::kHouseSlot);
  HideSlot(dd::kLastSlot);
  if (own) {
    const bool adopted = clan.IsPolicyAdopted(0);
    ShowSlot(housed ? dd::kLastSlot : dd::kHouseSlot, 0, adopted, !adopted);
  }
}

void CDetailsInfoDaimyou::OnPolicyEnter(std::int32_t k) {
  if (k < 0 || k >= kPolicySlots || policy_.hoverName == nullptr) return;
  CSeiryoku* clan = GetClan();
  const std::int32_t id = policy_.slots[std::size_t(k)].policy;
  const CSeisaku* policy = GetSeisaku(id);
  if (clan == nullptr || !IsValidRecord(policy)) return;
  policy_widgets& p = policy_;
  p.hoverName->SetText(policy->GetName());
  const std::int32_t effect = policy->effect[kPopularityLimitEffect];
  p.maxPopularity->SetValueText(effect >= 1  ? ScratchPrintf("+%d", effect)
                                : effect < 0 ? NumToText(effect)
                                             : dd::kDash);
  p.cost->SetValueText(
      ScratchPrintf(dd::kMonthlyFormat, CSeisaku::GetCost(policy, clan), dd::kMonth));
  p.range->SetValueText(ScratchPrintf(dd::kRangeFormat, policy->minInnovation, dd::kRangeSeparator,
                                      policy->maxInnovation));
  p.merits[0]->SetText(
      DaimyouWrapped(policy->description[0], dd::kMerits[0].rect.width, dd::kPolicyWrapSize));
  p.demerits[0]->SetText(
      DaimyouWrapped(policy->description[1], dd::kDemerits[0].rect.width, dd::kPolicyWrapSize));
  for (framed_text_widget* second : {p.merits[1], p.demerits[1]}) {
    second->SetText("");
    second->SetHidden(true);
  }

  // The policy's innovation range on the scale, in the colour of whether the clan may adopt it.
  const std::int32_t low = std::clamp<std::int32_t>(policy->minInnovation, 0, dd::kInnovationLimit);
  const std::int32_t high =
      std::clamp<std::int32_t>(policy->maxInnovation, low, dd::kInnovationLimit);
  const bool adoptable = DaimyouCanAdopt(*clan, id);
  bar_frame_widget* bar = p.scale[adoptable ? 2 : 1];
  p.scale[adoptable ? 1 : 2]->SetHidden(true);
  bar->MoveTo(dd::kScale.x, dd::kScaleBottom - high * dd::kScaleHeight / dd::kInnovationLimit);
  bar->width = dd::kScale.width;
  bar->height = (high - low) * dd::kScaleHeight / dd::kInnovationLimit;
  bar->SetLayoutPending(true);
  bar->SetHidden(false);
}

void CDetailsInfoDaimyou::OnPolicyLeave(std::int32_t k) {
  if (k < 0 || k >= kPolicySlots || policy_.hoverName == nullptr) return;
  policy_widgets& p = policy_;
  p.hoverName->SetText("");
  for (CInfoRowWidget* row : {p.maxPopularity, p.cost, p.range}) row->SetValueText("");
  for (framed_text_widget* line : {p.merits[0], p.merits[1], p.demerits[0], p.demerits[1]})
    line->SetText("");
  p.scale[1]->SetHidden(true);
  p.scale[2]->SetHidden(true);
}
