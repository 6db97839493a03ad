/*
 * Builds the preview cards and refills them when their subject changes. A constructor creates the
 * child widgets and stores the subject; Initialize then shows it through the virtual SetSubject.
 * Cards with a source list fetch the cursor record on each Update and pass it to the same
 * SetSubject, where ChangeSubject stops a refill for a record already shown. The unit leader card
 * works differently: it does not override SetSubject and gets its content from SetOfficerList.
 */
#include "game/screens/details/info_cards.h"

#include "game/army/combat_formulas.h"
#include "game/screens/command/hud_actions.h"
#include "game/screens/details/details_widgets.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/lists/list_ctrl.h"
#include "game/ui/shared/info_row_widget.h"
#include "game/world/columns/bushou_columns.h"
#include "game/world/columns/column_desc.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/bushou_group_ability.h"
#include "game/world/officers/tokusei.h"
#include "game/world/record_names.h"
#include "game/world/records/kahou.h"

namespace {

namespace bd = bushou_details;

// Every card: a frame over the whole card, two separator lines, a name and a large picture;
// the officer cards a crest.
struct card_layout {
  std::array<layout_rect, 2> lines;
  bd::text_record name;
  layout_rect picture;
  layout_rect crest;  // width 0: none
};
constexpr std::int32_t kCardFrameImage = 31377;
constexpr std::int32_t kCardLineImage = 30127;
constexpr std::int32_t kCardPictureStyle = 12;
constexpr std::int32_t kCardFaceSize = 3;
constexpr std::int32_t kRaisedOffset = 16;

constexpr card_layout kBushouCardLayout = {{{{6, 152, 140, 2}, {6, 198, 140, 2}}},
                                           {{"", 1, 30}, {26, 156, 120, 36}},
                                           {6, 8, 140, 140},
                                           {6, 166, 20, 20}};
constexpr card_layout kBushouMiniCardLayout = {{{{6, 158, 140, 2}, {6, 184, 140, 2}}},
                                               {{"", 1, 30}, {26, 162, 120, 20}},
                                               {6, 12, 140, 140},
                                               {6, 162, 20, 20}};
constexpr card_layout kItemCardLayout = {{{{6, 158, 140, 2}, {6, 204, 140, 2}}},
                                         {{"", 12, 30}, {16, 162, 120, 40}},
                                         {6, 12, 140, 140},
                                         {}};
constexpr card_layout kLeaderCardLayout = {{{{6, 158, 140, 2}, {6, 204, 140, 2}}},
                                           {{"", 1, 30}, {26, 162, 120, 40}},
                                           {6, 8, 140, 140},
                                           {6, 172, 20, 20}};
constexpr bd::text_record kLeaderCaption = {{"Leader", 1, 20}, {84, 125, 40, 20}};

// The rows follow the order of the ability columns and of the experience array in
// CBushouCard::SetSubject, which use the same index. Reordering one means reordering all three.
constexpr std::array<info_row_layout, CBushouCard::kRows> kBushouCardRows = {{
    {15, 208, 66, "LEA", 56, 2, 1, 0},
    {15, 236, 66, "VAL", 56, 2, 1, 0},
    {15, 264, 66, "INT", 56, 2, 1, 0},
    {15, 292, 66, "POL", 56, 2, 1, 0},
}};
constexpr std::array<info_row_layout, CButaiLeaderCard::kRows> kLeaderCardRows = {{
    {6, 216, 88, "Unit LEA", 52, 2, 1, 0},
    {6, 244, 88, "Unit VAL", 52, 2, 1, 0},
    {6, 272, 88, "Unit INT", 52, 2, 1, 0},
}};
// The officer columns of the four abilities (LEA, VAL, INT, POL follow one another).
constexpr std::int32_t kCardAbilityColumn = 14;
// The formation role is the three bits 3 to 5 of an officer's revealMask. A mask of 0x17 gives
// (0x17 >> 3) & 7 = 2, the leader; the low three bits do not matter.
constexpr std::int32_t kLeaderRole = 2;
constexpr std::int32_t kRoleShift = 3;
constexpr std::int32_t kRoleMask = 7;
constexpr std::int32_t kBetterGroupStyle = 6;
constexpr std::int32_t kCardPlainStyle = 0;
// The heights of the officer cards (beside the tall page's list, and beside the others') and of
// the item and maiden cards beside a selection list.
constexpr std::int32_t kOfficerCardHeight = 348;
constexpr std::int32_t kShortOfficerCardHeight = 325;
constexpr std::int32_t kItemCardHeight = 207;

// Plain pointers to a card's child widgets, bundled so the helpers below serve all the cards. The
// struct frees nothing, and the cards build a temporary one from their members for each call. The
// crest is null on cards without one.
struct card_widgets {
  framed_text_widget* name = nullptr;
  picture_widget* picture = nullptr;
  picture_widget* crest = nullptr;
};

// Works on a copy, so the shared constant layouts stay as they are.
layout_rect Lowered(layout_rect rect, std::int32_t dy) {
  rect.y += dy;
  return rect;
}

// Creates the parts common to all cards, moved down by dy except for the frame, which covers the
// whole card. The picture and crest start with image -1 and the name with the layout's label, so a
// subject has to be shown before the card has content. Styled selects a picture drawn in the card
// style, placed by its corner alone; otherwise the picture takes the full rectangle.
card_widgets MakeCardParts(widget* card, const card_layout& layout, bool styled, std::int32_t dy) {
  auto* frame = new frame_widget(card, kCardFrameImage, 0, 0, card->width, card->height);
  frame->SetPassEventsToParent(true);
  for (const layout_rect& line : layout.lines)
    CreatePictureWidgetInRect(card, Lowered(line, dy), 1, true, kCardLineImage);
  card_widgets w;
  w.name = MakeDetailsText(card, {layout.name.label, Lowered(layout.name.rect, dy)});
  const layout_rect picture = Lowered(layout.picture, dy);
  if (styled) {
    w.picture = new styled_picture_widget(card, -1, picture.x, picture.y, kCardPictureStyle);
  } else {
    w.picture = CreatePictureWidgetInRect(card, picture, 0, true, -1);
  }
  w.picture->SetPassEventsToParent(true);
  // A zero width marks a layout without a crest; the pointer then stays null, which the show and
  // hide helpers accept.
  if (layout.crest.width != 0) {
    w.crest = CreatePictureWidgetInRect(card, Lowered(layout.crest, dy), 0, true, -1);
    w.crest->SetPassEventsToParent(true);
  }
  return w;
}

void ShowCardPicture(picture_widget* picture, std::int32_t image) {
  if (picture == nullptr) return;
  // Undoes HideCardPicture. Without it a card that was once cleared would keep its picture
  // disabled for the next subject.
  picture->SetDisabled(false);
  picture->SetImage(image);
}

void HideCardPicture(picture_widget* picture) {
  if (picture != nullptr) picture->SetDisabled(true);
}

void ShowCardOfficer(const card_widgets& w, const CBushou& officer) {
  ShowCardPicture(w.picture, officer.GetKaoPictureId(kCardFaceSize));
  ShowCardPicture(w.crest, officer.GetClanCrestPictureId());
  w.name->SetText(officer.GetNameTwoLines());
}

// The pictures may be null here, but the name must exist.
void ClearCard(const card_widgets& w) {
  HideCardPicture(w.picture);
  HideCardPicture(w.crest);
  w.name->SetText("");
}

const char* TraitNameTwoLines(const CTokusei& trait) {
  return JoinNameParts(trait.name, trait.name2, '\n');
}

}  // namespace

// Stores the subject without showing it: the derived card's widgets do not exist yet, and a
// virtual call from here would not reach its SetSubject.
CInfoCardBase::CInfoCardBase(widget* parent, std::int32_t x, std::int32_t y, std::int32_t w,
                             std::int32_t h, void* subject)
    : widget(parent, x, y, w, h, 0), subject_(subject) {}

void CInfoCardBase::Initialize() {
  widget::Initialize();
  // Passes the stored subject back in. ChangeSubject lets this through because nothing has been
  // shown yet, although the pointers are equal.
  SetSubject(subject_);
}

// The shown flag separates "nothing shown yet" from "null shown". For a card built with null, the
// first SetSubject(nullptr) returns true and clears the card, the second returns false. Records
// are compared by address, so a change inside the record already shown does not refresh the card.
bool CInfoCardBase::ChangeSubject(void* subject) {
  if (shown_ && subject == subject_) return false;
  shown_ = true;
  subject_ = subject;
  return true;
}

CListInfoCard::CListInfoCard(widget* parent, std::int32_t x, std::int32_t y, std::int32_t w,
                             std::int32_t h, void* subject, CListCtrlBase* source)
    : CInfoCardBase(parent, x, y, w, h, subject), source_(source) {}

void CListInfoCard::Update() {
  // Runs before the base update. With a source list, a subject set from elsewhere lasts until the
  // next update, when the cursor record replaces it; without one the card keeps its subject.
  if (source_ != nullptr) SetSubject(source_->GetCursorData());
  CInfoCardBase::Update();
}

// ---- CBushouCard ---------------------------------------------------------------------------

CBushouCard::CBushouCard(widget* parent, std::int32_t x, std::int32_t y, std::int32_t w,
                         std::int32_t h, CBushou* officer, CListCtrlBase* source, bool raised,
                         bool noRows, bool maidenDash)
    : CListInfoCard(parent, x, y, w, h, officer, source), maidenDash_(maidenDash) {
  const std::int32_t dy = raised ? kRaisedOffset : 0;
  const card_widgets parts = MakeCardParts(this, kBushouCardLayout, true, dy);
  name_ = parts.name;
  face_ = parts.picture;
  crest_ = parts.crest;
  // Without rows the array stays all null, which SetSubject and the callers of GetRow have to
  // allow for.
  if (!noRows) {
    for (std::size_t i = 0; i < rows_.size(); ++i) {
      info_row_layout row = kBushouCardRows[i];
      row.y += dy;
      rows_[i] = MakeDetailsRow(this, row);
    }
  }
}

// Null for an index out of range, and also for a valid index on a card built without rows.
CInfoRowWidget* CBushouCard::GetRow(std::int32_t i) const {
  return i >= 0 && i < kRows ? rows_[std::size_t(i)] : nullptr;
}

// Refills the card for a new officer, or empties the name, pictures and row values for null.
// Ability texts come from the officer table's columns, their styles from the experience gained in
// each ability.
void CBushouCard::SetSubject(void* record) {
  if (!ChangeSubject(record)) return;
  auto* officer = static_cast<CBushou*>(record);
  if (officer == nullptr) {
    ClearCard({name_, face_, crest_});
    for (CInfoRowWidget* row : rows_)
      if (row != nullptr) row->SetValueText("");
    return;
  }
  ShowCardOfficer({name_, face_, crest_}, *officer);
  // The constructor makes either all rows or none, so the first one answers for the rest.
  if (rows_[0] == nullptr) return;
  // Needs both the card's option and a maiden; on a card without the option her numbers are shown.
  const bool dash = maidenDash_ && officer->IsHime();
  const std::int16_t experience[kRows] = {officer->tousotsuExp, officer->buyuuExp,
                                          officer->chiryakuExp, officer->seijiExp};
  for (std::int32_t i = 0; i < kRows; ++i) {
    CInfoRowWidget* row = rows_[std::size_t(i)];
    // Row i reads column 14 + i, so INT, row 2, comes from column 16.
    row->SetValueText(dash ? "-"
                           : GetColumnCellText(*GetBushouColumn(kCardAbilityColumn + i), officer));
    // The style is set for a dash too, so a style left by the previous officer does not stay on
    // the row.
    row->SetValueStyle(GetAbilityTextStyle(officer, experience[i], false));
  }
}

// ---- CBushouMiniCard -----------------------------------------------------------------------

CBushouMiniCard::CBushouMiniCard(widget* parent, std::int32_t x, std::int32_t y, std::int32_t w,
                                 std::int32_t h, CBushou* officer, CListCtrlBase* source)
    : CListInfoCard(parent, x, y, w, h, officer, source) {
  const card_widgets parts = MakeCardParts(this, kBushouMiniCardLayout, true, 0);
  name_ = parts.name;
  face_ = parts.picture;
  crest_ = parts.crest;
}

void CBushouMiniCard::SetSubject(void* record) {
  if (!ChangeSubject(record)) return;
  if (auto* officer = static_cast<CBushou*>(record)) {
    ShowCardOfficer({name_, face_, crest_}, *officer);
  } else {
    ClearCard({name_, face_, crest_});
  }
}

// ---- CKahouCard ----------------------------------------------------------------------------

CKahouCard::CKahouCard(widget* parent, std::int32_t x, std::int32_t y, std::int32_t w,
                       std::int32_t h, CKahou* treasure, CListCtrlBase* source)
    : CListInfoCard(parent, x, y, w, h, treasure, source) {
  // The item layout has no crest, so that part comes back null and SetSubject passes nullptr in
  // its place.
  const card_widgets parts = MakeCardParts(this, kItemCardLayout, true, 0);
  name_ = parts.name;
  picture_ = parts.picture;
}

void CKahouCard::SetSubject(void* record) {
  if (!ChangeSubject(record)) return;
  auto* treasure = static_cast<CKahou*>(record);
  if (treasure == nullptr) {
    ClearCard({name_, picture_, nullptr});
    return;
  }
  ShowCardPicture(picture_, treasure->GetPictureId(0));
  name_->SetText(treasure->GetNameTwoLines());
}

// ---- CTokuseiCard --------------------------------------------------------------------------

CTokuseiCard::CTokuseiCard(widget* parent, std::int32_t x, std::int32_t y, std::int32_t w,
                           std::int32_t h, CTokusei* trait, CListCtrlBase* source)
    : CListInfoCard(parent, x, y, w, h, trait, source) {
  // Unlike the other cards, this one takes the unstyled picture, which fills the layout's 140 by
  // 140 rectangle.
  const card_widgets parts = MakeCardParts(this, kItemCardLayout, false, 0);
  name_ = parts.name;
  picture_ = parts.picture;
}

void CTokuseiCard::SetSubject(void* record) {
  if (!ChangeSubject(record)) return;
  auto* trait = static_cast<CTokusei*>(record);
  if (trait == nullptr) {
    ClearCard({name_, picture_, nullptr});
    return;
  }
  ShowCardPicture(picture_, GetTokuseiIconId(trait, true));
  name_->SetText(TraitNameTwoLines(*trait));
}

// ---- CButaiLeaderCard ----------------------------------------------------------------------

CButaiLeaderCard::CButaiLeaderCard(widget* parent, std::int32_t x, std::int32_t y, std::int32_t w,
                                   std::int32_t h, void* subject, std::int32_t value)
    : CInfoCardBase(parent, x, y, w, h, subject), value_(value) {
  const card_widgets parts = MakeCardParts(this, kLeaderCardLayout, true, 0);
  name_ = parts.name;
  face_ = parts.picture;
  crest_ = parts.crest;
  // The caption lies over the lower right corner of the face: it starts at (84, 125), while the
  // face spans 6 to 146 across and 8 to 148 down. Its text never changes, so no pointer is kept.
  MakeDetailsText(this, kLeaderCaption);
  for (std::size_t i = 0; i < rows_.size(); ++i)
    rows_[i] = MakeDetailsRow(this, kLeaderCardRows[i]);
  // Cleared here because Initialize reaches the base SetSubject, which does nothing. The pictures
  // therefore stay disabled until SetOfficerList finds a leader.
  ClearCard({name_, face_, crest_});
}

CInfoRowWidget* CButaiLeaderCard::GetRow(std::int32_t i) const {
  return i >= 0 && i < kRows ? rows_[std::size_t(i)] : nullptr;
}

// Looks for the leader, then rates the whole group with the leader at its head. Null entries are
// skipped, and the first officer with the leader role wins if there are several. ChangeSubject is
// not involved, so each call refills the card and GetSubject still returns the constructor's
// value.
void CButaiLeaderCard::SetOfficerList(std::vector<CBushou*> officers) {
  CBushou* leader = nullptr;
  for (CBushou* officer : officers)
    if (officer != nullptr && ((static_cast<std::uint16_t>(officer->revealMask) >> kRoleShift) &
                               kRoleMask) == kLeaderRole) {
      leader = officer;
      break;
    }
  if (leader == nullptr) {
    ClearCard({name_, face_, crest_});
    // No null test is needed, as the constructor makes all three rows.
    for (CInfoRowWidget* row : rows_) row->SetValueText("");
    return;
  }
  ShowCardOfficer({name_, face_, crest_}, *leader);
  // The leader goes in first and is left out of the loop that follows, so he is not entered twice.
  BushouGroup group = {leader};
  for (const CBushou* officer : officers)
    if (officer != nullptr && officer != leader) group.push_back(officer);
  // In the order LEA, VAL, INT, matching both the rows and the ability index handed to
  // SelectBestBushou.
  const std::int32_t own[kRows] = {leader->GetTousotsu(), leader->GetBuyuu(),
                                   leader->GetChiryaku()};
  for (std::int32_t i = 0; i < kRows; ++i) {
    const std::int32_t best = SelectBestBushou(group, i, AbilityLists{});
    CInfoRowWidget* row = rows_[std::size_t(i)];
    row->SetValueNumber(best);
    // Marks a row where another officer beats the leader. With a leader at 70 and a group best of
    // 85 the row shows 85 in style 6; with a best of 70 it shows 70 in style 0.
    row->SetValueStyle(own[i] < best ? kBetterGroupStyle : kCardPlainStyle);
  }
}

// Each card starts with a null subject, so Initialize shows it empty and the first Update with a
// list brings in the cursor record. The new card is a child of the page.
CInfoCardBase* MakePreviewCard(widget* page, preview_card kind, CListCtrlBase* list,
                               std::int32_t top, bool tall) {
  switch (kind) {
    case preview_card::kOfficer:
      // The three flags give a card that is not raised, has its ability rows and shows a maiden's
      // abilities as numbers. Tall changes the height alone, 348 instead of 325; the other kinds
      // ignore it.
      return new CBushouCard(page, info_card::kX, top, info_card::kWidth,
                             tall ? kOfficerCardHeight : kShortOfficerCardHeight, nullptr, list,
                             false, false, false);
    case preview_card::kMaiden:
      return new CBushouMiniCard(page, info_card::kX, top, info_card::kWidth, kItemCardHeight,
                                 nullptr, list);
    case preview_card::kTreasure:
      return new CKahouCard(page, info_card::kX, top, info_card::kWidth, kItemCardHeight, nullptr,
                            list);
    case preview_card::kTrait:
      return new CTokuseiCard(page, info_card::kX, top, info_card::kWidth, kItemCardHeight, nullptr,
                              list);
    case preview_card::kNone:
      break;
  }
  return nullptr;
}
