/*
 * Shows one base, a CKyoten, in a panel of three tabbed pages, Basic, Upgrade and Facility, which
 * repeat the same header. Create makes the tabs and pages, has their widgets built once and
 * selects the tab kept in remembered_page_. SetRecord then stores a base, shows the remembered
 * page and fills that page alone. A tab change writes remembered_page_ and sets the record again,
 * so a page in the background keeps its old values until it is opened. Local helpers place widgets
 * from the castle_details layout tables and turn the base's values into texts, gauges, pips and
 * slots.
 */
#include "game/screens/details/details_info_castle.h"

#include <algorithm>
#include <cstdio>

#include "game/resource/text_format.h"
#include "game/screens/data_list_dlg.h"
#include "game/screens/details/details_info_castle_layout.h"
#include "game/screens/details/details_widgets.h"
#include "game/screens/label_tables.h"
#include "game/screens/view/info/info_page_values.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/gauge_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/tab_widget.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/shared/info_row_widget.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/columns/kyoten_columns.h"
#include "game/world/info/base_info.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/world_accessors.h"
#include "lib/owinsys/text/text_buffer_ring.h"

namespace {

namespace cd = castle_details;

// The data list's link the Basic and Upgrade pages' buttons follow: the base's officers. The
// Facility page's button carries an index the click leaves alone.
constexpr std::int32_t kCastleOfficerLink = 1;
// Exclusive bound for the index given to BuildHeader: indices 0 and 1 pass the click handler's
// test, 2 does not.
constexpr std::int32_t kCastleButtonsThatFollow = 2;

// The cast is needed because the column call takes a mutable base while the refresh code holds a
// const one. The column pointer is dereferenced unchecked, so id must be one the base table has.
const char* CastleColumnText(std::int32_t id, const CKyoten& base) {
  return GetColumnCellText(*GetKyotenColumn(id), const_cast<CKyoten*>(&base));
}

// Writes the gauge's fields directly, so Layout has to come last, when all four are in place. The
// maximum goes through OneIfZero to keep a base without a limit from giving the gauge an empty
// range. The first and second amounts are separate parts of the bar: known values use the first,
// an estimate the second.
void SetCastleGauge(gauge_widget& gauge, std::int32_t maximum, std::int32_t first,
                    std::int32_t second, std::int32_t marker) {
  gauge.range = OneIfZero(maximum);
  gauge.value3 = first;
  gauge.value4 = second;
  gauge.value0 = marker;
  gauge.Layout();
}

// Events are passed on to the parent so that the frame, which lies over the page, does not swallow
// the pointer.
bar_frame_widget* MakeCastleBarFrame(widget* page, const layout_rect& rect) {
  bar_frame_widget* frame = CreateBarFrameWidget(page, cd::kBarImages[0], cd::kBarImages[1],
                                                 cd::kBarImages[2], true, rect);
  frame->SetPassEventsToParent(true);
  return frame;
}

// Callers pass -1 as the image when the picture depends on the base; the header refresh then
// either sets an image or hides the widget.
picture_widget* MakeCastlePicture(widget* page, const layout_rect& rect, std::int32_t image) {
  picture_widget* picture = CreatePictureWidgetInRect(page, rect, 0, true, image);
  picture->SetPassEventsToParent(true);
  return picture;
}

// The middle of the three texts is fixed, so its pointer is dropped; the refresh needs just the
// two numbers around it.
CDetailsInfoCastle::district_texts MakeCastleDistrictTexts(widget* page) {
  CDetailsInfoCastle::district_texts texts;
  texts.built = MakeDetailsText(page, cd::kDistrictTexts[0]);
  MakeDetailsText(page, cd::kDistrictTexts[1]);
  texts.capacity = MakeDetailsText(page, cd::kDistrictTexts[2]);
  return texts;
}

// A base with no district capacity gets a dash in both places instead of zeros, and the built
// districts are not counted at all.
void RefreshCastleDistricts(const CDetailsInfoCastle::district_texts& texts, const CKyoten& base) {
  const std::int32_t capacity = base.GetDistrictCount();
  if (capacity == 0) {
    texts.built->SetText("-");
    texts.capacity->SetText("-");
    return;
  }
  texts.built->SetText(NumToText(CountBuiltDistricts(&base)));
  texts.capacity->SetText(NumToText(capacity));
}

// Fills the header of one page. The three pages own separate header widgets, so each page's
// refresh has to pass its own set.
void RefreshCastleHeader(const CDetailsInfoCastle::header_widgets& h, const CKyoten& base) {
  const std::int32_t crest = GetMapObjectCrestId(&base);
  h.crest->SetHidden(crest == -1);
  // With no crest the widget is hidden and its former image left in place; -1 is never handed to
  // SetImage here.
  if (crest != -1) h.crest->SetImage(crest);
  h.name->SetText(CastleColumnText(cd::column::kBase, base));
  h.castleKind->SetText(base.IsHonjou() ? cd::kCastleCaption : cd::kFortressCaption);
  h.clan->SetText(CastleColumnText(cd::column::kClan, base));
  h.province->SetText(CastleColumnText(cd::column::kProvince, base));
  h.country->SetText(ScratchPrintf("%s", CastleColumnText(cd::column::kCountry, base)));

  // The first row whose flag is set wins, so the order of kStatusPictures is the priority when a
  // base has several of these flags at once. If no row matches, the picture is hidden.
  const auto status = std::find_if(
      cd::kStatusPictures.begin(), cd::kStatusPictures.end(),
      [&base](const cd::status_picture_row& r) { return (base.GetFlags() & r.flag) != 0; });
  h.status->SetHidden(status == cd::kStatusPictures.end());
  if (status != cd::kStatusPictures.end()) h.status->SetImage(status->image);
  // Busy states are compared by order: those numbered from kUprisingStates upward show the
  // picture, lower ones hide it.
  h.uprising->SetHidden(base.GetBusyState() < cd::kUprisingStates);

  const CBushou* lord = base.GetJoushu();
  // A base without a lord hides the face, but the lord's text is still written from its column, so
  // a former lord's name does not stay behind.
  h.lordFace->SetHidden(lord == nullptr);
  if (lord != nullptr) h.lordFace->SetImage(lord->GetKaoPictureId(cd::kLordFaceSize));
  h.lord->SetText(CastleColumnText(cd::column::kLord, base));

  // The soldier block: the player's own bases (and those whose soldiers he knows) show their
  // limits; the others an estimate against the limit he is told.
  std::int32_t exact = 0;
  // Besides the count, this call reports through exact whether the figure is exact. That picks the
  // text style for both branches below and is a separate question from SoldiersKnown, which picks
  // the limits.
  const std::int32_t soldiers = GetDisplayedSoldiers(&base, &exact);
  const std::int32_t style = exact != 0 ? cd::kSoldierStyleExact : cd::kSoldierStyleEstimate;
  if (SoldiersKnown(base)) {
    // The soldier limit is the sum of the militia and the troops the base can support. With
    // militia 1200, troops 3000 and 2500 soldiers, the gauge gets a range of 4200 and a first part
    // of 2500.
    const std::int32_t militia = CalcMinpei(&base, base.GetJinkou(), base.GetTamichuu(), true);
    const std::int32_t troops = CKyoten::CalcKokudakaSoldiers(&base, true);
    h.maxMilitia->SetValueText(NumToText(militia));
    h.maxTroops->SetValueText(NumToText(troops));
    const char* limit = NumToText(militia + troops);
    h.soldiers->SetValueText(ScratchPrintf("%5s/%5s", NumToText(soldiers), limit));
    SetCastleGauge(*h.soldierGauge, militia + troops, soldiers, 0, 0);
  } else {
    const std::int32_t limit = GetDisplayedMaxSoldiers(&base, nullptr);
    h.maxMilitia->SetValueText(cd::kUnknown);
    h.maxTroops->SetValueText(cd::kUnknown);
    const char* limitText = NumToText(limit);
    h.soldiers->SetValueText(ScratchPrintf("%5s/%5s", NumToText(soldiers), limitText));
    // The whole bar is drawn as the second part: range and amount are both OneIfZero(limit), so a
    // limit of 4000 gives 4000 of 4000. The bar therefore says nothing about how many soldiers
    // there are, and the estimate is read from the text alone.
    SetCastleGauge(*h.soldierGauge, limit, 0, OneIfZero(limit), 0);
  }
  h.soldiers->SetValueStyle(style);
  h.soldierGauge->SetHidden(false);

  h.hp->SetText(CastleColumnText(cd::column::kHp, base));
  h.maxHp->SetText(CastleColumnText(cd::column::kMaxHp, base));
}

}  // namespace

CDetailsInfoCastle::CDetailsInfoCastle(widget* parent, std::int32_t x, std::int32_t y,
                                       std::int32_t w, std::int32_t h, void* base)
    : CDetailsInfoBase(parent, x, y, w, h, base) {}

// A page outside the range is ignored and the former one kept. SetRecord relies on this, since its
// switch treats whatever is not Basic or Upgrade as Facility.
void CDetailsInfoCastle::SetRememberedPage(std::int32_t page) {
  if (page >= kBasic && page < kPageCount) remembered_page_ = page;
}

// The pages are created first so that they are already in the widget tree when the base class
// initializes it.
void CDetailsInfoCastle::Initialize() {
  Create();
  CDetailsInfoBase::Initialize();
}

void CDetailsInfoCastle::Create() {
  // Create is also reached through Initialize; existing tabs mean the pages are built, and a
  // second run would build them again.
  if (GetTabs() != nullptr) return;
  // pages_ is handed over here to receive the page widgets, so this must come before Build, whose
  // contents are placed on those pages.
  tab_widget* tabs =
      MakeDetailsTabs(*this, cd::kTabs, cd::kPageRect, cd::kPageImage, cd::kTabHeight, pages_);
  SetTabs(tabs);
  Build();
  tabs->SelectTab(remembered_page_);
  // The handler is attached after the remembered tab is selected, so this first selection does not
  // run OnTabChanged. Later selections do.
  tabs->SetOnTabChanged(
      [](void* user, widget*) { static_cast<CDetailsInfoCastle*>(user)->OnTabChanged(); }, this);
  CDetailsInfoBase::Create();
}

// The page has to be stored before the record is set again, because SetRecord takes its page from
// remembered_page_ and not from the tab control.
void CDetailsInfoCastle::OnTabChanged() {
  SetRememberedPage(GetTabs()->GetCurSel());
  SetSubject(GetRecord());
}

widget* CDetailsInfoCastle::GetPage(std::int32_t index) const {
  return index >= 0 && index < kPageCount ? pages_[std::size_t(index)] : nullptr;
}

void CDetailsInfoCastle::BuildContents() {
  BuildBasic(pages_[kBasic]);
  BuildUpgrade(pages_[kUpgrade]);
  BuildFacility(pages_[kFacility]);
}

// Builds the header on one page and returns its widgets for the caller to keep. Texts and rows
// whose result is not stored are fixed captions that no refresh touches. The index is the page's
// number and decides what the data list button does.
CDetailsInfoCastle::header_widgets CDetailsInfoCastle::BuildHeader(widget* page,
                                                                   std::int32_t index) {
  header_widgets h;
  h.crest = MakeCastlePicture(page, cd::kCrest, -1);
  h.name = MakeDetailsText(page, cd::kName);
  MakeCastleBarFrame(page, cd::kCastleFrame);
  h.castleKind = MakeDetailsText(page, cd::kCastleKind);
  h.clan = MakeDetailsText(page, cd::kClan);
  h.province = MakeDetailsText(page, cd::kProvince);
  h.country = MakeDetailsText(page, cd::kCountry);
  h.status = MakeCastlePicture(page, cd::kStatusPicture, -1);
  h.uprising = MakeCastlePicture(page, cd::kUprisingPicture, cd::kUprisingImage);
  h.lordFace = new styled_picture_widget(page, cd::kLordFace.image, cd::kLordFace.rect.x,
                                         cd::kLordFace.rect.y, cd::kLordFaceStyle);
  h.lordFace->SetPassEventsToParent(true);
  MakeDetailsText(page, cd::kLordCaption);
  h.lord = MakeDetailsText(page, cd::kLord);
  h.soldiers = MakeDetailsRow(page, cd::kSoldiersRow);
  h.soldierGauge = new gauge_widget(page, cd::kSoldierGauge, 0, 1, 0);
  h.soldierGauge->SetPassEventsToParent(true);
  h.maxMilitia = MakeDetailsRow(page, cd::kMaxMilitiaRow);
  h.maxTroops = MakeDetailsRow(page, cd::kMaxTroopsRow);
  MakeDetailsRow(page, cd::kHpRow);
  h.hp = MakeDetailsText(page, cd::kHpTexts[0]);
  MakeDetailsText(page, cd::kHpTexts[1]);
  h.maxHp = MakeDetailsText(page, cd::kHpTexts[2]);
  // The row and button are made just when a data list dialog exists at build time. Otherwise the
  // header has no button, and code that uses dataListButton must allow for null, as SetButtonFocus
  // does.
  if (CDataListDlg::GetCurrent() != nullptr) {
    h.mainRow = MakeDetailsRow(page, cd::kMainRow);
    h.dataListButton =
        MakeDetailsDataListButton(page, label_tables::kBasePanelTabs[1].label, cd::kDataListButton);
    h.dataListButton->user_value = index;
    // The handler captures the index by value and nothing of the panel. It asks for the current
    // data list again at the click, because the dialog that was there at build time may be gone by
    // then.
    h.dataListButton->sig_click.Connect([index](widget*) {
      if (index >= kCastleButtonsThatFollow) return;
      if (CDataListDlg* list = CDataListDlg::GetCurrent()) list->DrillDown(kCastleOfficerLink);
    });
  }
  MakeDetailsDivider(page, cd::kHeaderDivider, cd::kHorizontalDivider);
  return h;
}

// Calls that come before the pages are built do nothing. A null record hides the panel and returns
// before StoreRecord, so this function does not replace the stored base in that case.
void CDetailsInfoCastle::SetRecord(void* record) {
  if (GetTabs() == nullptr || pages_[kBasic] == nullptr) return;
  auto* base = static_cast<CKyoten*>(record);
  if (base == nullptr) {
    SetHidden(true);
    return;
  }
  StoreRecord(base);
  SetHidden(false);
  // The page is chosen and refreshed from the same remembered_page_, which keeps the visible page
  // and the filled page in step.
  ShowOnlyDetailsPage(pages_, remembered_page_);
  switch (remembered_page_) {
    case kBasic:
      RefreshBasic(*base);
      break;
    case kUpgrade:
      RefreshUpgrade(*base);
      break;
    default:
      RefreshFacility(*base);
      break;
  }
}

// Works on the Basic page's button alone. On another page that button is hidden, whatever the
// index; on the Basic page it is shown again for any index, but its focus bits change for index 1
// only.
void CDetailsInfoCastle::SetButtonFocus(std::int32_t index, bool on) {
  image_button* button = basic_.header.dataListButton;
  if (button == nullptr) return;
  if (remembered_page_ != kBasic) {
    button->SetHidden(true);
    return;
  }
  button->SetHidden(false);
  if (index == 1) SetDetailsButtonFocusBits(*button, on);
}

// Here the index is a page number, unlike the index of SetButtonFocus. The result is null for
// other numbers and also where the header was built without a button.
widget* CDetailsInfoCastle::GetFocusButton(std::int32_t index) const {
  switch (index) {
    case kBasic:
      return basic_.header.dataListButton;
    case kUpgrade:
      return upgrade_.header.dataListButton;
    case kFacility:
      return facility_.header.dataListButton;
    default:
      return nullptr;
  }
}

bool CDetailsInfoCastle::PageHasItems(std::int32_t) const { return true; }

bool CDetailsInfoCastle::HasItems() const {
  bool any = false;
  // PageHasItems stands on the left of the or, so it is called for each page even after one has
  // answered true.
  for (std::int32_t i = 0; i < kPageCount; ++i) any = PageHasItems(i) || any;
  return any;
}

// ---- the Basic page ------------------------------------------------------------------------

void CDetailsInfoCastle::BuildBasic(widget* page) {
  // The reference writes straight into the member, so the pointers stored here are the ones
  // RefreshBasic fills later. Rows without a stored pointer carry captions only.
  basic_widgets& b = basic_;
  b.header = BuildHeader(page, kBasic);
  b.overseer = MakeDetailsRow(page, cd::kOverseerRow);
  MakeDetailsRow(page, cd::kDistrictRow);
  b.districts = MakeCastleDistrictTexts(page);
  b.population = MakeDetailsRow(page, cd::kPopulationRow);
  MakeDetailsRow(page, cd::kPopularityRow);
  b.popularity = MakeDetailsText(page, cd::kPopularityTexts[0]);
  MakeDetailsText(page, cd::kPopularityTexts[1]);
  b.popularityLimit = MakeDetailsText(page, cd::kPopularityTexts[2]);
  MakeDetailsDivider(page, cd::kBasicDivider, cd::kHorizontalDivider);
  // The figure rows share one set of layout records. Each pass copies them and moves the copies
  // down by kFigureStep * k, so row 0 sits at the table's position and row 3 three steps lower;
  // the constants themselves stay unchanged.
  for (std::int32_t k = 0; k < kFigureRows; ++k) {
    const std::int32_t dy = cd::kFigureStep * k;
    info_row_layout row = cd::kFigureRow;
    row.y += dy;
    MakeDetailsRow(page, row);
    cd::text_record caption = cd::kFigureCaption;
    caption.label.text = cd::kFigureCaptions[std::size_t(k)];
    caption.rect.y += dy;
    MakeDetailsText(page, caption);
    cd::text_record value = cd::kFigureValue;
    value.rect.y += dy;
    b.figures[std::size_t(k)] = MakeDetailsText(page, value);
  }
  // The index c is the development kind as well as the place in both arrays, so the layout tables
  // must list the rows and gauges in the order GetDevelopment uses.
  for (std::int32_t c = 0; c < kDevelopments; ++c) {
    b.developments[std::size_t(c)] = MakeDetailsRow(page, cd::kDevelopmentRows[std::size_t(c)]);
    b.developmentGauges[std::size_t(c)] =
        new gauge_widget(page, cd::kDevelopmentGauges[std::size_t(c)], 0, 1, 0);
    b.developmentGauges[std::size_t(c)]->SetPassEventsToParent(true);
  }
}

void CDetailsInfoCastle::RefreshBasic(const CKyoten& base) {
  const basic_widgets& b = basic_;
  RefreshCastleHeader(b.header, base);
  b.overseer->SetValueText(CastleColumnText(cd::column::kOverseer, base));
  RefreshCastleDistricts(b.districts, base);
  // A base without districts shows dashes for its developments, while the gauges below are still
  // set from the actual value and limit.
  const bool noDistricts = base.GetDistrictCount() == 0;
  for (std::int32_t c = 0; c < kDevelopments; ++c) {
    const std::int32_t value = base.GetDevelopment(c);
    const std::int32_t maximum = DevelopmentBarOf(base, c).limit;
    // Both numbers are padded to five places so the slashes line up between rows: 340 of 1200
    // gives two spaces, 340, the slash, one space and 1200.
    b.developments[std::size_t(c)]->SetValueText(noDistricts
                                                     ? ScratchPrintf("%5s/%5s", "-", "-")
                                                     : ScratchPrintf("%5d/%5d", value, maximum));
    // The marker is meaningful for the conscripts gauge alone; the other developments pass 0.
    const std::int32_t marker = c == kConscriptsKind ? ConscriptMarker(base) : 0;
    SetCastleGauge(*b.developmentGauges[std::size_t(c)], maximum, value, 0, marker);
  }
  b.population->SetValueText(
      ScratchPrintf("%6d +%4d/month", base.GetJinkou(), GetEffectivePopulationGrowth(&base)));

  const std::int32_t popularity = base.GetTamichuu();
  const std::int32_t limit = GetEffectivePopularityLimit(&base);
  b.popularity->SetText(NumToText(popularity));
  // The low test comes first, so a popularity under kLowPopularity is shown as low even when it
  // has reached the base's own limit. From there up, reaching the limit gives the full style.
  b.popularity->SetTextStyle(popularity < cd::kLowPopularity ? cd::kStyleLow
                             : popularity >= limit           ? cd::kStyleFull
                                                             : cd::kStylePlain);
  b.popularityLimit->SetText(NumToText(limit));
  // The limit is judged against the fixed kFullPopularity and must equal it to get the full style;
  // a lower limit is plain down to kLowPopularity and low beneath it.
  b.popularityLimit->SetTextStyle(limit == cd::kFullPopularity  ? cd::kStyleFull
                                  : limit >= cd::kLowPopularity ? cd::kStylePlain
                                                                : cd::kStyleLow);

  // The first figure joins two values and has its own text function. The rest come from
  // kFigureColumns, which is therefore one entry shorter and shifted by one: figure 1 reads entry
  // 0.
  b.figures[0]->SetText(OfficerPairText(base));
  for (std::size_t k = 1; k < b.figures.size(); ++k)
    b.figures[k]->SetText(CastleColumnText(cd::kFigureColumns[k - 1], base));
}

// ---- the Upgrade page ----------------------------------------------------------------------

castle_space CastleSpaceOf(const CKyoten& base) {
  // The values are positional: used cost becomes built, planned cost planned and the maximum
  // capacity, the three amounts CastleSpacePipImage compares.
  return {GetUsedCost(&base), GetPlannedCost(&base), CKyoten::GetMaxCost(&base, false)};
}

// Picks the image of pip k, counted from 1, or -1 for a pip to hide. The pip stands for a
// threshold of k steps, limited to the cap, and the first amount that reaches it decides. With
// built at three steps, planned at five, capacity at eight and the cap higher still, pips 1 to 3
// are built, 4 and 5 planned, 6 to 8 capacity, and pip 9 gives -1.
std::int32_t CastleSpacePipImage(const castle_space& space, std::int32_t k) {
  const std::int32_t threshold = std::min(cd::kSpacePerPip * k, cd::kSpaceThresholdCap);
  if (space.built >= threshold) return cd::kBuiltPip;
  if (space.planned >= threshold) return cd::kPlannedPip;
  if (space.capacity >= threshold) return cd::kCapacityPip;
  return -1;
}

void CDetailsInfoCastle::BuildUpgrade(widget* page) {
  // Pips are created with the built image as a start. The space pips get their image anew at each
  // refresh, while the level pips keep it and are merely shown or hidden.
  upgrade_widgets& u = upgrade_;
  u.header = BuildHeader(page, kUpgrade);
  u.blockade = MakeDetailsRow(page, cd::kBlockadeRow);
  u.storm = MakeDetailsRow(page, cd::kStormRow);
  MakeDetailsRow(page, cd::kSpaceRow);
  for (std::int32_t i = 0; i < kSpacePips; ++i) {
    layout_rect rect = cd::kSpacePip;
    // The integer division adds one extra gap per completed group: the first kPipGroup pips get
    // none, the next kPipGroup pips one, and so on.
    rect.x += cd::kPipStep * i + cd::kPipGroupGap * (i / cd::kPipGroup);
    u.spacePips[std::size_t(i)] = MakeCastlePicture(page, rect, cd::kBuiltPip);
  }
  // Caption row, design name and level pips of a part move down by the same dy, so a part's
  // widgets stay on one line.
  for (std::int32_t k = 0; k < kParts; ++k) {
    const std::int32_t dy = cd::kPartStep * k;
    info_row_layout row = cd::kPartRow;
    row.y += dy;
    u.parts[std::size_t(k)] = MakeDetailsRow(page, row);
    cd::text_record design = cd::kDesignName;
    design.rect.y += dy;
    u.designs[std::size_t(k)] = MakeDetailsText(page, design);
    for (std::int32_t i = 0; i < kLevelPips; ++i) {
      layout_rect rect = cd::kLevelPip;
      rect.x += cd::kPipStep * i;
      rect.y += dy;
      u.levelPips[std::size_t(k)][std::size_t(i)] = MakeCastlePicture(page, rect, cd::kBuiltPip);
    }
  }
  MakeDetailsDivider(page, cd::kUpgradeDivider, cd::kHorizontalDivider);
}

void CDetailsInfoCastle::RefreshUpgrade(const CKyoten& base) {
  // The reference is const, but the widgets behind its pointers are not, so the refresh can change
  // what they show without replacing them.
  const upgrade_widgets& u = upgrade_;
  RefreshCastleHeader(u.header, base);
  u.blockade->SetValueText(GetDefenceGradeText(&base, DefenceKind::Blockade));
  u.storm->SetValueText(GetDefenceGradeText(&base, DefenceKind::Storm));
  for (std::int32_t k = 0; k < kParts; ++k) {
    u.parts[std::size_t(k)]->SetCaptionText(cd::kPartCaptions[std::size_t(k)]);
    const CKaishuuDesign* design = base.GetDesign(k);
    // An empty part keeps the name it showed before; its pips say it is empty.
    if (design != nullptr) u.designs[std::size_t(k)]->SetText(design->GetName());
    // An empty part counts as level 0, which hides all its pips. Otherwise pip i needs a full i +
    // 1 steps of cost: a design costing two and a half times kSpacePerPip shows two pips.
    const std::int32_t level = design != nullptr ? design->GetCost() : 0;
    for (std::int32_t i = 0; i < kLevelPips; ++i)
      u.levelPips[std::size_t(k)][std::size_t(i)]->SetHidden(level == 0 ||
                                                             level < cd::kSpacePerPip * (i + 1));
  }
  const castle_space space = CastleSpaceOf(base);
  // k starts at 1 because a threshold of 0 would be met by an empty base; the widget array starts
  // at 0, hence k - 1.
  for (std::int32_t k = 1; k <= kSpacePips; ++k) {
    picture_widget* pip = u.spacePips[std::size_t(k - 1)];
    const std::int32_t image = CastleSpacePipImage(space, k);
    pip->SetHidden(image == -1);
    if (image != -1) pip->SetImage(image);
  }
}

// ---- the Facility page ---------------------------------------------------------------------

namespace {

// The name is placed relative to the frame, but the count rectangle is taken as given in page
// coordinates. A caller that moves a frame must move its count too.
CDetailsInfoCastle::slot_widgets MakeCastleSlot(widget* page, const layout_rect& frame,
                                                std::int32_t nameWidth,
                                                const label_record& countLabel,
                                                const layout_rect& count) {
  CDetailsInfoCastle::slot_widgets slot;
  slot.frame = MakeCastleBarFrame(page, frame);
  slot.name =
      MakeDetailsText(page, {cd::kSlotName,
                             {frame.x + cd::kSlotNameOffset.x, frame.y + cd::kSlotNameOffset.y,
                              nameWidth, cd::kSlotNameOffset.height}});
  slot.count = MakeDetailsText(page, {countLabel, count});
  return slot;
}

// The three widgets of a slot change together, so a hidden slot leaves no stray name or count on
// the page.
void ShowCastleSlot(const CDetailsInfoCastle::slot_widgets& slot, bool shown) {
  slot.frame->SetHidden(!shown);
  slot.name->SetHidden(!shown);
  slot.count->SetHidden(!shown);
}

// A kind with no facility record gives an empty name, so its slot still shows the frame and count.
const char* CastleKindName(std::int32_t kind) {
  const CShisetsu* facility = GetShisetsu(kind);
  return facility != nullptr ? facility->GetName() : "";
}

// Fills the slots in ascending kind order from the kinds with a positive count; the slots
// left over are hidden, and kinds beyond the last slot are not shown.
template <std::size_t N, class Count>
void FillCastleSlots(const std::array<CDetailsInfoCastle::slot_widgets, N>& slots,
                     std::int32_t firstKind, std::int32_t lastKind, const char* format,
                     Count count) {
  // next moves on only for a kind that has something to show, so the slots fill without holes:
  // counts of 0, 3 and 1 put the second kind in slot 0 and the third in slot 1. The format must
  // take exactly one int.
  std::size_t next = 0;
  for (std::int32_t kind = firstKind; kind <= lastKind && next < N; ++kind) {
    const std::int32_t n = count(kind);
    if (n <= 0) continue;
    const CDetailsInfoCastle::slot_widgets& slot = slots[next++];
    // The slot may have been hidden by an earlier base with fewer kinds, so it is shown again
    // before its texts are set.
    ShowCastleSlot(slot, true);
    slot.name->SetText(CastleKindName(kind));
    slot.count->SetText(ScratchPrintf(format, n));
  }
  for (; next < N; ++next) ShowCastleSlot(slots[next], false);
}

}  // namespace

void CDetailsInfoCastle::BuildFacility(widget* page) {
  facility_widgets& f = facility_;
  f.header = BuildHeader(page, kFacility);
  f.overseer = MakeDetailsRow(page, cd::kOverseerRow);
  MakeDetailsRow(page, cd::kDistrictRow);
  f.districts = MakeCastleDistrictTexts(page);
  MakeDetailsDivider(page, cd::kFacilityDivider, cd::kHorizontalDivider);
  MakeDetailsRow(page, cd::kFacilityRow);
  for (std::int32_t s = 0; s < kFacilitySlots; ++s) {
    const std::int32_t column = s % 2;
    const std::int32_t line = s / 2;
    const layout_rect frame = {cd::kFacilitySlotX[std::size_t(column)],
                               cd::kFacilitySlotY + cd::kFacilitySlotStep * line,
                               cd::kFacilitySlotWidth, cd::kSlotHeight};
    const layout_rect count = {cd::kFacilityCountX[std::size_t(column)],
                               cd::kFacilityCountY + cd::kFacilitySlotStep * line, cd::kCountWidth,
                               cd::kSlotNameOffset.height};
    f.facilities[std::size_t(s)] =
        MakeCastleSlot(page, frame, cd::kFacilityNameWidth, cd::kFacilityCount, count);
  }
  MakeDetailsRow(page, cd::kResourceRow);
  // Resource slots take their frames from a table instead of a grid. The count has its own x, but
  // its y follows the frame.
  for (std::int32_t s = 0; s < kResourceSlots; ++s) {
    const layout_rect& frame = cd::kResourceFrames[std::size_t(s)];
    const layout_rect count = {cd::kResourceCountX[std::size_t(s)], frame.y + cd::kSlotNameOffset.y,
                               cd::kCountWidth, cd::kSlotNameOffset.height};
    f.resources[std::size_t(s)] =
        MakeCastleSlot(page, frame, cd::kResourceNameWidth, cd::kResourceCount, count);
  }
}

void CDetailsInfoCastle::RefreshFacility(const CKyoten& base) {
  const facility_widgets& f = facility_;
  RefreshCastleHeader(f.header, base);
  f.overseer->SetValueText(CastleColumnText(cd::column::kOverseer, base));
  RefreshCastleDistricts(f.districts, base);
  // Facilities are counted by the districts given to each kind, resources below by the sites the
  // base has. Both are read afresh at each refresh.
  FillCastleSlots(f.facilities, cd::kFirstFacilityKind, cd::kLastFacilityKind,
                  cd::kFacilityCountFormat,
                  [&base](std::int32_t kind) { return CountDistrictsOfKind(&base, kind); });
  FillCastleSlots(f.resources, cd::kFirstResourceKind, cd::kLastResourceKind,
                  cd::kResourceCountFormat,
                  [&base](std::int32_t kind) { return CountResourceSites(&base, kind); });
}
