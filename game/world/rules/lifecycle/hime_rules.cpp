// Maidens and their coming of age (see hime_rules.h).
#include "game/world/rules/lifecycle/hime_rules.h"

#include "game/save/system_config.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/records/kahou.h"
#include "game/world/rules/clans/clan_rules.h"
#include "game/world/rules/corps/meirei_membership.h"
#include "game/world/rules/lifecycle/death_rules.h"
#include "game/world/rules/officers/bushou_placement.h"
#include "game/world/rules/officers/bushou_release.h"
#include "game/world/rules/officers/bushou_status.h"
#include "game/world/rules/officers/bushou_transfer.h"
#include "game/world/sim_presentation.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"
#include "lib/owinsys/system/random.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kHimeTacticCount = 103;
constexpr std::int32_t kHimeTacticPeriod = 30;
constexpr std::int32_t kHimeSound = 15;
constexpr std::int32_t kHimePicture = 14105;
constexpr std::int32_t kHimeOfficerPicture = 14104;
constexpr std::int32_t kHimeOfficerMsg = 16461;    // (officer, lord, clan)
constexpr std::int32_t kHimeOfLordMsg = 16462;     // (maiden, lord)
constexpr std::int32_t kHimePrincessMsg = 16463;   // (parent lord, maiden)
constexpr std::int32_t kHimeStaysMsg = 16464;      // (parent lord, maiden, parent lord)
constexpr std::int32_t kHimeViaSpouseMsg = 16522;  // (maiden, spouse, lord)
constexpr std::int32_t kHimeViaParentMsg = 16523;  // (maiden, parent, lord)
constexpr std::int32_t kHimeDaughterMsg = 16524;   // (parent lord, maiden)

bool HimeWideOption() {
  return CSystemConfig::GetInstance().GetOptions().Get(CWorld::kOptionUnwedWide) != 0;
}

bool IsHimeRange(const CBushou* officer) {
  const std::int32_t range = GetBushouIdRange(officer);
  return range == 3 || range == 4;
}

bool IsValidHimeRelative(const CBushou* officer) {
  return officer != nullptr && officer->IsValid();
}

// Only the first valid relative counts, in the order spouse, mother, father. A maiden with a valid
// spouse in another clan is therefore judged by him, even when her father is the player's lord.
CBushou* HimeNearestRelative(const CBushou* officer) {
  for (CBushou* relative : {officer->spouse, officer->mother, officer->father}) {
    if (IsValidHimeRelative(relative)) return relative;
  }
  return nullptr;
}

bool IsHimePlayerSide(const CSeiryoku* clan) { return IsValidRecord(clan) && clan->IsPlayer(); }

// Accepts null, so callers can pass the result of a lord lookup unchecked; a true answer also
// proves that the officer has a valid clan.
bool IsHimePlayerSide(const CBushou* officer) {
  return officer != nullptr && IsHimePlayerSide(officer->GetSeiryoku());
}

CBushou* HimeLordOf(const CBushou* officer) {
  return officer != nullptr ? officer->GetDaimyou() : nullptr;
}

CMapObject* HimePlaceOf(const CBushou* officer) {
  return officer != nullptr ? officer->GetLocationObject() : nullptr;
}

// The lord of the player's clan himself.
bool IsHimePlayerLord(const CBushou* officer) {
  return officer != nullptr && officer->IsDaimyou() && IsHimePlayerSide(officer);
}

std::string HimeMsg(std::int32_t id, std::initializer_list<MsgArg> args) {
  return GetSimPresentation().GetMsg(id, args.begin(), static_cast<std::int32_t>(args.size()));
}

// The case of the maiden dialog: 3 a princess of the player's clan; 2 (wide option, range 3)
// in the player's clan or the daughter or wife of its lord; 1 (wide option, range 3, no
// corps) a relative in the player's clan; 0 nobody the player decides for.
std::int32_t HimeChoiceCase(const CBushou* officer) {
  // The officer must not be null. The cases are tested from 3 downwards, so a maiden who fits both
  // 2 and 1 gets 2. For example, with the wide option, a range 3 maiden without corps whose
  // nearest relative is the player's lord himself gives 2; if that relative merely serves the
  // lord, she gives 1.
  const std::int32_t range = GetBushouIdRange(officer);
  const CBushou* relative = HimeNearestRelative(officer);
  if (range == 4 && IsHimePlayerSide(officer)) return 3;
  if (!HimeWideOption() || range != 3) return 0;
  if (IsHimePlayerSide(officer) || IsHimePlayerLord(relative)) return 2;
  if (officer->GetGundan() == nullptr && IsHimePlayerSide(relative)) return 1;
  return 0;
}

// The player's answer in the maiden dialog, with the parent's word when the lord concerned
// is her parent: true when she becomes an officer.
bool AskHimeChoice(CBushou* officer, std::int32_t kind) {
  AnnounceHimeComingOfAge(officer, kind);
  ISimPresentation& ui = GetSimPresentation();
  const std::int32_t choice = ui.ShowHimeChoiceDialog(officer);
  // A maiden in a corps answers to her own lord, one without to the lord of her nearest relative.
  // The parent is looked up separately because the nearest relative may be her spouse.
  CBushou* lord = officer->GetGundan() != nullptr ? HimeLordOf(officer)
                                                  : HimeLordOf(HimeNearestRelative(officer));
  const CBushou* parent = IsValidHimeRelative(officer->mother) ? officer->mother : officer->father;
  if (IsHimePlayerLord(lord) && lord == parent) {
    // Choice 0 makes her an officer, and the parent's words then depend on whether she is a
    // princess (kind 3). Any other choice gets the line for staying.
    const std::string text =
        choice == 0
            ? HimeMsg(kind == 3 ? kHimePrincessMsg : kHimeDaughterMsg,
                      {MsgArg::Of(lord), MsgArg::Of(officer)})
            : HimeMsg(kHimeStaysMsg, {MsgArg::Of(lord), MsgArg::Of(officer), MsgArg::Of(lord)});
    ui.ShowBushouMessageAt(text.c_str(), lord, nullptr);
  }
  return choice == 0;
}

// Where a parent takes the maiden: a serving parent's place, else the place of the lord of
// the parent's clan; a parent without corps takes her along as a free person to where he
// stands, since he has no clan to take her into.
struct HimeDestination {
  CMapObject* place = nullptr;
  bool free = false;
};

HimeDestination HimeParentDestination(const CBushou* parent) {
  const bool free = parent->GetGundan() == nullptr;
  // A serving parent and one without corps both lead to their own place, differing only in the
  // free mark. What remains is a parent who has a corps but is not serving, such as a prisoner,
  // and there the lord's place is used.
  if (parent->IsGeneral() || free) return {HimePlaceOf(parent), free};
  const CBushou* lord = HimeLordOf(parent);
  return {IsValidHimeRelative(lord) ? HimePlaceOf(lord) : nullptr, false};
}

bool CanTakeHime(const CBushou* parent) {
  return parent != nullptr && (parent->IsGeneral() || parent->IsPrisoner() || parent->IsRonin());
}

HimeDestination FindHimeDestination(const CBushou* officer) {
  // Her own corps decides first, then her spouse, then her mother, then her father, and the first
  // that applies settles it. A mother who can take her is final even when her destination has no
  // place; the father is not tried then.
  if (officer->GetGundan() != nullptr) return {HimePlaceOf(HimeLordOf(officer)), false};
  if (const CBushou* spouse = officer->spouse) {
    if (spouse->IsGeneral()) return {HimePlaceOf(spouse), false};
    // A captive or underage spouse cannot receive her himself, but with a valid corps his lord
    // does so in his stead.
    if ((spouse->IsPrisoner() || spouse->IsUnderage()) && IsValidRecord(spouse->GetGundan())) {
      const CBushou* lord = HimeLordOf(spouse);
      return {IsValidHimeRelative(lord) ? HimePlaceOf(lord) : nullptr, false};
    }
    // For any other spouse she goes to where he stands as a free person, without joining a clan.
    return {HimePlaceOf(spouse), true};
  }
  if (CanTakeHime(officer->mother)) return HimeParentDestination(officer->mother);
  if (CanTakeHime(officer->father)) return HimeParentDestination(officer->father);
  // The empty destination means nobody can take her in; DecideHimeComingOfAge ends that case
  // through KillBushou.
  return {};
}

bool IsOnHimeList(const CSeiryoku* clan, const CBushou* officer) {
  const GameList<CBushou*>& list = clan->GetHime();
  return std::find(list.begin(), list.end(), officer) != list.end();
}

}  // namespace

void MakeHime(CBushou* officer, CSeiryoku* clan) {
  if (officer == nullptr) return;
  // An officer who already has a first senpou keeps it. Otherwise one is drawn with her index
  // among the keys, and if the number yields no record she stays without.
  if (officer->GetFirstSenpou() == nullptr) {
    const std::int32_t tactic =
        RandomKeyed(kHimeTacticCount, kHimeTacticPeriod, officer->GetIndex(), 0, 0, 0);
    if (CSenpou* senpou = GetSenpou(tactic)) officer->SetSenpou(senpou);
  }
  // With a clan given, the id range is not checked, and the clan itself is the destination of the
  // status change.
  if (clan != nullptr) {
    CEntityRef dest;
    dest.SetSeiryoku(clan);
    SetBushouStatus(officer, BushouStatus::Hime, &dest);
    PlaceBushouAt(officer, nullptr);
    return;
  }
  // Without a clan, an officer outside id ranges 3 and 4 does not become a maiden but a ronin, at
  // the place where he stands if he has one.
  if (!IsHimeRange(officer)) {
    CEntityRef here;
    if (CMapObject* place = officer->GetLocationObject()) here.SetMapObject(place);
    SetBushouStatus(officer, BushouStatus::Ronin, here.IsEmpty() ? nullptr : &here);
    return;
  }
  if (officer->IsGone()) {
    // No status change runs in this branch, so the treasure is brought into play by hand, and only
    // while it is unowned.
    if (CKahou* treasure = officer->GetKahou(); treasure != nullptr && treasure->IsUnowned())
      treasure->SetState(CKahou::kStateOwned);
    officer->SetCaptureDate(CGameDate{}.Set(0, 1, 1, 0));
  } else {
    // The status change takes her out of what her old status kept her in (children list,
    // resident lists, prisoner intake, order, maiden list when unmarried) and brings her
    // treasure into play; she is attached nowhere.
    SetBushouStatus(officer, BushouStatus::Hime, nullptr);
  }
  PlaceBushouAt(officer, nullptr);
}

// False is returned for null, when she becomes masterless and when she is handed to KillBushou.
// True covers the remaining outcomes, including those where she stays a maiden, so it does not
// prove that she became an officer.
bool DecideHimeComingOfAge(CBushou* officer, bool ask) {
  if (officer == nullptr) return false;
  const std::int32_t kind = HimeChoiceCase(officer);
  // The dialog can lead on even without the wide option, as for a princess of the player's clan.
  // When nobody is asked, the wide option alone decides: off, she is left unchanged; on, she goes
  // straight to her destination.
  if (ask && kind != 0) {
    if (!AskHimeChoice(officer, kind)) return true;
  } else if (!HimeWideOption()) {
    return true;
  }
  const HimeDestination to = FindHimeDestination(officer);
  // Everything below works with this place and finally dereferences it to read its clan, so a
  // destination without an active place has to end here.
  if (!IsActiveMapObject(to.place)) {
    KillBushouRequest request;
    request.officer = officer;
    KillBushou(request);
    return false;
  }
  CEntityRef dest;
  dest.SetMapObject(to.place);
  if (to.free) {
    // Her location is copied before she turns masterless, because the refresh needs the place she
    // left and not the one she is taken to.
    const CEntityRef oldPlace = officer->GetLocation();
    MakeBushouMasterless(officer, AsKyoten(to.place));
    RefreshPlaceAfterLeave(oldPlace);
    return false;
  }
  SetBushouStatus(officer, BushouStatus::General, &dest);
  EnlistBushouAtKyoten(officer, AsKyoten(to.place));
  // Her arrival may add kin to the lord's list: under the wide option she can be entered herself,
  // now being an officer of his clan, if she is unmarried and shares his lineage.
  if (CSeiryoku* owner = to.place->GetSeiryoku(); IsValidRecord(owner))
    CollectLordHime(owner->GetDaimyou());
  return true;
}

void AnnounceHimeComingOfAge(CBushou* officer, std::int32_t kind) {
  if (officer == nullptr) return;
  ISimPresentation& ui = GetSimPresentation();
  ui.PlaySe(kHimeSound, 0, 3);
  std::string text;
  // A maiden gets a text built around the lord concerned; one who is already an officer gets the
  // text naming her lord and clan.
  if (officer->IsHime()) {
    CBushou* relative = HimeNearestRelative(officer);
    CBushou* parent = IsValidHimeRelative(officer->mother) ? officer->mother : officer->father;
    CBushou* lord = nullptr;
    if (kind == 1) {
      lord = HimeLordOf(relative);
    } else if (officer->GetGundan() != nullptr) {
      lord = HimeLordOf(officer);
    } else if (IsValidHimeRelative(officer->spouse)) {
      // Here the spouse himself stands for the lord. This agrees with case 2 for a maiden without
      // corps, where a valid spouse is her nearest relative and must be the player's lord.
      lord = officer->spouse;
    } else {
      lord = HimeLordOf(officer->mother);
      if (lord == nullptr) lord = HimeLordOf(officer->father);
    }
    if (!IsHimePlayerSide(lord)) return;
    if (kind != 1) {
      text = HimeMsg(kHimeOfLordMsg, {MsgArg::Of(officer), MsgArg::Of(lord)});
    } else if (IsValidHimeRelative(officer->spouse)) {
      text = HimeMsg(kHimeViaSpouseMsg,
                     {MsgArg::Of(officer), MsgArg::Of(officer->spouse), MsgArg::Of(lord)});
    } else {
      text =
          HimeMsg(kHimeViaParentMsg, {MsgArg::Of(officer), MsgArg::Of(parent), MsgArg::Of(lord)});
    }
  } else {
    CBushou* lord = HimeLordOf(officer);
    // This test also rejects a null lord and one without a valid clan, so the clan can be read
    // from him just below.
    if (!IsHimePlayerSide(lord)) return;
    text = HimeMsg(kHimeOfficerMsg,
                   {MsgArg::Of(officer), MsgArg::Of(lord), MsgArg::Of(lord->GetSeiryoku())});
  }
  ui.ShowBushouEventMessage(text.c_str(), officer,
                            officer->IsHime() ? kHimePicture : kHimeOfficerPicture);
}

// Adds the unmarried kin of the lord to his clan's maiden list. Repeated calls are harmless, since
// those already listed are skipped.
void CollectLordHime(CBushou* lord) {
  CSeiryoku* clan = lord != nullptr ? lord->GetSeiryoku() : nullptr;
  const CWorld* world = GetWorld();
  if (!IsValidRecord(clan) || world == nullptr) return;
  const bool wide = HimeWideOption();
  // The world's officer list is copied, so that attaching or moving someone cannot disturb the
  // walk.
  const std::vector<CBushou*> officers(world->GetBushouList().begin(),
                                       world->GetBushouList().end());
  for (CBushou* officer : officers) {
    const bool maiden = officer->IsHime();
    if (!maiden && !(wide && officer->IsGeneral())) continue;
    if (officer->IsDaimyou() || officer->HasSpouse()) continue;
    // The condition differs by status: a maiden must have no corps, while an officer, considered
    // only under the wide option, must already serve this clan. A maiden in another clan's corps
    // is therefore not drawn away.
    const bool unattached =
        maiden ? officer->GetGundan() == nullptr : officer->GetSeiryoku() == clan;
    if (!unattached || !CBushou::IsSameLineage(officer, lord) || IsOnHimeList(clan, officer))
      continue;
    CEntityRef dest;
    dest.SetSeiryoku(clan);
    AttachBushouToDestination(officer, &dest, officer->GetLocation());
    // A maiden had no corps until now, so she joins the clan's corps 0, and later calls no longer
    // see her as unattached. An officer keeps the corps he serves in.
    if (maiden) MoveBushouToGundan(officer, clan->GetGundan(0));
  }
}
