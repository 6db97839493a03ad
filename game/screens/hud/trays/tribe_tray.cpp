// The tribe tray.
#include "game/screens/hud/trays/tribe_tray.h"

#include <algorithm>
#include <vector>

#include "game/resource/text_format.h"
#include "game/resource/text_tables.h"
#include "game/resource/wrap_text.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/trays/tray_actions.h"
#include "game/ui/controls/gauge_widgets.h"
#include "game/ui/controls/part_widget.h"
#include "game/ui/elements/text_element.h"
#include "game/ui/elements/text_flags.h"
#include "game/ui/lists/list_cell_elements.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/columns/kokujin_columns.h"
#include "game/world/entity_ref.h"
#include "game/world/officers/bushou.h"
#include "game/world/tribes/kokujin.h"

namespace tt = tribe_tray;

namespace {

namespace tl = tray_layout;

constexpr std::uint32_t kTribeTrayLeft = text_flag::kAlignLeft;
constexpr std::uint32_t kTribeTrayRight = text_flag::kAlignRight;
constexpr std::int32_t kTribeTrayPortraitSize = 2;
// The wrap width matches the 130 wide boxes of the supporters' names in kTribeTexts, so the two
// must change together.
constexpr std::int32_t kTribeTrayNameWrap = 130;
constexpr std::int32_t kTribeTrayNameFontSize = 18;

// Parts 1 to 7: separator, crest, soldiers icon, boss's portrait, the supporters' crests.
constexpr TrayPictureRow kTribePictures[] = {
    {{4, 216}, tl::kSeparator, -1, tl::kSeparatorWidth},
    {{4, 4}, 28783},
    {{4, 194}, 30572},
    {{4, 26}, 7049, tl::kPortraitStyle},
    {{4, 254}, 28783},
    {{4, 298}, 28783},
    {{4, 342}, 28783},
};

// The row's index is the index in values_: 0 is the tribe's name, 1 its leader's, 2 its soldiers.
// The left-aligned rows after them hold names and the right-aligned ones ratios, so reordering the
// table breaks the indices SetSubject and FillSupportRows use.
constexpr TrayTextRow kTribeTexts[tt::kTextCount] = {
    {{24, 4}, {100, 20}, kTribeTrayLeft},    {{88, 150}, {120, 40}, kTribeTrayRight},
    {{158, 194}, {50, 20}, kTribeTrayRight}, {{24, 244}, {130, 40}, kTribeTrayLeft},
    {{24, 288}, {130, 40}, kTribeTrayLeft},  {{24, 332}, {130, 40}, kTribeTrayLeft},
    {{24, 372}, {130, 20}, kTribeTrayLeft},  {{158, 254}, {50, 20}, kTribeTrayRight},
    {{158, 298}, {50, 20}, kTribeTrayRight}, {{158, 342}, {50, 20}, kTribeTrayRight},
    {{158, 372}, {50, 20}, kTribeTrayRight},
};

constexpr TrayCaptionRow kTribeCaptions[] = {
    {TribeLabelText(1, 0), {4, 150}, {40, 20}, kTribeTrayLeft},
    {"Clan Support Ratio", {4, 220}, {60, 20}, kTribeTrayLeft},
};

constexpr TrayButtonRow kTribeButtons[] = {{{42, 150}, 30210, 17632}};

// A supporter in the order the rows take them: larger ratio first, among equal ratios the
// later entry of the tribe's table first; the padding that makes three rows comes last.
struct TribeSupporter {
  std::int32_t ratio;
  const CSeiryoku* clan;
  // The slot in the tribe's table; padding counts on from kSupportSlots, so no two entries share a
  // value.
  std::int32_t order;
};

std::vector<TribeSupporter> TribeSupportersByRatio(const CKokujin& tribe) {
  std::vector<TribeSupporter> supporters;
  for (std::int32_t i = 0; i < CKokujin::kSupportSlots; ++i) {
    const KokujinSupport entry = tribe.GetSupport(i);
    if (entry.seiryoku != nullptr) supporters.push_back({entry.rate, entry.seiryoku, i});
  }
  for (std::int32_t pad = CKokujin::kSupportSlots; supporters.size() < tt::kSupportRows; ++pad)
    supporters.push_back({0, nullptr, pad});
  // Since order is unique there are no full ties, and the result does not depend on std::sort
  // being unstable. Two supporters at 30 in slots 0 and 2 come out with slot 2 first.
  std::sort(supporters.begin(), supporters.end(),
            [](const TribeSupporter& a, const TribeSupporter& b) {
              return a.ratio != b.ratio ? a.ratio > b.ratio : a.order > b.order;
            });
  return supporters;
}

}  // namespace

CMainInfoTrayShoseiryoku::CMainInfoTrayShoseiryoku(widget* parent)
    : CMainInfoTrayBase(parent, tray_layout::kHomeY, tt::kWidth, tt::kHeight) {}

// Must run before SetSubject, which uses parts_ and gauge_ without a test. The null test keeps a
// second call from building the children twice, but such a call still disables the tray until a
// subject is set.
void CMainInfoTrayShoseiryoku::Initialize() {
  if (parts_ == nullptr) {
    parts_ = BuildParts(kTribePictures, kTribeTexts, values_, kTribeCaptions);
    gauge_ = new gauge_widget(this, 54, 198, 100, 12, 0, 100, 0);
    BuildButtons(std::span<const TrayButtonRow>(kTribeButtons), std::span<image_button*>(button_),
                 &CMainInfoTrayShoseiryoku::OnButtonClicked);
  }
  SetDisabled(true);
  widget::Initialize();
}

// A refused tribe returns before anything is written, so subject_ and the texts stay those of the
// last accepted one.
void CMainInfoTrayShoseiryoku::SetSubject(CKokujin* tribe) {
  if (!IsActiveMapObject(tribe)) {
    SetDisabled(true);
    return;
  }
  EnableForSubject();
  ShowPicture(*parts_, tt::kCrestPart, TribeCrestPictureId(tribe));
  const CBushou* boss = tribe->GetLeader();
  if (boss != nullptr)
    ShowPicture(*parts_, tt::kBossPart, boss->GetKaoPictureId(kTribeTrayPortraitSize));
  values_[0]->SetText(KokujinTrayNameText(tribe));
  values_[1]->SetText(boss != nullptr ? boss->GetNameTwoLines() : "");
  values_[2]->SetText(NumToText(tribe->GetSoldiers()));
  FillSupportRows(*tribe);
  gauge_->value3 = 0;
  gauge_->value4 = tribe->GetSoldiers();
  gauge_->range = CKokujin::CalcMaxSoldiers(tribe, false, false);
  gauge_->Layout();
  subject_ = tribe;
}

void CMainInfoTrayShoseiryoku::FillSupportRows(const CKokujin& tribe) {
  std::int32_t row = 0;
  std::int32_t sum = 0;
  std::int32_t rowRatios[tt::kSupportRows] = {};
  bool other = false;
  // Ratios 40, 25, 15 and 10 fill three rows and set other; the last line then reads Other with
  // 100 - 80 = 20%, which also covers the 10% no clan holds. Ratios 50 and 20 stop at the padding
  // with row 2 and sum 70, so the third row reads Independence, 30%.
  for (const TribeSupporter& supporter : TribeSupportersByRatio(tribe)) {
    if (row < tt::kSupportRows) {
      rowRatios[row] = supporter.ratio;
      sum += supporter.ratio;
      if (supporter.clan == nullptr) break;
      values_[tt::kFirstSupporterName + row]->SetText(
          WrapTextToScratch(supporter.clan->GetName(), kTribeTrayNameWrap, kTribeTrayNameFontSize));
      values_[tt::kFirstSupporterRatio + row]->SetText(FormatPercent(supporter.ratio));
      ShowPicture(*parts_, tt::kFirstSupporterCrestPart + row,
                  supporter.clan->GetKamonPictureId(0));
      ++row;
    } else {
      // The list is sorted by ratio, so nothing after this entry can be positive either.
      if (supporter.ratio <= 0) break;
      other = true;
      sum += supporter.ratio;
    }
  }
  // Clears what an earlier tribe left in the unused rows. It must precede the Independence text
  // below, which may go into the first of them, without a crest.
  for (std::int32_t unfilled = row; unfilled < tt::kSupportRows; ++unfilled) {
    values_[tt::kFirstSupporterName + unfilled]->SetText("");
    values_[tt::kFirstSupporterRatio + unfilled]->SetText("");
    ShowPicture(*parts_, tt::kFirstSupporterCrestPart + unfilled, -1);
  }
  const std::int32_t rest = 100 - rowRatios[0] - rowRatios[1] - rowRatios[2];
  if (other) {
    values_[tt::kRemainderLabel]->SetText("Other");
    values_[tt::kRemainderRatio]->SetText(FormatPercent(rest));
    return;
  }
  values_[tt::kRemainderLabel]->SetText("");
  values_[tt::kRemainderRatio]->SetText("");
  // With 100 or more given to clans there is no independent share to show. With exactly three
  // supporters at 40, 30 and 20, row is 3 and the missing 10% goes to the remainder line instead
  // of a row.
  if (sum >= 100) return;
  const bool inRow = row < tt::kSupportRows;
  values_[inRow ? tt::kFirstSupporterName + row : tt::kRemainderLabel]->SetText("Independence");
  values_[inRow ? tt::kFirstSupporterRatio + row : tt::kRemainderRatio]->SetText(
      FormatPercent(rest));
}

// The test is made here so that an inactive tribe does not reach SetSubject, which would disable
// the tray; the caller decides how to close it.
bool CMainInfoTrayShoseiryoku::RefreshSubject() {
  if (!IsActiveMapObject(subject_)) return false;
  SetSubject(subject_);
  return true;
}

CWorldRecord* CMainInfoTrayShoseiryoku::GetSubjectRecord() const { return subject_; }

bool CMainInfoTrayShoseiryoku::IsSubject(const CEntityRef& ref) const {
  return subject_ == ref.GetKokujinRaw();
}

text_element* CMainInfoTrayShoseiryoku::Value(std::int32_t index) const {
  return index >= 0 && index < tt::kTextCount ? values_[std::size_t(index)] : nullptr;
}

void CMainInfoTrayShoseiryoku::OnButtonClicked(widget* button) {
  // The tribe is tested again at the click, since it may have become inactive after the tray was
  // last filled.
  if (button == nullptr || !IsActiveMapObject(subject_)) return;
  GetMainHud().TrayActions().OpenList(TrayList::kDetails, subject_, tt::kDetailsPage);
}
