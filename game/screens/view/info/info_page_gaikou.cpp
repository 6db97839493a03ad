// The clan relations pages.
#include "game/screens/view/info/info_page_gaikou.h"

#include <algorithm>
#include <string>

#include "game/ai/diplomacy/attitude.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/ai/diplomacy/vassal_absorption.h"
#include "game/command/diplomacy/gaikou_orders.h"
#include "game/command/diplomacy/gaikou_yosan_command.h"
#include "game/resource/get_msg.h"
#include "game/resource/wrap_text.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/part_widget.h"
#include "game/ui/controls/text_widget.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/columns/seiryoku_column_values.h"
#include "game/world/info/base_info.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"
#include "game/world/world_cursors.h"
#include "lib/owinsys/text/text_buffer_ring.h"

namespace gp = gaikou_pages;

// ---- ties

const char* gaikou_pages::MonthsLeftText(std::int32_t months) {
  // The number is padded to two places, so 5 gives " 5 months left". The text lives in scratch
  // storage and is meant to be handed on at once, as the callers here do.
  return ScratchPrintf("%2d months left", months);
}

// Smaller values come first, so an alliance with 3 months left precedes a truce with 12. Equal
// values fall back to the clan index, which keeps the order the same from one refresh to the next.
bool gaikou_pages::CompareTies(const Tie& a, const Tie& b) {
  if (a.value != b.value) return a.value < b.value;
  return a.clan->GetIndex() < b.clan->GetIndex();
}

// Each clan gives at most one tie, and the order of the tests decides which: an ally who is also
// related by marriage is listed as an ally. The kind says what the other clan is to the owner, so
// kSuzerain marks the owner's overlord and kVassal a clan under it.
std::vector<gp::Tie> gaikou_pages::CollectTies(const CSeiryoku& owner, const CSeiryoku* player) {
  std::vector<Tie> ties;
  const CWorld* world = GetWorld();
  if (world == nullptr) return ties;
  for (const CSeiryoku* clan : world->GetSeiryokuList()) {
    // The player's clan is left out because its relation to the owner is written by FillRelation.
    // A null player excludes nobody.
    if (!IsValidRecord(clan) || clan == &owner || clan == player) continue;
    if (const std::int32_t months = owner.GetDoumeiMonths(clan); months >= 1)
      ties.push_back({clan, TieKind::kAlliance, months});
    else if (IsEngumi(&owner, clan))
      ties.push_back({clan, TieKind::kMarriage, kMarriageTie});
    else if (IsSuzerain(&owner, clan))
      ties.push_back({clan, TieKind::kSuzerain, kVassalageTie});
    else if (IsSuzerain(clan, &owner))
      ties.push_back({clan, TieKind::kVassal, kVassalageTie});
    else if (const std::int32_t truce = owner.GetTeisenMonths(clan); truce >= 1)
      ties.push_back({clan, TieKind::kTruce, truce});
  }
  std::stable_sort(ties.begin(), ties.end(), CompareTies);
  return ties;
}

// ---- the page

namespace {

std::int32_t GaikouClanCrest(const CSeiryoku* clan) {
  return IsValidRecord(clan) ? clan->GetKamonPictureId(0) : -1;
}

std::int32_t CountClanOfficers(const CSeiryoku& clan) {
  std::int32_t count = 0;
  for (auto it = clan.BushouBegin(0), end = clan.BushouEnd(0); it != end; ++it) ++count;
  return count;
}

// The result indexes the height tables in GetLayoutSize, so it must stay within 0..3. Four cells
// make one line, five make two, and anything above eight makes three.
std::int32_t GridLinesFor(std::int32_t cells) {
  return cells == 0 ? 0 : cells <= 4 ? 1 : cells <= 8 ? 2 : 3;
}

}  // namespace

// Both pages share all the code below; the roles table tells it which label or picture index plays
// which part, and the layout gives their places.
CInfoPageGaikouBase::CInfoPageGaikouBase(widget* parent, const InfoPageLayout& layout,
                                         const gp::Roles& roles)
    : CInfoPageBase(parent, layout), roles_(roles) {}

// This depends on ownClan_ and gridLines_, so Refresh sets both before asking for the size.
CSize CInfoPageGaikouBase::GetLayoutSize() const {
  const auto& heights = ownClan_ ? roles_.ownHeights : roles_.otherHeights;
  return CSize(roles_.width, heights[std::size_t(gridLines_)]);
}

// Hiding also blanks the labels, while showing leaves their texts to FillRelation. The court
// labels are not in the list, so each branch of Refresh has to set or clear them itself.
void CInfoPageGaikouBase::ShowRelationWidgets(bool shown) {
  for (const std::int32_t label :
       {roles_.trustCaption, roles_.trustValue, roles_.reasons, roles_.agreementText}) {
    ShowWidget(Label(label), shown);
    if (!shown) SetLabelText(label, "");
  }
  for (const std::int32_t picture : {gp::kTrustIcon, roles_.attitudeIcon, roles_.agreementIcon,
                                     roles_.agreementCIcon, roles_.budgetIcon})
    ShowWidget(Picture(picture), shown);
}

void CInfoPageGaikouBase::Refresh(const CEntityRef& subject) {
  CKyoten* base = subject.GetKyotenRaw();
  const CSeiryoku* owner = IsActiveMapObject(base) ? base->GetSeiryoku() : nullptr;
  // A negative baseName marks the form that describes the clan, which needs a valid owner. The
  // form with a base name also accepts a base that belongs to no clan.
  const bool clanForm = roles_.baseName < 0;
  if (!IsActiveMapObject(base) || (clanForm && !IsValidRecord(owner))) {
    SetHidden(true);
    return;
  }
  ShowPicture(gp::kCrestPicture, GetMapObjectCrestId(base));
  if (clanForm) {
    SetLabelText(roles_.clanName, owner->GetName());
    SetLabelText(roles_.basesValue, ScratchPrintf("%d", owner->CountKyoten(false)));
    SetLabelText(roles_.officersValue, ScratchPrintf("%d", CountClanOfficers(*owner)));
    SetLabelText(roles_.soldiersValue, ScratchPrintf("%d", ClanTroopTotal(*owner)));
  } else {
    SetLabelText(roles_.clanName, IsValidRecord(owner) ? owner->GetName() : "");
    SetLabelText(roles_.baseName, base->GetName());
  }

  const CSeiryoku* player = GetPlayerSeiryoku();
  const bool hasPlayer = IsValidRecord(player);
  // Without a player clan the page uses the own-clan layout as well, since there is no relation to
  // show. The next test therefore checks hasPlayer again before it reads the player.
  ownClan_ = !hasPlayer || owner == player;
  if (hasPlayer && owner == player) {
    ShowRelationWidgets(false);
    // The trust icon was hidden by the call above and is brought back here to stand beside the
    // court trust, so the order matters.
    ShowWidget(Picture(gp::kTrustIcon), true);
    SetLabelText(roles_.courtCaption, "Court Trust");
    SetLabelText(roles_.courtValue, ScratchPrintf("%d", player->GetCourtFavour()));
  } else if (hasPlayer && IsValidRecord(owner)) {
    FillRelation(*owner, *player);
  } else {
    ShowRelationWidgets(false);
    SetLabelText(roles_.courtCaption, "");
    SetLabelText(roles_.courtValue, "");
    if (!clanForm)
      for (const std::int32_t label : {roles_.trustCaption, roles_.trustValue, roles_.courtCaption,
                                       roles_.courtValue, roles_.reasons, roles_.agreementText})
        SetLabelText(label, "");
  }

  const bool inCoalition = IsValidRecord(owner) && owner->GetRengou() != nullptr;
  ShowPicture(gp::kCoalitionIcon, inCoalition ? GetRengouMarkId(owner) : -1);

  // The grid is filled only for another clan; a null owner empties it, which clears the cells left
  // from an earlier subject.
  const std::int32_t cells = FillGrid(IsValidRecord(owner) && !ownClan_ ? owner : nullptr, player);
  // From here the order is fixed: the cell count gives the lines, the lines give the size, and the
  // size goes to the page, its frame part and the drawn frame, which must agree.
  gridLines_ = GridLinesFor(cells);
  ShowWidget(Picture(gp::kSeparator), gridLines_ != 0);
  PlaceGrid(ownClan_);
  const CSize size = GetLayoutSize();
  width = size.cx;
  height = size.cy;
  FramePart()->width = size.cx;
  FramePart()->height = size.cy;
  if (frame_widget* frame = FrameRecord().frame; frame != nullptr)
    frame->SetSize(CPoint(size.cx, size.cy));
  UpdateLabels();
}

// This needs two valid, different clans. It shows all relation widgets first, and the later steps
// hide those that do not apply.
void CInfoPageGaikouBase::FillRelation(const CSeiryoku& owner, const CSeiryoku& player) {
  ShowRelationWidgets(true);
  SetLabelText(roles_.trustCaption, "Trust");
  SetLabelText(roles_.trustValue, ScratchPrintf("%d", GetFriendship(&owner, &player)));
  FillAgreement(owner, player);

  std::string reasons[3];
  const std::int32_t stance = std::int32_t(GetAttitudeToPlayer(&owner, reasons));
  // On pages with noAttitudeText a stance of -1 gives a message in place of reasons. Otherwise the
  // stance is an offset from the first attitude icon, so stance 2 picks the icon two after it.
  if (roles_.noAttitudeText && stance == -1) {
    SetLabelText(roles_.reasons, GetMsg(gp::kNoAttitudeMessage));
    ShowPicture(roles_.attitudeIcon, gp::kFirstAttitudeIcon);
  } else {
    std::string joined;
    // Empty reasons are skipped and a line break goes only between two kept ones, so a first and a
    // third reason make two lines with no blank between.
    for (const std::string& reason : reasons) {
      if (reason.empty()) continue;
      if (!joined.empty()) joined += '\n';
      joined += reason;
    }
    std::string wrapped;
    WrapText(joined.c_str(), wrapped, roles_.reasonsWidth, gp::kReasonsTextSize);
    SetLabelText(roles_.reasons, wrapped.c_str());
    ShowPicture(roles_.attitudeIcon, gp::kFirstAttitudeIcon + stance);
  }

  // An order without officers does not count, so the icon shown by ShowRelationWidgets is hidden
  // again in that case.
  const CMeireiGaikouYosan* budget = FindBudgetOrder(&owner);
  ShowWidget(Picture(roles_.budgetIcon), budget != nullptr && budget->GetOfficerCount() > 0);
  // The same labels hold the court trust when the subject is the player's clan, so they are
  // cleared here.
  SetLabelText(roles_.courtCaption, "");
  SetLabelText(roles_.courtValue, "");
}

void CInfoPageGaikouBase::FillAgreement(const CSeiryoku& owner, const CSeiryoku& player) {
  const bool relief = owner.GetEngunMonths(&player) >= 1;
  ShowWidget(Picture(roles_.agreementCIcon), relief);
  // Without relief its icon is hidden, and the agreement icon and text move left to close the gap.
  // Both are placed from their fixed positions, not from where they stand, so repeated refreshes
  // do not add up.
  const std::int32_t shift = relief ? 0 : -roles_.agreementShift;
  if (picture_widget* icon = Picture(roles_.agreementIcon))
    icon->MoveTo(roles_.agreementIconAt.x + shift, roles_.agreementIconAt.y);
  if (framed_text_widget* text = Label(roles_.agreementText))
    text->MoveTo(roles_.agreementTextAt.x + shift, roles_.agreementTextAt.y);

  const std::int32_t alliance = player.GetDoumeiMonths(&owner);
  const std::int32_t truce = player.GetTeisenMonths(&owner);
  // The unlimited test comes before the cap, so an endless alliance is not shown as a capped
  // number. Only alliances ask for the cap, and only pages with capMonths apply it.
  const auto monthsText = [this](std::int32_t months, bool capped) {
    if (months > gp::kLimitedMonths) return "Unlimited";
    return gp::MonthsLeftText(capped && roles_.capMonths ? std::min(months, gp::kMonthsCap)
                                                         : months);
  };
  // Marriage and vassalage come before the alliance here, unlike in CollectTies: a clan both
  // married to the player's and allied for 5 months shows the marriage icon and no months.
  if (IsEngumi(&player, &owner)) {
    ShowPicture(roles_.agreementIcon, gp::kMarriageIcon);
    SetLabelText(roles_.agreementText, "");
  } else if (IsSuzerain(&player, &owner) || IsSuzerain(&owner, &player)) {
    ShowPicture(roles_.agreementIcon, gp::kVassalageIcon);
    SetLabelText(roles_.agreementText, "");
  } else if (alliance >= 1) {
    ShowPicture(roles_.agreementIcon, gp::kAllianceIcon);
    SetLabelText(roles_.agreementText, monthsText(alliance, true));
  } else if (truce >= 1) {
    ShowPicture(roles_.agreementIcon, gp::kTruceIcon);
    SetLabelText(roles_.agreementText, monthsText(truce, false));
  } else {
    ShowPicture(roles_.agreementIcon, -1);
    SetLabelText(roles_.agreementText, "");
  }
}

std::int32_t CInfoPageGaikouBase::FillGrid(const CSeiryoku* owner, const CSeiryoku* player) {
  // With no owner the list stays empty and every cell is hidden. An owner with five allies and a
  // suzerain ends up with one tie.
  std::vector<gp::Tie> ties;
  if (owner != nullptr) ties = gp::CollectTies(*owner, player);
  // A vassal shows only its suzerain.
  if (const auto suzerain =
          std::find_if(ties.begin(), ties.end(),
                       [](const gp::Tie& t) { return t.kind == gp::TieKind::kSuzerain; });
      suzerain != ties.end())
    ties = {*suzerain};
  // Only the suzerain case below shows this label again, so a text from an earlier subject cannot
  // stay visible.
  ShowWidget(Label(roles_.suzerainLabel), false);
  const std::int32_t total = std::int32_t(ties.size());
  // When the ties do not fit, the last cell is given up for the "Others" text. With a grid of 12,
  // 12 ties fill it, while 14 fill 11 cells and leave 3 others.
  const std::int32_t cells = total > gp::kGridCells ? gp::kGridCells - 1 : total;
  for (std::int32_t r = 0; r < gp::kGridCells; ++r) {
    const std::int32_t value = roles_.firstGridValue + r;
    picture_widget* crest = Picture(gp::kFirstGridCrest + r);
    picture_widget* icon = Picture(gp::kFirstGridIcon + r);
    if (r >= cells) {
      ShowWidget(Label(value), false);
      ShowWidget(crest, false);
      ShowWidget(icon, false);
      continue;
    }
    const gp::Tie& tie = ties[std::size_t(r)];
    ShowPicture(gp::kFirstGridCrest + r, GaikouClanCrest(tie.clan));
    ShowWidget(Label(value), true);
    switch (tie.kind) {
      case gp::TieKind::kMarriage:
        SetLabelText(value, " - ");
        ShowPicture(gp::kFirstGridIcon + r, gp::kGridMarriageIcon);
        break;
      // The suzerain is named in a message across the row instead of a number and icon. The list
      // was cut to this one tie, so it can only be in the first cell.
      case gp::TieKind::kSuzerain:
        ShowWidget(Label(value), false);
        ShowWidget(icon, false);
        SetLabelText(roles_.suzerainLabel, GetMsg(gp::kSuzerainMessage, tie.clan));
        ShowWidget(Label(roles_.suzerainLabel), true);
        break;
      case gp::TieKind::kVassal:
        SetLabelText(value, " - ");
        ShowPicture(gp::kFirstGridIcon + r, gp::kGridVassalIcon);
        break;
      // A count above kLimitedMonths has no real end, so a dash stands for it, as for ties that
      // have no months.
      case gp::TieKind::kAlliance:
      case gp::TieKind::kTruce:
        SetLabelText(value,
                     tie.value > gp::kLimitedMonths ? " - " : ScratchPrintf("%d", tie.value));
        ShowPicture(gp::kFirstGridIcon + r, tie.kind == gp::TieKind::kAlliance
                                                ? gp::kGridAllianceIcon
                                                : gp::kGridTruceIcon);
        break;
    }
  }
  const bool others = total > gp::kGridCells;
  // The subtraction must match the cell count above, so that shown and counted clans add up to the
  // total.
  SetLabelText(roles_.othersLabel,
               others ? ScratchPrintf("%d Others", total - (gp::kGridCells - 1)) : "");
  ShowWidget(Label(roles_.othersLabel), others);
  return cells;
}

// Each widget is placed from its layout rectangle less the offset, so switching between the own
// clan and another moves the grid up and back without drift.
void CInfoPageGaikouBase::PlaceGrid(bool lifted) {
  const InfoPageLayout& layout = GetLayout();
  const auto place = [](widget* w, const layout_rect& at, std::int32_t left, std::int32_t lift) {
    if (w != nullptr) w->MoveTo(at.x - left, at.y - lift);
  };
  const std::int32_t gridLift = lifted ? roles_.gridLift : 0;
  for (std::int32_t r = 0; r < gp::kGridCells; ++r) {
    const std::int32_t value = roles_.firstGridValue + r;
    place(Label(value), layout.labelRects[std::size_t(value)], 0, gridLift);
    place(Picture(gp::kFirstGridCrest + r),
          layout.pictureRects[std::size_t(gp::kFirstGridCrest + r)], 0, gridLift);
    place(Picture(gp::kFirstGridIcon + r), layout.pictureRects[std::size_t(gp::kFirstGridIcon + r)],
          0, gridLift);
  }
  place(Picture(gp::kSeparator), layout.pictureRects[gp::kSeparator], 0, gridLift);
  // This label and the suzerain's have offsets of their own, separate from the grid's.
  place(Label(roles_.othersLabel), layout.labelRects[std::size_t(roles_.othersLabel)],
        lifted ? roles_.othersLeft : 0, lifted ? roles_.othersLift : 0);
  place(Label(roles_.suzerainLabel), layout.labelRects[std::size_t(roles_.suzerainLabel)], 0,
        lifted ? roles_.suzerainLift : 0);
}

// The two pages differ only in the layout and roles tables they pass on.
CInfoPageGaikou::CInfoPageGaikou(widget* parent)
    : CInfoPageGaikouBase(parent, gaikou_page::kPage, gaikou_page::kRoles) {}

CInfoPageGaikouKyoten::CInfoPageGaikouKyoten(widget* parent)
    : CInfoPageGaikouBase(parent, gaikou_kyoten_page::kPage, gaikou_kyoten_page::kRoles) {}
