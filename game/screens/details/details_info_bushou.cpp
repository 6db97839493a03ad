#include "game/screens/details/details_info_bushou.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/resource/get_msg.h"
#include "game/resource/text_format.h"
#include "game/resource/wrap_text.h"
#include "game/screens/data_list_dlg.h"
#include "game/screens/details/details_info_bushou_layout.h"
#include "game/screens/details/pip_row_widget.h"
#include "game/screens/label_tables.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/gauge_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/tab_widget.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/elements/text_element.h"
#include "game/ui/shared/info_row_widget.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/columns/bushou_columns.h"
#include "game/world/columns/seisaku_senpou_columns.h"
#include "game/world/entity_ref.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/bushou_relations.h"
#include "game/world/officers/tokusei.h"
#include "game/world/tactics/senpou.h"
#include "game/world/world_accessors.h"

namespace {

namespace L = bushou_details;

// The officer data-list mode the Basic page's button switches the data list to.
constexpr std::int32_t kTreasureListMode = 3;
constexpr CPoint kDataListLabelOffset = {0, -2};
constexpr std::uint32_t kDataListLabelFlag = 0x80000;

const char* OfficerColumnText(std::int32_t id, CBushou& officer) {
  return GetColumnCellText(*GetBushouColumn(id), &officer);
}

const char* TacticColumnText(std::int32_t id, CSenpou& tactic) {
  return GetColumnCellText(*GetSenpouColumn(id), &tactic);
}

std::string Wrapped(const char* text, std::int32_t width) {
  std::string out;
  if (text != nullptr) WrapText(text, out, width, L::kWrapSize);
  return out;
}

framed_text_widget* MakeText(widget* page, const L::text_record& record) {
  framed_text_widget* text = CreateTextLabel(page, record.label, record.rect);
  text->SetPassEventsToParent(true);
  return text;
}

CInfoRowWidget* MakeRow(widget* page, const info_row_layout& layout) {
  auto* row = new CInfoRowWidget(page, layout);
  row->SetPassEventsToParent(true);
  return row;
}

void MakeDivider(widget* page, const layout_rect& rect, std::int32_t image) {
  CreatePictureWidgetInRect(page, rect, 1, true, image);
}

void MakeAreaFrame(widget* page, const layout_rect& rect) {
  auto* frame = new frame_widget(page, L::kAreaFrameImage, rect.x, rect.y, rect.width, rect.height);
  frame->SetPassEventsToParent(true);
}

// The header every page repeats; pages without some of its texts leave them out.
CDetailsInfoBushou::header_widgets MakeHeader(widget* page, bool province, bool faceAndStation) {
  CDetailsInfoBushou::header_widgets h;
  h.crest = CreatePictureWidgetInRect(page, L::kCrest, 0, true, -1);
  h.name = MakeText(page, L::kName);
  h.clan = MakeText(page, L::kClan);
  if (province) {
    h.province = MakeText(page, L::kProvince);
    h.affiliation = MakeText(page, L::kAffiliation);
  }
  if (faceAndStation) {
    h.overseer = MakeText(page, L::kOverseer);
    h.station = MakeText(page, L::kStation);
    h.face = new styled_picture_widget(page, L::kFace.image, L::kFace.rect.x, L::kFace.rect.y,
                                       L::kFaceStyle);
    h.face->SetPassEventsToParent(true);
    MakeDivider(page, L::kHeaderDivider, L::kHorizontalDivider);
  }
  return h;
}

void RefreshHeader(const CDetailsInfoBushou::header_widgets& h, CBushou& officer) {
  const std::int32_t crest = officer.GetClanCrestPictureId();
  h.crest->SetHidden(crest == -1);
  if (crest != -1) h.crest->SetImage(crest);
  h.name->SetText(OfficerColumnText(L::column::kOfficer, officer));
  h.clan->SetText(OfficerColumnText(L::column::kClan, officer));
  if (h.province != nullptr) {
    h.province->SetText(OfficerColumnText(L::column::kProvince, officer));
    h.affiliation->SetText(OfficerColumnText(L::column::kAffiliation, officer));
  }
  if (h.face != nullptr) {
    h.overseer->SetHidden(!officer.IsKaihatsuBushou());
    h.station->SetText(OfficerColumnText(L::column::kStation, officer));
    h.face->SetImage(officer.GetKaoPictureId(L::kFaceSize));
  }
}

std::int32_t AbilityExperience(const CBushou& officer, std::int32_t ability) {
  const std::int16_t experience[CDetailsInfoBushou::kAbilityCount] = {
      officer.tousotsuExp, officer.buyuuExp, officer.chiryakuExp, officer.seijiExp};
  return experience[ability];
}

// The focus hooks' test: initialized, neither finalized nor hidden.
bool IsShownAndEnabled(const widget* w) {
  namespace ws = widget_state;
  return w != nullptr &&
         (w->state & (ws::kInitialized | ws::kFinalized | ws::kHidden)) == ws::kInitialized;
}

}  // namespace

CDetailsInfoBushou::CDetailsInfoBushou(widget* parent, std::int32_t x, std::int32_t y,
                                       std::int32_t w, std::int32_t h, void* officer)
    : CDetailsInfoBase(parent, x, y, w, h, officer) {}

void CDetailsInfoBushou::SetRememberedPage(std::int32_t page) {
  if (page >= kBasic && page < kPageCount) remembered_page_ = page;
}

void CDetailsInfoBushou::Initialize() {
  Create();
  CDetailsInfoBase::Initialize();
}

void CDetailsInfoBushou::Finalize() {
  const bool wasLive = HasState(widget_state::kInitialized) && !HasState(widget_state::kFinalized);
  CDetailsInfoBase::Finalize();
  if (wasLive && opened_in_list_mode_) remembered_page_ = saved_page_;
}

void CDetailsInfoBushou::Create() {
  if (GetTabs() != nullptr) return;
  auto* tabs = new tab_widget(this, 0, 0, width, height, 1);
  SetTabs(tabs);
  for (std::int32_t i = 0; i < kPageCount; ++i) {
    const L::tab_record& tab = L::kTabs[std::size_t(i)];
    auto* page = new frame_widget(tabs, L::kPageImage, L::kPageRect.x, L::kPageRect.y,
                                  L::kPageRect.width, L::kPageRect.height);
    pages_[std::size_t(i)] = page;
    AddStandardTab(*tabs, page, tab.caption, tab.width, L::kTabHeight);
  }
  Build();
  opened_in_list_mode_ = list_mode_;
  if (opened_in_list_mode_) {
    saved_page_ = remembered_page_;
    tabs->SelectTab(kTraits);
  } else {
    tabs->SelectTab(remembered_page_);
  }
  tabs->SetOnTabChanged(
      [](void* user, widget*) { static_cast<CDetailsInfoBushou*>(user)->OnTabChanged(); }, this);
  remembered_page_ = tabs->GetCurSel();
  CDetailsInfoBase::Create();
}

void CDetailsInfoBushou::OnTabChanged() {
  SetRememberedPage(GetTabs()->GetCurSel());
  SetSubject(GetRecord());
}

void CDetailsInfoBushou::BuildContents() {
  BuildBasic(pages_[kBasic]);
  BuildCharacter(pages_[kCharacter]);
  BuildTraits(pages_[kTraits]);
  BuildLoyalty(pages_[kLoyalty]);
}

void CDetailsInfoBushou::BuildBasic(widget* page) {
  basic_widgets& b = basic_;
  b.header = MakeHeader(page, true, true);
  b.tenet = MakeRow(page, L::kTenetRow);
  b.ideals = MakeRow(page, L::kIdealsRow);
  b.serve = MakeRow(page, L::kServeRow);
  b.age = MakeRow(page, L::kAgeRow);
  for (std::size_t i = 0; i < b.abilityRows.size(); ++i)
    b.abilityRows[i] = MakeRow(page, L::kAbilityRows[i]);
  b.tactic = MakeRow(page, L::kTacticRow);
  b.type = MakeRow(page, L::kTypeRow);
  b.command = MakeRow(page, L::kCommandRow);
  b.order = MakeRow(page, L::kOrderRow);
  b.loyaltyRow = MakeRow(page, L::kLoyaltyRow);
  b.reqLoyalty = MakeRow(page, L::kReqLoyaltyRow);
  const bool dataListOpen = CDataListDlg::GetCurrent() != nullptr;
  if (dataListOpen) b.mainRow = MakeRow(page, L::kMainRow);
  for (const layout_rect& rect : L::kBasicFrames) MakeAreaFrame(page, rect);
  for (std::int32_t i = 0; i < kAbilityCount; ++i) {
    layout_rect rect = L::kAbilityGauge;
    rect.y += L::kAbilityStep * i;
    b.gauges[std::size_t(i)] = new gauge_widget(page, rect, 0, L::kGaugeRange, 0);
    b.gauges[std::size_t(i)]->SetPassEventsToParent(true);
  }
  if (dataListOpen) {
    const label_tables::ButtonImages& images = label_tables::kDetailTabImages;
    const button_record record{images[0], images[1], images[2],
                               images[3], images[4], label_tables::kTreasurePanelTabs[0].label};
    b.dataListButton = CreateImageButton(page, record, L::kDataListButton);
    b.dataListButton->SetTextOffset(kDataListLabelOffset);
    if (text_element* label = b.dataListButton->GetTextElement())
      label->SetTextFlags(label->GetTextFlags() | kDataListLabelFlag);
    b.dataListButton->sig_click.Connect([](widget*) {
      if (CDataListDlg* list = CDataListDlg::GetCurrent()) list->ShowList(kTreasureListMode);
    });
  }
  b.inUnitMarker =
      CreatePictureWidgetInRect(page, L::kInUnitMarker.rect, 0, true, L::kInUnitMarker.image);
  for (std::int32_t i = 0; i < kAbilityCount; ++i) {
    L::text_record value = L::kAbilityValue;
    L::text_record bonus = L::kAbilityBonus;
    value.rect.y += L::kAbilityStep * i;
    bonus.rect.y += L::kAbilityStep * i;
    b.values[std::size_t(i)] = MakeText(page, value);
    b.bonuses[std::size_t(i)] = MakeText(page, bonus);
  }
  b.loyalty = MakeText(page, L::kLoyaltyValue);
  b.tacticName = MakeText(page, L::kTacticName);
  MakeText(page, L::kEffectCaption);
  b.effect = MakeText(page, L::kEffect);
  b.remark = MakeText(page, L::kRemark);
  for (const layout_rect& rect : L::kBasicHorizontalDividers)
    MakeDivider(page, rect, L::kHorizontalDivider);
  MakeDivider(page, L::kBasicVerticalDivider, L::kVerticalDivider);
  b.pips = new pip_row_widget(page, L::kPipX, L::kPipY, L::kPipImage);
}

void CDetailsInfoBushou::BuildCharacter(widget* page) {
  character_widgets& c = character_;
  c.header = MakeHeader(page, true, true);
  c.age = MakeRow(page, L::kCharacterAgeRow);
  c.spouse = MakeRow(page, L::kSpouseRow);
  c.gender = MakeRow(page, L::kGenderRow);
  c.father = MakeRow(page, L::kFatherRow);
  c.fosterFather = MakeRow(page, L::kFosterFatherRow);
  MakeRow(page, L::kBioRow);
  MakeAreaFrame(page, L::kBioFrame);
  c.spousePicture =
      new styled_picture_widget(page, L::kSpousePicture.image, L::kSpousePicture.rect.x,
                                L::kSpousePicture.rect.y, L::kSpouseStyle);
  c.spousePicture->SetPassEventsToParent(true);
  c.bio = MakeText(page, L::kBio);
  MakeDivider(page, L::kCharacterDivider, L::kHorizontalDivider);
}

widget* CDetailsInfoBushou::GetPage(std::int32_t index) const {
  return index >= 0 && index < kPageCount ? pages_[std::size_t(index)] : nullptr;
}

void CDetailsInfoBushou::SetRecord(void* officer) {
  if (GetTabs() == nullptr || pages_[kPageCount - 1] == nullptr) return;
  auto* o = static_cast<CBushou*>(officer);
  if (o == nullptr) {
    SetHidden(true);
    return;
  }
  StoreRecord(o);
  SetHidden(false);
  for (std::int32_t i = 0; i < kPageCount; ++i)
    pages_[std::size_t(i)]->SetHidden(i != remembered_page_);
  switch (remembered_page_) {
    case kBasic:
      RefreshBasic(*o);
      break;
    case kCharacter:
      RefreshCharacter(*o);
      break;
    case kTraits:
      RefreshTraits(*o);
      break;
    default:
      RefreshLoyalty(*o);
      break;
  }
}

void CDetailsInfoBushou::RefreshBasic(CBushou& o) {
  const basic_widgets& b = basic_;
  RefreshHeader(b.header, o);
  b.tenet->SetValueText(OfficerColumnText(L::column::kTenet, o));
  b.ideals->SetValueText(OfficerColumnText(L::column::kIdeals, o));
  b.serve->SetValueText(OfficerColumnText(L::column::kServe, o));
  b.age->SetValueText(OfficerColumnText(L::column::kAge, o));
  b.reqLoyalty->SetValueText(OfficerColumnText(L::column::kReqLoyalty, o));
  b.order->SetValueText(OfficerColumnText(L::column::kOrder, o));

  const bool marked =
      (o.flags & L::kMarkedAbilityFlags) != 0 || (o.IsAbilityGrowthNotice() && !o.IsDaimyou());
  for (std::int32_t i = 0; i < kAbilityCount; ++i) {
    const std::int32_t experience = AbilityExperience(o, i);
    const bool grown = experience >= L::kGrownExperience;
    framed_text_widget* value = b.values[std::size_t(i)];
    value->SetText(OfficerColumnText(L::column::kLea + i, o));
    value->SetTextStyle(marked ? L::kStyleMarked : grown ? L::kStyleFull : L::kStylePlain);
    char bonus[16];
    std::snprintf(bonus, sizeof bonus, "(+%2d)", static_cast<int>(experience / 100));
    b.bonuses[std::size_t(i)]->SetText(bonus);
    b.bonuses[std::size_t(i)]->SetTextStyle(grown ? L::kStyleFull : L::kStylePlain);
    gauge_widget* gauge = b.gauges[std::size_t(i)];
    gauge->value0 = grown ? L::kGaugeRange : experience % 100;
    gauge->Layout();
  }

  b.loyalty->SetText(GetLoyaltyText(&o));
  const bool loyaltyApplies = IsValidRecord(&o) && !HasNoLoyalty(&o);
  b.loyalty->SetTextStyle(
      loyaltyApplies && o.GetLoyaltyScore() == L::kFullLoyalty ? L::kStyleFull : L::kStylePlain);

  std::string remark;
  if (o.IsPlayerClan() && !o.IsDaimyou()) {
    const std::int32_t message = GetLoyaltyOverviewMessageId(&o);
    if (message >= 0) remark = Wrapped(GetMsg(message), L::kRemark.rect.width);
  }
  b.remark->SetText(remark);

  const bool inUnit = o.location.GetUsableUnit() != nullptr && o.status != BushouStatus::Prisoner;
  b.inUnitMarker->SetHidden(!inUnit);

  CSenpou* tactic = o.GetFirstSenpou();
  if (tactic == nullptr) {
    b.tacticName->SetText("");
    b.type->SetValueText("");
    b.command->SetValueText("");
    b.effect->SetText("");
    b.pips->SetCount(0);
    return;
  }
  b.tacticName->SetText(TacticColumnText(L::tactic_column::kTactic, *tactic));
  b.type->SetValueText(TacticColumnText(L::tactic_column::kType, *tactic));
  b.command->SetValueText("");
  b.pips->SetCount(tactic->GetCost() / L::kCommandPerPip);
  b.effect->SetText(Wrapped(tactic->GetDescription(), L::kEffect.rect.width));
}

void CDetailsInfoBushou::RefreshCharacter(CBushou& o) {
  const character_widgets& c = character_;
  RefreshHeader(c.header, o);
  c.age->SetValueText(OfficerColumnText(L::column::kAge, o));
  c.spouse->SetValueText(OfficerColumnText(L::column::kSpouse, o));
  c.gender->SetValueText(OfficerColumnText(L::column::kGender, o));
  c.father->SetValueText(OfficerColumnText(L::column::kFather, o));
  c.fosterFather->SetValueText(OfficerColumnText(L::column::kFosterFather, o));
  c.fosterFather->SetCaptionText(
      Wrapped(L::kFosterFatherCaption, L::kFosterFatherCaptionWidth).c_str());
  c.bio->SetText(Wrapped(OfficerColumnText(L::column::kBio, o), L::kBio.rect.width));
  CBushou* spouse = o.spouse;
  c.spousePicture->SetHidden(spouse == nullptr);
  if (spouse != nullptr) c.spousePicture->SetImage(spouse->GetKaoPictureId(L::kSpouseSize));
}

void CDetailsInfoBushou::SetButtonFocus(std::int32_t index, bool on) {
  image_button* button = basic_.dataListButton;
  if (button == nullptr) return;
  if (remembered_page_ != kBasic) {
    button->SetHidden(true);
    return;
  }
  button->SetHidden(false);
  if (index != 3) return;
  if (on) {
    button->state |= kFocusOn;
  } else {
    button->state = (button->state & ~kFocusOffCleared) | kFocusOffSet;
  }
}

std::int32_t CDetailsInfoBushou::CountFocusButtons() const {
  return IsShownAndEnabled(basic_.dataListButton) ? 1 : 0;
}

widget* CDetailsInfoBushou::GetFocusButton(std::int32_t index) const {
  return index == 0 ? basic_.dataListButton : nullptr;
}

bool CDetailsInfoBushou::HasItems() const {
  if (remembered_page_ == kBasic) return BasicHasFocusButton();
  return remembered_page_ == kTraits && FirstActiveTraitButton().first;
}

void* CDetailsInfoBushou::GetItem(std::int32_t index) const {
  return index >= 0 && index < kTraitButtonCount ? traits_.buttons[std::size_t(index)] : nullptr;
}

std::pair<bool, std::int32_t> CDetailsInfoBushou::FirstActiveTraitButton() const {
  for (std::int32_t i = 0; i < kTraitButtonCount; ++i)
    if (IsShownAndEnabled(traits_.buttons[std::size_t(i)])) return {true, i};
  return {false, kTraitButtonCount};
}

image_button* CDetailsInfoBushou::DefaultTraitButton() const {
  for (std::int32_t i : {0, L::kTitleButton, L::kPostButton})
    if (IsShownAndEnabled(traits_.buttons[std::size_t(i)])) return traits_.buttons[std::size_t(i)];
  return nullptr;
}

// ---- the Traits page -----------------------------------------------------------------------

const std::vector<std::int32_t>& TraitIdsInSortOrder() {
  // Trait data is fixed for a run: the order is sorted once, and again only when another
  // world with other sort bytes is loaded in the same process. -1 marks an invalid trait.
  static std::vector<std::int32_t> order;
  static std::array<std::int32_t, kTokuseiCount> sortedFrom{};
  static bool sorted = false;
  std::array<std::int32_t, kTokuseiCount> sortBytes;
  for (std::int32_t id = 0; id < kTokuseiCount; ++id) {
    const CTokusei* trait = GetTokusei(id);
    sortBytes[std::size_t(id)] = IsValidRecord(trait) ? trait->GetSortOrder() : -1;
  }
  if (sorted && sortBytes == sortedFrom) return order;
  sortedFrom = sortBytes;
  order.clear();
  for (std::int32_t id = 0; id < kTokuseiCount; ++id)
    if (sortBytes[std::size_t(id)] >= 0) order.push_back(id);
  std::stable_sort(order.begin(), order.end(), [](std::int32_t a, std::int32_t b) {
    return sortedFrom[std::size_t(a)] < sortedFrom[std::size_t(b)];
  });
  sorted = true;
  return order;
}

namespace {

using trait_slots = std::array<CTokusei*, CDetailsInfoBushou::kTraitButtonCount>;

// The trait each button shows: the first title (category 6) on button 20, the first post
// (category 7) on button 21, the other traits on buttons 0..19 in sort order, the first 20 of
// them.
trait_slots TraitButtonSlots(const CBushou& officer) {
  trait_slots slots{};
  std::int32_t next = 0;
  for (std::int32_t id : TraitIdsInSortOrder()) {
    if (officer.HasTokusei(id) == 0) continue;
    CTokusei* trait = GetTokusei(id);
    const std::int32_t category = trait->GetCategory();
    if (category == L::kTitleCategory || category == L::kPostCategory) {
      CTokusei*& slot =
          slots[std::size_t(category == L::kTitleCategory ? L::kTitleButton : L::kPostButton)];
      if (slot == nullptr) slot = trait;
    } else if (next < L::kOrdinaryTraitSlots) {
      slots[std::size_t(next++)] = trait;
    }
  }
  return slots;
}

const char* TraitTypeCaption(std::int32_t category) {
  return category >= 0 && category < std::int32_t(L::kTraitTypeCaptions.size())
             ? L::kTraitTypeCaptions[std::size_t(category)]
             : "";
}

const char* TierLetter(std::int32_t tier) {
  return tier >= 0 && tier < std::int32_t(L::kTierLetters.size())
             ? L::kTierLetters[std::size_t(tier)]
             : "";
}

}  // namespace

void CDetailsInfoBushou::BuildTraits(widget* page) {
  traits_widgets& t = traits_;
  t.header = MakeHeader(page, true, false);
  for (std::size_t i = 0; i < t.abilityRows.size(); ++i)
    t.abilityRows[i] = MakeRow(page, L::kTraitAbilityRows[i]);
  for (std::int32_t k = 0; k < kTraitButtonCount; ++k) {
    const bool ordinary = k < L::kOrdinaryTraitSlots;
    const layout_rect rect = ordinary
                                 ? layout_rect{L::kTraitColumnsX[std::size_t(k % 4)],
                                               L::kTraitLinesY[std::size_t(k / 4)],
                                               L::kTraitButtonWidth, L::kTraitButtonHeight}
                                 : L::kTitleAndPostButtons[std::size_t(k - L::kOrdinaryTraitSlots)];
    image_button* button =
        CreateImageButton(page, ordinary ? L::kTraitButtonImages : L::kTitleButtonImages, rect);
    button->user_value = k;
    button->SetPassEventsToParent(true);
    button->sig_enter.Connect([this, k](widget*) { OnTraitEnter(k); });
    button->sig_leave.Connect([this, k](widget*) { OnTraitLeave(k); });
    t.buttons[std::size_t(k)] = button;
    const layout_rect name = {rect.x + L::kTraitNameOffset.x, rect.y + L::kTraitNameOffset.y,
                              L::kTraitNameOffset.width, L::kTraitNameOffset.height};
    t.names[std::size_t(k)] = MakeText(page, {L::kTraitName, name});
  }
  for (const layout_rect& rect : L::kTraitDetailFrames) MakeAreaFrame(page, rect);
  for (const L::text_record& caption : L::kTraitDetailCaptions) MakeText(page, caption);
  t.detailName = MakeText(page, L::kTraitDetailName);
  t.detailType = MakeText(page, L::kTraitDetailType);
  t.detailTier = MakeText(page, L::kTraitDetailTier);
  t.detailExplanation = MakeText(page, L::kTraitDetailExplanation);
  MakeDivider(page, L::kTraitDivider, L::kHorizontalDivider);
}

void CDetailsInfoBushou::RefreshTraits(CBushou& o) {
  const traits_widgets& t = traits_;
  RefreshHeader(t.header, o);
  for (std::int32_t i = 0; i < kAbilityCount; ++i)
    t.abilityRows[std::size_t(i)]->SetValueText(OfficerColumnText(L::column::kLea + i, o));
  const trait_slots slots = TraitButtonSlots(o);
  for (std::size_t k = 0; k < slots.size(); ++k) {
    const bool shown = slots[k] != nullptr;
    t.buttons[k]->SetHidden(!shown);
    t.names[k]->SetHidden(!shown);
    if (shown) t.names[k]->SetText(slots[k]->GetName());
  }
}

void CDetailsInfoBushou::DescribeTrait(const CTokusei& trait, const char* type) {
  traits_.detailName->SetText(trait.GetName());
  traits_.detailType->SetText(type);
  traits_.detailTier->SetText(TierLetter(trait.GetTier()));
  traits_.detailExplanation->SetText(
      Wrapped(trait.GetDescription(), L::kTraitDetailExplanation.rect.width));
}

void CDetailsInfoBushou::OnTraitEnter(std::int32_t index) {
  if (traits_.detailExplanation == nullptr) return;
  CBushou* officer = GetOfficer();
  const CTokusei* trait = nullptr;
  if (index >= 0 && index < kTraitButtonCount && officer != nullptr)
    trait = TraitButtonSlots(*officer)[std::size_t(index)];
  if (trait == nullptr) {
    traits_.detailExplanation->SetText("");
    return;
  }
  DescribeTrait(*trait, TraitTypeCaption(trait->GetCategory()));
}

void CDetailsInfoBushou::OnTraitLeave(std::int32_t index) {
  if (index >= kTraitButtonCount || traits_.detailName == nullptr) return;
  for (framed_text_widget* text :
       {traits_.detailName, traits_.detailType, traits_.detailTier, traits_.detailExplanation})
    text->SetText("");
}

// ---- the Loyalty page ----------------------------------------------------------------------

loyalty_factor_listing ListLoyaltyFactors(const std::int8_t* factors, bool fixed) {
  loyalty_factor_listing listing;
  listing.special = factors[L::kSpecialFactor] != 0;
  for (std::int32_t i = 0; i < L::kFactorCount; ++i) {
    if (factors[i] == 0) continue;
    const std::int32_t value =
        listing.special && i == L::kSpecialFactor ? L::kSpecialFactorValue : factors[i];
    // A new entry moves in front of strictly smaller values only.
    const auto end = listing.lines.begin() + listing.count;
    const auto at = std::find_if(listing.lines.begin(), end,
                            [value](const loyalty_factor_line& l) { return l.value < value; });
    std::move_backward(at, end, end + 1);
    *at = {i, value};
    ++listing.count;
    if (!listing.special || value >= 0) listing.total += value;
  }
  listing.total =
      fixed ? L::kTotalLimit : std::clamp(listing.total, -L::kTotalLimit, L::kTotalLimit);
  return listing;
}

void CDetailsInfoBushou::BuildLoyalty(widget* page) {
  loyalty_widgets& l = loyalty_;
  l.header = MakeHeader(page, false, false);
  MakeRow(page, L::kLoyaltyPageRow);
  l.reqLoyalty = MakeRow(page, L::kLoyaltyPageReqRow);
  auto* frame =
      new frame_widget(page, L::kModifiersFrameImage, L::kModifiersFrame.x, L::kModifiersFrame.y,
                       L::kModifiersFrame.width, L::kModifiersFrame.height);
  frame->SetPassEventsToParent(true);
  MakeText(page, L::kModifiersCaption);
  l.value = MakeText(page, L::kLoyaltyPageValue);
  l.total = MakeText(page, L::kLoyaltyTotal);
  for (std::int32_t k = 0; k < kFactorLines; ++k) {
    const std::int32_t dy = L::kFactorLineStep * k;
    l.frames[std::size_t(k)] =
        new frame_widget(page, L::kAreaFrameImage, L::kFactorFrame.x, L::kFactorFrame.y + dy,
                         L::kFactorFrame.width, L::kFactorFrame.height);
    l.frames[std::size_t(k)]->SetPassEventsToParent(true);
    L::text_record value = L::kFactorValue;
    L::text_record sentence = L::kFactorSentence;
    value.rect.y += dy;
    sentence.rect.y += dy;
    l.values[std::size_t(k)] = MakeText(page, value);
    l.sentences[std::size_t(k)] = MakeText(page, sentence);
  }
  MakeDivider(page, L::kLoyaltyDivider, L::kHorizontalDivider);
}

void CDetailsInfoBushou::RefreshLoyalty(CBushou& o) {
  const loyalty_widgets& l = loyalty_;
  RefreshHeader(l.header, o);
  l.reqLoyalty->SetValueText(OfficerColumnText(L::column::kReqLoyalty, o));
  const auto showLine = [&l](std::int32_t line, bool shown) {
    l.frames[std::size_t(line)]->SetHidden(!shown);
    l.values[std::size_t(line)]->SetHidden(!shown);
    l.sentences[std::size_t(line)]->SetHidden(!shown);
  };
  for (std::int32_t k = 0; k < kFactorLines; ++k) showLine(k, false);
  CSeiryoku* clan = o.GetSeiryoku();
  const bool noFactors = o.IsDaimyou() || o.IsRonin() || o.IsUnderage() ||
                         (o.status == BushouStatus::Prisoner && clan == nullptr);
  if (noFactors) {
    l.total->SetText("");
    l.total->SetTextStyle(L::kStylePlain);
    l.value->SetText("-");
    l.value->SetTextStyle(L::kStylePlain);
    return;
  }
  const CBushou* lord = clan != nullptr ? clan->GetDaimyou() : nullptr;
  const bool fixed = o.IsSpouseBound();
  const loyalty_factor_listing listing = ListLoyaltyFactors(o.chuuseiFactors, fixed);
  const std::int32_t style = listing.total == L::kTotalLimit ? L::kStyleFull : L::kStylePlain;
  char text[16];
  std::snprintf(text, sizeof text, listing.total < 0 ? "(-%2d)" : "(+%2d)",
                static_cast<int>(std::abs(listing.total)));
  l.total->SetText(text);
  l.total->SetTextStyle(style);
  l.value->SetText(GetLoyaltyText(&o));
  l.value->SetTextStyle(style);

  if (fixed) {
    showLine(0, true);
    std::snprintf(text, sizeof text, "+%d", static_cast<int>(listing.total));
    l.values[0]->SetText(text);
    l.values[0]->SetTextStyle(L::kStylePositive);
    if (IsValidRecord(o.spouse)) l.sentences[0]->SetText(GetMsg(L::kSpouseSentence, o.spouse));
    return;
  }
  const std::int32_t shown = std::min(listing.count, kFactorLines);
  for (std::int32_t j = 0; j < shown; ++j) {
    const loyalty_factor_line& line = listing.lines[std::size_t(j)];
    const std::int32_t byte = o.chuuseiFactors[line.index];
    showLine(j, true);
    framed_text_widget* value = l.values[std::size_t(j)];
    if (byte > 0) {
      std::snprintf(text, sizeof text, "+%d", static_cast<int>(line.value));
      value->SetText(text);
      value->SetTextStyle(L::kStylePositive);
    } else {
      value->SetText(NumToText(byte));
      value->SetTextStyle(listing.special ? L::kStyleNegativeUnsummed : L::kStyleNegative);
    }
    if (lord == nullptr) continue;
    const L::factor_messages& messages = L::kFactorMessages[std::size_t(line.index)];
    const char* sentence = byte < 0 ? GetMsg(messages.negative, &o, Lord(lord), clan)
                           : listing.special && line.index == L::kSpecialFactor
                               ? GetMsg(messages.positive, &o, Lord(lord), clan, byte)
                               : GetMsg(messages.positive, &o, Lord(lord), clan);
    l.sentences[std::size_t(j)]->SetText(sentence);
  }
}
