// The castle site, special building and tribe pages.
#include "game/screens/view/info/info_page_shisetsu.h"

#include <algorithm>
#include <vector>

#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/gauge_widgets.h"
#include "game/ui/controls/text_widget.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/meirei.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/world_accessors.h"
#include "lib/owinsys/text/text_buffer_ring.h"

namespace ckp = chikujou_page;
namespace ssp = shisetsu_page;
namespace kjp = kokujin_page;

namespace {

// Fills the pages for a castle site, a special building and the seat of a tribe. Each Refresh
// starts from ValidBuildingOf and hides the page when there is nothing valid to show; the tribe
// page goes on from the building to its tribe. The castle and tribe pages remember the gauge
// values they last showed, starting at -1, and redo the gauge's bar only when these change. The
// support lines of the tribe page are chosen by ChooseSupportLines and then only formatted by
// Refresh.
CShisetsuObj* ValidBuildingOf(const CEntityRef& subject) {
  CShisetsuObj* building = subject.GetShisetsuObjRaw();
  return IsValidRecord(building) ? building : nullptr;
}

std::int32_t BuildingPagesCrest(const CSeiryoku* clan) {
  return IsValidRecord(clan) ? clan->GetKamonPictureId(0) : -1;
}

// The first valid officer of the first running castle-building order on the building.
const CBushou* CastleSiteOfficer(CShisetsuObj& building) {
  CEntityRef ref;
  ref.SetShisetsuObj(&building);
  GameList<CMeirei*> orders;
  CollectOrdersTargeting(ref, orders, ckp::kCastleBuildingOrder);
  for (const CMeirei* order : orders) {
    // Null and finished orders are passed over, so the search settles on the first order still
    // running.
    if (order == nullptr || order->IsFinished()) continue;
    for (const CBushou* officer : order->Officers())
      if (IsValidRecord(officer)) return officer;
    // The first running order decides alone: if it has no valid officer the result is null, even
    // when a later running order has one.
    return nullptr;
  }
  return nullptr;
}

// Pads to two digits, so 5 becomes " 5%" and 100 becomes "100%".
const char* RatioText(std::int32_t ratio) { return ScratchPrintf("%2d%%", ratio); }

}  // namespace

// ---- castle site page

CInfoPageChikujou::CInfoPageChikujou(widget* parent) : CInfoPageBase(parent, ckp::kPage) {}

void CInfoPageChikujou::Refresh(const CEntityRef& subject) {
  CShisetsuObj* building = ValidBuildingOf(subject);
  if (building == nullptr) {
    SetHidden(true);
    return;
  }
  if (const CSeiryoku* owner = building->GetOwnerSeiryoku(); owner != nullptr)
    ShowPicture(ckp::kCrestPicture, BuildingPagesCrest(owner));
  SetLabelText(ckp::kNameLabel, building->GetName());

  const CBushou* officer = CastleSiteOfficer(*building);
  ShowWidget(Label(ckp::kAssignedCaption), true);
  // The caption stays visible in either case; only the name and crest beside it depend on an
  // officer being found.
  ShowWidget(Label(ckp::kOfficerLabel), officer != nullptr);
  if (officer != nullptr) {
    SetLabelText(ckp::kOfficerLabel, officer->GetNameTwoLines());
    ShowPicture(ckp::kOfficerCrest, officer->GetClanCrestPictureId());
  } else {
    ShowWidget(Picture(ckp::kOfficerCrest), false);
  }

  const std::int32_t durability = building->GetTaikyuu();
  SetLabelText(ckp::kDurabilityLabel, ScratchPrintf("%d", durability));
  // Null for a building that is not of the base kind; the gauge then keeps its range and the
  // linked icon stays hidden.
  const CKyoten* base = building->GetKyotenIfBaseKind();
  if (gauge_widget* gauge = Gauge(0); gauge != nullptr && base != nullptr) {
    const std::int32_t maximum = CalcMaxTaikyuu(base);
    // Keeps the gauge's range from becoming 0.
    gauge->range = maximum != 0 ? maximum : 1;
  }
  if (durability != shownDurability_) {
    shownDurability_ = durability;
    if (gauge_widget* gauge = Gauge(0)) {
      gauge->value4 = durability;
      gauge->Layout();
    }
  }
  // Both icons have the same rectangle, so their conditions must exclude each other. An officer
  // without a base shows neither.
  ShowWidget(Picture(ckp::kUnassignedIcon), officer == nullptr);
  ShowWidget(Picture(ckp::kLinkedIcon), officer != nullptr && base != nullptr);
  UpdateLabels();
}

// ---- special building page

CInfoPageShisetsu::CInfoPageShisetsu(widget* parent) : CInfoPageBase(parent, ssp::kPage) {}

void CInfoPageShisetsu::Refresh(const CEntityRef& subject) {
  CShisetsuObj* building = ValidBuildingOf(subject);
  if (building == nullptr) {
    SetHidden(true);
    return;
  }
  SetLabelText(ssp::kNameLabel, building->GetName());
  const CKyoten* base = building->GetKyoten();
  ShowWidget(Label(ssp::kBaseLabel), base != nullptr);
  if (base != nullptr) {
    SetLabelText(ssp::kBaseLabel, base->GetName());
    ShowPicture(ssp::kCrestPicture, BuildingPagesCrest(base->GetSeiryoku()));
  } else {
    ShowWidget(Picture(ssp::kCrestPicture), false);
  }
  // Kept for IsKind54(). A refresh that hides the page returns earlier and leaves the value of the
  // last building shown.
  kind54_ = building->IsKind54();
  const layout_rect& label = ssp::kLabelRects[ssp::kBaseLabel];
  const layout_rect& crest = ssp::kPictureRects[ssp::kCrestPicture];
  // Puts the label and crest back at their table positions, (30, 32) and (8, 32), on each refresh,
  // so a move made from outside lasts only until the next one.
  if (widget* w = Label(ssp::kBaseLabel)) w->MoveTo(label.x, label.y);
  if (widget* w = Picture(ssp::kCrestPicture)) w->MoveTo(crest.x, crest.y);
  UpdateLabels();
}

// ---- tribe page

kjp::SupportLines kokujin_page::ChooseSupportLines(const CKokujin& tribe) {
  struct Entry {
    const CSeiryoku* clan;
    std::int32_t ratio;
    std::int32_t slot;
  };
  std::vector<Entry> entries;
  for (std::int32_t i = 0; i < CKokujin::kSupportSlots; ++i) {
    const KokujinSupport support = tribe.GetSupport(i);
    // Only slots without a clan are left out. A clan with rate 0 stays in and can still take one
    // of the first two lines.
    if (support.seiryoku != nullptr) entries.push_back({support.seiryoku, support.rate, i});
  }
  // Largest first; of equal ratios the later slot first.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    // Slots differ, so no two entries compare equal and the order is fixed although std::sort is
    // not stable. Equal ratios in slots 1 and 4 put slot 4 first.
    return a.ratio != b.ratio ? a.ratio > b.ratio : a.slot > b.slot;
  });
  while (entries.size() < 2) entries.push_back({nullptr, 0, -1});
  // The padding above guarantees this entry; with a single supporter it is the null clan with
  // ratio 0.
  Entry second = entries[1];
  const CSeiryoku* player = GetPlayerSeiryoku();
  for (std::size_t i = 2; i < entries.size(); ++i) {
    // The entries are in falling order, so nothing after this one has a ratio of 1 or more, and a
    // player's clan at 0 does not displace the runner-up.
    if (entries[i].ratio < 1) break;
    if (player != nullptr && entries[i].clan == player) second = entries[i];
  }
  return {entries[0].clan, entries[0].ratio, second.clan, second.ratio};
}

CInfoPageKokujin::CInfoPageKokujin(widget* parent) : CInfoPageBase(parent, kjp::kPage) {}

void CInfoPageKokujin::Refresh(const CEntityRef& subject) {
  const CShisetsuObj* seat = ValidBuildingOf(subject);
  CKokujin* tribe = seat != nullptr && seat->IsTribeKind() ? seat->GetOwnerKokujin() : nullptr;
  if (!IsActiveMapObject(tribe)) {
    SetHidden(true);
    return;
  }
  // The value of GetStatusTextId is used as a picture id here.
  ShowPicture(kjp::kEmblemPicture, tribe->GetStatusTextId(0));
  SetLabelText(kjp::kNameLabel, tribe->GetName());
  if (const CKuni* province = tribe->GetKuni(); province != nullptr)
    SetLabelText(kjp::kProvinceLabel, ScratchPrintf("%s", province->GetName()));
  // The tribe's head is its one officer reference: shown while it is a valid record.
  const CBushou* head = tribe->GetHead();
  // Hidden rather than emptied, so the label may still hold an earlier head's name.
  ShowWidget(Label(kjp::kHeadLabel), IsValidRecord(head));
  if (IsValidRecord(head)) SetLabelText(kjp::kHeadLabel, head->GetName());

  const std::int32_t soldiers = tribe->GetSoldiers();
  SetLabelText(kjp::kSoldiersLabel, ScratchPrintf("%5d", soldiers));
  const std::int32_t maximum = CKokujin::CalcMaxSoldiers(tribe, false, true);
  // A change of either number redoes the gauge, since the bar depends on both.
  if (maximum != gaugeMaximum_ || soldiers != gaugeSoldiers_) {
    gaugeMaximum_ = maximum;
    gaugeSoldiers_ = soldiers;
    SetGauge(0, maximum, 0, soldiers, 0);
  }

  const kjp::SupportLines lines = kjp::ChooseSupportLines(*tribe);
  if (lines.top != nullptr) {
    SetLabelText(kjp::kTopClanLabel, ScratchPrintf("%s", lines.top->GetName()));
    SetLabelText(kjp::kTopRatioLabel, RatioText(lines.topRatio));
    ShowPicture(kjp::kTopCrest, BuildingPagesCrest(lines.top));
  } else {
    // A tribe without any supporting clan is shown as wholly independent, at 100%.
    SetLabelText(kjp::kTopClanLabel, "Independence");
    SetLabelText(kjp::kTopRatioLabel, RatioText(100));
    ShowWidget(Picture(kjp::kTopCrest), false);
  }
  if (lines.second != nullptr) {
    SetLabelText(kjp::kSecondClanLabel, ScratchPrintf("%s", lines.second->GetName()));
    SetLabelText(kjp::kSecondRatioLabel, RatioText(lines.secondRatio));
    ShowPicture(kjp::kSecondCrest, BuildingPagesCrest(lines.second));
  } else {
    // The remainder appears only beside a single supporter: a top ratio of 70 gives "Independence"
    // with 30%, while 100 leaves the line empty. Without a top clan the first line already says
    // it.
    const bool rest = lines.top != nullptr && lines.topRatio < 100;
    SetLabelText(kjp::kSecondClanLabel, rest ? "Independence" : "");
    SetLabelText(kjp::kSecondRatioLabel, rest ? RatioText(100 - lines.topRatio) : "");
    ShowWidget(Picture(kjp::kSecondCrest), false);
  }
  UpdateLabels();
}
