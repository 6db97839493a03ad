// The clan tray.
#include "game/screens/hud/trays/clan_tray.h"

#include <algorithm>
#include <vector>

#include "game/resource/text_format.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/trays/tray_actions.h"
#include "game/screens/label_tables.h"
#include "game/ui/controls/part_widget.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/elements/text_element.h"
#include "game/ui/elements/text_flags.h"
#include "game/ui/elements/text_style.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/columns/column_text.h"
#include "game/world/columns/seiryoku_columns.h"
#include "game/world/entity_ref.h"
#include "game/world/officers/bushou.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

namespace cln = clan_tray;

namespace {

namespace tl = tray_layout;

constexpr std::uint32_t kClanTrayLeft = text_flag::kAlignLeft;
constexpr std::uint32_t kClanTrayRight = text_flag::kAlignRight;
constexpr std::int32_t kClanTrayBestStyle = 5;
constexpr std::int32_t kClanTrayLordStyle = 29;
constexpr std::int32_t kClanTrayPortraitSize = 2;
// The lord's portrait is requested with size 2, those of the four best officers with size 0.
constexpr std::int32_t kClanTrayBestPortraitSize = 0;

// The four rows with kClanTrayBestStyle lie 52 apart and must stay together, because SetSubject
// reaches them as kFirstBestPart plus the ability's number.
constexpr TrayPictureRow kClanPictures[] = {
    {{4, 196}, tl::kSeparator, -1, tl::kSeparatorWidth},
    {{4, 322}, tl::kSeparator, -1, tl::kSeparatorWidth},
    {{4, 4}, 28783},
    {{4, 24}, 7049, tl::kPortraitStyle},
    {{4, 350}, 21271, kClanTrayBestStyle},
    {{4, 402}, 21271, kClanTrayBestStyle},
    {{4, 454}, 21271, kClanTrayBestStyle},
    {{4, 506}, 21271, kClanTrayBestStyle},
    {{4, 148}, 32258},
    {{4, 172}, 30571},
    {{4, 202}, 31719},
    {{4, 226}, 30581},
    {{4, 250}, 30572},
    {{4, 274}, 30126},
    {{4, 298}, 30113},
};

// The row number is the index into values_: SetSubject writes the clan's name to 0, the bases to 2
// and the officers to 3. The five totals, the four best values and the four best names must each
// stay consecutive, as they are addressed by a first index plus a loop counter.
constexpr TrayTextRow kClanTexts[cln::kTextCount] = {
    {{24, 4}, {100, 20}, kClanTrayLeft},
    {{86, 109}, {120, 28}, kClanTrayRight | text_flag::kSize13},
    {{114, 148}, {80, 20}, kClanTrayRight},
    {{114, 172}, {80, 20}, kClanTrayRight},
    {{54, 202}, {140, 20}, kClanTrayRight},
    {{54, 226}, {140, 20}, kClanTrayRight},
    {{54, 250}, {140, 20}, kClanTrayRight},
    {{54, 274}, {140, 20}, kClanTrayRight},
    {{54, 298}, {140, 20}, kClanTrayRight},
    {{44, 376}, {40, 20}, kClanTrayRight},
    {{44, 428}, {40, 20}, kClanTrayRight},
    {{44, 480}, {40, 20}, kClanTrayRight},
    {{44, 532}, {40, 20}, kClanTrayRight},
    {{90, 354}, {200, 40}, kClanTrayLeft},
    {{90, 406}, {200, 40}, kClanTrayLeft},
    {{90, 458}, {200, 40}, kClanTrayLeft},
    {{90, 510}, {200, 40}, kClanTrayLeft},
};

// "Highest Ability" and the four ability captions of the shared tray texts.
constexpr std::array<TrayCaptionRow, 5> ClanTrayCaptions() {
  // Copies the first five entries of the shared table while compiling, so reordering that table
  // changes this tray too. A table with fewer than five entries would not compile.
  std::array<TrayCaptionRow, 5> rows{};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const label_tables::TrayText& text = label_tables::kMainMapTrayTexts[i];
    rows[i] = {text.text, {text.x, text.y}, {text.width, text.height}, std::uint32_t(text.style)};
  }
  return rows;
}
constexpr std::array<TrayCaptionRow, 5> kClanCaptions = ClanTrayCaptions();

// The buttons sit beside the bases row (y 148) and the officers row (y 172); OnButtonClicked
// derives the list mode from their number.
constexpr TrayButtonRow kClanButtons[cln::kButtonCount] = {{{28, 148}, 30210, -1},
                                                           {{28, 172}, 30210, -1}};

// The clan list's columns: bases, then population, crops, soldiers, horses and muskets.
constexpr std::int32_t kClanBaseColumn = 33;
// Entry t fills the text kFirstTotalText + t, so this order has to match the icons of those rows.
constexpr std::int32_t kClanTotalColumns[cln::kTotals] = {3, 14, 4, 22, 23};

// The best officer of each ability row (leadership, valor, intelligence, politics) and his
// value.
struct ClanBestRow {
  // May return null for a clan without such an officer. The value function takes a reference and
  // must be called only after that check.
  const CBushou* (*best)(const CSeiryoku& clan);
  std::int32_t (*value)(const CBushou& officer);
};
constexpr ClanBestRow kClanBestRows[4] = {
    {[](const CSeiryoku& c) -> const CBushou* { return c.GetTopTousotsuBushou(); },
     [](const CBushou& o) { return o.GetTousotsu(); }},
    {[](const CSeiryoku& c) -> const CBushou* { return c.GetTopBuyuuBushou(); },
     [](const CBushou& o) { return o.GetBuyuu(); }},
    {[](const CSeiryoku& c) -> const CBushou* { return c.GetTopChiryakuBushou(); },
     [](const CBushou& o) { return o.GetChiryaku(); }},
    {[](const CSeiryoku& c) -> const CBushou* { return c.GetTopSeijiBushou(); },
     [](const CBushou& o) { return o.GetSeiji(); }},
};

}  // namespace

// Gives the clan's place, counted from 1, when all living clans are ordered by the total, highest
// first. Equal totals do not share a place: 500, 300 and 300 with ids 4, 7 and 2 rank 1, 3 and 2.
// Without a world the result is 1.
std::int32_t RankClanBy(const CSeiryoku& clan, std::int32_t (*total)(void* record)) {
  const CWorld* world = GetWorld();
  if (world == nullptr) return 1;
  struct Entry {
    std::int32_t value;
    std::int32_t id;
    const CSeiryoku* clan;
  };
  std::vector<Entry> entries;
  // Each total is read once before sorting, so the comparison works on fixed values and does not
  // call the getter repeatedly.
  for (CSeiryoku* live : world->GetSeiryokuList())
    entries.push_back({total(live), live->GetIndex(), live});
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return a.value != b.value ? a.value > b.value : a.id < b.id;
  });
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (entries[i].clan == &clan) return std::int32_t(i) + 1;
  // A clan that is not in the world's list ranks behind all those that are.
  return std::int32_t(entries.size()) + 1;
}

CMainInfoTrayDaimyou::CMainInfoTrayDaimyou(widget* parent)
    : CMainInfoTrayBase(parent, tray_layout::kClanHomeY, cln::kWidth, cln::kHeight) {}

void CMainInfoTrayDaimyou::Initialize() {
  if (parts_ == nullptr) {
    parts_ = BuildParts(kClanPictures, kClanTexts, values_, kClanCaptions);
    // Set once at building time; SetSubject changes only the text. It has to follow BuildParts,
    // which creates the text elements.
    ApplyTextStyle(values_[cln::kLordText], kClanTrayLordStyle, false);
    BuildButtons(std::span<const TrayButtonRow>(kClanButtons), std::span<image_button*>(buttons_),
                 &CMainInfoTrayDaimyou::OnButtonClicked);
  }
  // The tray stays disabled until SetSubject receives a valid clan.
  SetDisabled(true);
  widget::Initialize();
}

// The x position is taken from the screen width at the time of the call, so it does not follow a
// later change of the screen size by itself.
void CMainInfoTrayDaimyou::PlaceAtHome() {
  SetPositionAndHome(
      CPoint(GetUiHost().GetScreenSize().cx - tray_layout::kRightInset, tray_layout::kClanHomeY));
}

// Refills the tray from the clan's present data; RefreshSubject calls it again with the same clan.
// An invalid clan disables the tray and leaves subject_ unassigned.
void CMainInfoTrayDaimyou::SetSubject(CSeiryoku* clan) {
  if (!IsValidRecord(clan)) {
    SetDisabled(true);
    return;
  }
  EnableForSubject();
  subject_ = clan;
  ShowPicture(*parts_, cln::kCrestPart, clan->GetKamonPictureId(0));
  const CBushou* lord = clan->GetDaimyou();
  if (IsValidRecord(lord)) {
    // A negative picture id is raised to 0, so a valid lord keeps a visible portrait; -1 would
    // hide the part.
    ShowPicture(*parts_, cln::kLordPart, std::max(lord->GetKaoPictureId(kClanTrayPortraitSize), 0));
    values_[cln::kLordText]->SetText(lord->GetNameTwoLines());
  } else {
    ShowPicture(*parts_, cln::kLordPart, -1);
  }
  values_[0]->SetText(clan->GetName());
  values_[2]->SetText(NumToText(GetClanColumn(kClanBaseColumn)->value_getter(clan)));
  // The officers are counted by walking them, so the figure covers exactly those the iterators of
  // mode 0 visit.
  std::int32_t officers = 0;
  for (auto it = clan->BushouBegin(0), end = clan->BushouEnd(0); it != end; ++it) ++officers;
  values_[3]->SetText(NumToText(officers));
  for (std::int32_t t = 0; t < cln::kTotals; ++t) {
    // The same getter supplies the figure and the ranking, so the two cannot disagree. A total of
    // 1200 in third place reads "1200( 3)". Each row calls the getter for every living clan, which
    // makes this the costly part of a refresh.
    const column_value_fn total = GetClanColumn(kClanTotalColumns[t])->value_getter;
    values_[cln::kFirstTotalText + t]->SetText(
        ComposeColumnText("%d(%2d)", total(clan), RankClanBy(*clan, total)));
  }
  for (std::int32_t k = 0; k < 4; ++k) {
    const ClanBestRow& row = kClanBestRows[k];
    // Name, value and portrait are written in either case, so a clan without a best officer shows
    // nothing of the clan before it.
    const CBushou* best = row.best(*clan);
    values_[cln::kFirstBestName + k]->SetText(best != nullptr ? best->GetNameTwoLines() : "");
    values_[cln::kFirstBestValue + k]->SetText(best != nullptr ? NumToText(row.value(*best)) : "");
    ShowPicture(
        *parts_, cln::kFirstBestPart + k,
        best != nullptr ? std::max(best->GetKaoPictureId(kClanTrayBestPortraitSize), 0) : -1);
  }
}

// Uses the same test as SetSubject, so true means the tray was filled again; on false it is left
// untouched.
bool CMainInfoTrayDaimyou::RefreshSubject() {
  if (!IsValidRecord(subject_)) return false;
  SetSubject(subject_);
  return true;
}

CWorldRecord* CMainInfoTrayDaimyou::GetSubjectRecord() const { return subject_; }

// Compares addresses only, without testing whether the clan is still valid.
bool CMainInfoTrayDaimyou::IsSubject(const CEntityRef& ref) const {
  return subject_ == ref.GetSeiryokuRaw();
}

// Also returns null for a valid index as long as Initialize has not built the texts.
text_element* CMainInfoTrayDaimyou::Value(std::int32_t index) const {
  return index >= 0 && index < cln::kTextCount ? values_[std::size_t(index)] : nullptr;
}
image_button* CMainInfoTrayDaimyou::Button(std::int32_t index) const {
  return index >= 0 && index < cln::kButtonCount ? buttons_[std::size_t(index)] : nullptr;
}

void CMainInfoTrayDaimyou::OnButtonClicked(widget* button) {
  auto* pressed = static_cast<image_button*>(button);
  // The clan may have become invalid since the tray was filled, so it is tested again before a
  // list is opened for it.
  if (pressed == nullptr || !IsValidRecord(subject_)) return;
  // Here button and mode agree: button 0 opens mode 0 and the other one mode 1, unlike in the
  // castle tray.
  GetMainHud().TrayActions().OpenList(TrayList::kCategoryData, subject_,
                                      pressed->user_value == 0 ? 0 : 1);
}
