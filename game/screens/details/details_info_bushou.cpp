#include "game/screens/details/details_info_bushou.h"

#include <cstdio>
#include <string>

#include "game/resource/get_msg.h"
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
#include "game/world/columns/bushou_columns.h"
#include "game/world/columns/seisaku_senpou_columns.h"
#include "game/world/entity_ref.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/bushou_relations.h"
#include "game/world/tactics/senpou.h"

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
    default:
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
  return remembered_page_ == kBasic && BasicHasFocusButton();
}
