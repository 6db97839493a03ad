/*
 * Builds and refreshes a two-tab panel for one corps. Create makes the tab control and both pages;
 * after that SetRecord is the way in, storing the corps, showing the remembered page and
 * refreshing that page alone. The pages share one header routine, and most of their texts are read
 * from the corps column table by column id. The remembered page is static, so panels of this class
 * share it, and a tab change must store it before the record is set again. Refreshing only writes
 * into widgets kept at build time, so building has to come first.
 */
#include "game/screens/details/details_info_gundan.h"

#include "game/screens/data_list_dlg.h"
#include "game/screens/details/details_info_gundan_layout.h"
#include "game/screens/details/details_widgets.h"
#include "game/screens/label_tables.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/tab_widget.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/shared/info_row_widget.h"
#include "game/world/columns/gundan_columns.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_houshin.h"
#include "game/world/corps/gundan_policy.h"
#include "game/world/officers/bushou.h"
#include "game/world/record_names.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

namespace {

namespace gdl = gundan_details;

// The column found for the id is dereferenced untested, so the id must be one the corps table
// holds.
const char* CorpsColumnText(std::int32_t id, CGundan& corps) {
  return GetColumnCellText(*GetGundanColumn(id), &corps);
}

// The header both pages share; the face and the commander's name differ by page.
CDetailsInfoGundan::header_widgets MakeCorpsHeader(widget* page, const gdl::picture_record& face,
                                                   std::int32_t faceStyle,
                                                   const gdl::text_record& commander) {
  CDetailsInfoGundan::header_widgets h;
  // The crest starts with image -1, meaning none; RefreshCorpsHeader supplies the real one.
  h.crest = MakeDetailsPicture(page, gdl::kCrest, -1);
  h.face = MakeDetailsStyledPicture(page, face, faceStyle);
  h.colourMark = MakeDetailsPicture(page, gdl::kColourMark.rect, gdl::kColourMark.image);
  h.name = MakeDetailsText(page, gdl::kName);
  h.clan = MakeDetailsText(page, gdl::kClan);
  h.commander = MakeDetailsText(page, commander);
  // The divider is not kept in the struct because no refresh touches it.
  MakeDetailsDivider(page, gdl::kTopDivider, gdl::kHorizontalDivider);
  return h;
}

// A face picture shown at a size of its own rather than the style picture's.
void SetCorpsFaceSize(picture_widget& face, const layout_rect& rect) {
  // Leaves the geometry flag alone when the size already fits, so repeated refreshes do not mark
  // the widget as changed.
  if (face.width == rect.width && face.height == rect.height) return;
  face.width = rect.width;
  face.height = rect.height;
  face.state |= widget_state::kGeometryChanged;
}

// Fills the header of either page; faceSize picks which size of the commander's portrait is asked
// for. A corps without a commander shows neither crest nor face, but its text columns are still
// written.
void RefreshCorpsHeader(const CDetailsInfoGundan::header_widgets& h, CGundan& corps,
                        std::int32_t faceSize) {
  const CBushou* commander = corps.GetCommander();
  const std::int32_t crest = commander != nullptr ? commander->GetClanCrestPictureId() : -1;
  h.crest->SetHidden(crest == -1);
  // -1 stands for no crest, so it hides the picture and is not passed on as an image id.
  if (crest != -1) h.crest->SetImage(crest);
  h.face->SetHidden(commander == nullptr);
  if (commander != nullptr) h.face->SetImage(commander->GetKaoPictureId(faceSize));
  // A transparent mark is hidden as well: a fading dialog sets its children's alpha.
  const std::uint32_t mark = CorpsMarkColour(corps);
  h.colourMark->SetColour(mark);
  h.colourMark->SetHidden(mark >> 24 == 0);
  h.name->SetText(CorpsColumnText(gdl::column::kName, corps));
  h.clan->SetText(CorpsColumnText(gdl::column::kClan, corps));
  h.commander->SetText(CorpsColumnText(gdl::column::kCommander, corps));
}

// Copies the first level's record and moves it down by whole steps. Level 2 of the name column,
// for example, lands at y = 84 + 46 * 2 = 176, inside the third frame row, which starts at 162.
gdl::text_record CorpsLevelText(const gdl::text_record& record, std::int32_t level) {
  gdl::text_record text = record;
  text.rect.y += gdl::kStyleLevelStep * level;
  return text;
}

}  // namespace

std::uint32_t CorpsMarkColour(const CGundan& corps) {
  // A corps in no slot keeps the parts at 0: a black mark.
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  corps.GetSlotColour(r, g, b);
  const CBushou* commander = corps.GetCommander();
  // Only a lord in command gives alpha 0; a corps with no commander stays opaque.
  const std::uint32_t alpha = commander != nullptr && commander->IsDaimyou() ? 0 : 0xFF;
  // Red sits in the lowest byte and blue above green: r 0x10, g 0x20, b 0x30 with full alpha give
  // 0xFF302010.
  return alpha << 24 | std::uint32_t(b) << 16 | std::uint32_t(g) << 8 | std::uint32_t(r);
}

CDetailsInfoGundan::CDetailsInfoGundan(widget* parent, std::int32_t x, std::int32_t y,
                                       std::int32_t w, std::int32_t h, void* corps)
    : CDetailsInfoBase(parent, x, y, w, h, corps) {}

// A value outside 0..1 is ignored and the earlier page stays remembered.
void CDetailsInfoGundan::SetRememberedPage(std::int32_t page) {
  if (page >= kBasic && page < kPageCount) remembered_page_ = page;
}

void CDetailsInfoGundan::Initialize() {
  Create();
  CDetailsInfoBase::Initialize();
}

void CDetailsInfoGundan::Create() {
  // The tab control doubles as the built mark, so a second call does not build the pages twice.
  if (GetTabs() != nullptr) return;
  tab_widget* tabs =
      MakeDetailsTabs(*this, gdl::kTabs, gdl::kPageRect, gdl::kPageImage, gdl::kTabHeight, pages_);
  SetTabs(tabs);
  Build();
  // The tab is selected before the handler is connected, so this first selection does not run
  // OnTabChanged.
  tabs->SelectTab(remembered_page_);
  tabs->SetOnTabChanged(
      [](void* user, widget*) { static_cast<CDetailsInfoGundan*>(user)->OnTabChanged(); }, this);
  // SetRecord does nothing until the tabs and both pages exist, hence the base step comes last.
  CDetailsInfoBase::Create();
}

void CDetailsInfoGundan::OnTabChanged() {
  // SetRecord chooses what to show from the remembered page, so this is stored before the same
  // record is handed back.
  SetRememberedPage(GetTabs()->GetCurSel());
  SetSubject(GetRecord());
}

widget* CDetailsInfoGundan::GetPage(std::int32_t index) const {
  return index >= 0 && index < kPageCount ? pages_[std::size_t(index)] : nullptr;
}

void CDetailsInfoGundan::BuildContents() {
  BuildBasic(pages_[kBasic]);
  BuildPlan(pages_[kPlan]);
}

void CDetailsInfoGundan::SetRecord(void* record) {
  if (GetTabs() == nullptr || pages_[kBasic] == nullptr || pages_[kPlan] == nullptr) return;
  auto* corps = static_cast<CGundan*>(record);
  // A null record hides the panel but leaves the stored record and the page texts as they were.
  if (corps == nullptr) {
    SetHidden(true);
    return;
  }
  StoreRecord(corps);
  SetHidden(false);
  // The page not shown keeps its old texts until it is selected and refreshed in its turn.
  ShowOnlyDetailsPage(pages_, remembered_page_);
  if (remembered_page_ == kBasic) {
    RefreshBasic(*corps);
  } else {
    RefreshPlan(*corps);
  }
}

void CDetailsInfoGundan::SetButtonFocus(std::int32_t index, bool on) {
  // Every button must exist before one is touched; a call ahead of BuildBasic has no effect.
  for (image_button* button : basic_.dataListButtons)
    if (button == nullptr) return;
  // Visibility is updated before the index is tested, so index -1 on the Basic page still shows
  // both buttons and changes no focus.
  for (image_button* button : basic_.dataListButtons) button->SetHidden(remembered_page_ != kBasic);
  if (remembered_page_ != kBasic || index < 0 || index >= kDataListButtons) return;
  SetDetailsButtonFocusBits(*basic_.dataListButtons[std::size_t(index)], on);
}

widget* CDetailsInfoGundan::GetFocusButton(std::int32_t index) const {
  return index >= 0 && index < kDataListButtons ? basic_.dataListButtons[std::size_t(index)]
                                                : nullptr;
}

// ---- the Basic page ------------------------------------------------------------------------

void CDetailsInfoGundan::BuildBasic(widget* page) {
  basic_widgets& b = basic_;
  b.header = MakeCorpsHeader(page, gdl::kBasicFace, gdl::kBasicFaceStyle, gdl::kBasicCommander);
  for (std::size_t i = 0; i < b.rows.size(); ++i)
    b.rows[i] = MakeDetailsRow(page, gdl::kBasicRowTable[i].layout);
  for (const layout_rect& rect : gdl::kBasicDividers)
    MakeDetailsDivider(page, rect, gdl::kHorizontalDivider);
  // The buttons are built wherever the panel shows; only a click inside the data list jumps.
  b.mainRow = MakeDetailsRow(page, gdl::kMainRow);
  for (std::int32_t i = 0; i < kDataListButtons; ++i) {
    image_button* button =
        MakeDetailsDataListButton(page, label_tables::kBasePanelTabs[std::size_t(i)].label,
                                  gdl::kDataListButtonRects[std::size_t(i)]);
    button->user_value = i;
    // The index is captured by value because the click comes long after the loop variable is gone.
    button->sig_click.Connect([i](widget*) {
      if (CDataListDlg* list = CDataListDlg::GetCurrent()) list->DrillDown(i);
    });
    b.dataListButtons[std::size_t(i)] = button;
  }
}

// Rows and table entries pair up by index, the same pairing BuildBasic used. The main row gets no
// value here.
void CDetailsInfoGundan::RefreshBasic(CGundan& corps) {
  const basic_widgets& b = basic_;
  RefreshCorpsHeader(b.header, corps, gdl::kBasicFaceSize);
  for (std::size_t i = 0; i < b.rows.size(); ++i)
    b.rows[i]->SetValueText(CorpsColumnText(gdl::kBasicRowTable[i].column, corps));
}

// ---- the Plan page -------------------------------------------------------------------------

void CDetailsInfoGundan::BuildPlan(widget* page) {
  plan_widgets& p = plan_;
  p.header = MakeCorpsHeader(page, gdl::kPlanFace, gdl::kPlanFaceStyle, gdl::kPlanCommander);
  SetCorpsFaceSize(*p.header.face, gdl::kPlanFace.rect);
  for (std::size_t i = 0; i < p.rows.size(); ++i)
    p.rows[i] = MakeDetailsRow(page, gdl::kPlanRowTable[i].layout);
  p.innovation = MakeDetailsRow(page, gdl::kInnovationRow);
  // Frames are 48 high but 46 apart, so neighbouring rows overlap by 2 pixels: the first ends at
  // 118, the second starts at 116.
  for (const std::int32_t y : gdl::kStyleFrameRowsY)
    for (const gdl::frame_column& column : gdl::kStyleFrameColumns)
      MakeDetailsFrame(page, {column.x, y, column.width, gdl::kStyleFrameHeight},
                       gdl::kAreaFrameImage);
  for (const gdl::text_record& heading : gdl::kPlanHeadings) MakeDetailsText(page, heading);
  for (std::int32_t k = 0; k < kStyleLevels; ++k) {
    style_level_widgets& level = p.levels[std::size_t(k)];
    level.name = MakeDetailsText(page, CorpsLevelText(gdl::kStyleName, k));
    level.mark = MakeDetailsText(page, CorpsLevelText(gdl::kStyleMark, k));
    level.description = MakeDetailsText(page, CorpsLevelText(gdl::kStyleDescription, k));
  }
  for (const layout_rect& rect : gdl::kPlanDividers)
    MakeDetailsDivider(page, rect, gdl::kHorizontalDivider);
}

void CDetailsInfoGundan::RefreshPlan(CGundan& corps) {
  const plan_widgets& p = plan_;
  for (std::size_t i = 0; i < p.rows.size(); ++i)
    p.rows[i]->SetValueText(CorpsColumnText(gdl::kPlanRowTable[i].column, corps));

  const bool active = corps.IsActive();
  const std::int32_t instruction = corps.GetInstructionParameter();
  // Guards the name lookup: in an active corps 1 reads "Increase", while -1 or 3 leaves the value
  // empty. An inactive corps shows dashes whatever the number.
  const bool named = instruction >= 0 && instruction < std::int32_t(gdl::kInnovationNames.size());
  p.innovation->SetValueText(!active ? gdl::kInactiveName
                             : named ? gdl::kInnovationNames[std::size_t(instruction)]
                                     : "");

  // Level k + 1 unlocks as the commander's experience reaches its threshold.
  const std::int32_t unlocked = GetCommanderLevel(&corps);
  const CWorld* world = GetWorld();
  for (std::int32_t k = 0; k < kStyleLevels; ++k) {
    const style_level_widgets& level = p.levels[std::size_t(k)];
    // Inactive corps get placeholders and skip the policy lookup altogether.
    if (!active) {
      level.name->SetText(gdl::kInactiveName);
      level.mark->SetText("");
      level.description->SetText(gdl::kInactiveDescription);
      continue;
    }
    // Levels count from 1 while the widgets count from 0.
    const std::int32_t id = GetPolicyLevelRecordId(&corps, k + 1);
    const CGundanHoushinKouka* record =
        world != nullptr && id >= 0 ? world->GetGundanHoushinKouka(id) : nullptr;
    // No world, a negative id or a failed lookup all end here; clearing the three texts keeps a
    // previous corps' style from staying on screen.
    if (record == nullptr) {
      level.name->SetText("");
      level.mark->SetText("");
      level.description->SetText("");
      continue;
    }
    level.name->SetText(FieldText(record->name));
    // With two levels unlocked, k = 0 and 1 get the unlocked mark and k = 2 the locked one, since
    // 2 < 3. Locked levels still show their name and description.
    level.mark->SetText(unlocked < k + 1 ? gdl::kLockedMark : gdl::kUnlockedMark);
    level.description->SetText(WrapDetailsText(FieldText(record->description),
                                               gdl::kDescriptionWrapWidth, gdl::kWrapSize));
  }

  RefreshCorpsHeader(p.header, corps, gdl::kPlanFaceSize);
  // Follows the header refresh because that sets the face image; should the widget's size differ
  // afterwards, 184 by 108 is restored.
  SetCorpsFaceSize(*p.header.face, gdl::kPlanFace.rect);
}
