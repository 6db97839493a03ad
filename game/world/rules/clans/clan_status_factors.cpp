/*
 * Rewrites an officer's loyalty corrections one by one from his tie to the lord, his posts, his
 * whereabouts and the clan's suzerain. Both forms refresh what depends on his present standing,
 * and the new-member form also resets or recomputes what earlier service left behind. The years
 * since the succession are worked out once and feed two of the factors.
 */
#include "game/world/rules/clans/clan_status_factors.h"

#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/bushou_relations.h"
#include "game/world/officers/tokusei.h"
#include "game/world/rules/officers/loyalty_factors.h"
#include "game/world/rules/officers/tokusei_rules.h"
#include "game/world/world.h"
#include "game/world/world_record.h"

void SetClanStatusLoyaltyFactors(CBushou* officer, CSeiryoku* clan, bool newMember) {
  if (!IsValidRecord(officer) || !IsValidRecord(clan)) return;
  const CBushou* lord = clan->GetDaimyou();
  const bool isLord = officer->IsDaimyou();
  const bool kin = CBushou::IsKin(officer, lord);
  // The lord is not measured against himself, so his own Affinity and Kin factors keep the values
  // they had.
  if (!isLord) {
    SetChuuseiHosei(officer, ChuuseiHosei::Affinity, GetPersonalityAffinity(officer, lord));
    SetChuuseiHosei(officer, ChuuseiHosei::Kin,
                    kin ? GetParam(ParamId::CHUUSEI_H07_ICHIMON_HOSEI) : 0);
  }
  SetChuuseiHosei(officer, ChuuseiHosei::Yearly, 0);
  if (newMember) SetChuuseiHosei(officer, ChuuseiHosei::Service, 0);
  const std::int32_t years = YearsSinceSuccession(clan);
  UpdateChuuseiHosei6(officer, years, clan->GetSmallValue2());
  if (newMember) {
    SetChuuseiHosei(officer, ChuuseiHosei::Capture, 0);
    officer->SetCounter41(0);
    officer->SetCaptureDate(CGameDate{}.Set(0, 1, 1, 0));
    SetChuuseiHosei(officer, ChuuseiHosei::LeaderAffinity, 0);
    SetChuuseiHosei(officer, ChuuseiHosei::Treasure, 0);
  }
  // Kin who already belong to the clan keep their Bond value. It is cleared for everyone else, and
  // for kin who are just joining.
  if (!kin || newMember) SetChuuseiHosei(officer, ChuuseiHosei::Bond, 0);
  SetChuuseiHosei(officer, ChuuseiHosei::Retired,
                  officer->IsHeir() ? GetParam(ParamId::CHUUSEI_H07_INKYO_HOSEI) : 0);
  const CGundan* corps = officer->GetGundan();
  // The corps is looked at only for a corps commander, so an officer without a corps gets 0 here
  // and the null pointer is not touched.
  SetChuuseiHosei(officer, ChuuseiHosei::Commander,
                  officer->IsGundanchou() && corps->IsActive()
                      ? GetParam(ParamId::CHUUSEI_H07ZV_GUNDANCHOU_HOSEI)
                      : 0);
  // For an existing member Castellan is not written at all, so a caller who changes his post must
  // set it, as EnlistBushouAtKyoten does.
  if (newMember) {
    if (!officer->IsJoushu()) {
      SetChuuseiHosei(officer, ChuuseiHosei::Castellan, 0);
    } else if (!isLord) {
      SetChuuseiHosei(officer, ChuuseiHosei::Castellan,
                      GetParam(ParamId::CHUUSEI_H07_JOUSHU_HOSEI));
    }
    SetChuuseiHosei(officer, ChuuseiHosei::Fading, 0);
    SetChuuseiHosei(officer, ChuuseiHosei::Ability, 0);
    UpdateChuuseiHosei20(officer, clan);
    SetChuuseiHosei(officer, ChuuseiHosei::ClanEffect24, 0);
    UpdateChuuseiHosei21(officer, clan);
    SetChuuseiHosei(officer, ChuuseiHosei::Territory, 0);
    UpdateChuuseiHosei22(officer, clan);
  }
  const std::int32_t officerStance = officer->GetInnovationStance();
  UpdateChuuseiHosei23(officer, clan, GetStance(clan), officerStance);
  SetChuuseiHosei(officer, ChuuseiHosei::InnovationEffect, 0);
  UpdateChuuseiHosei24(officer, clan, officerStance);
  // An officer who is not at a base yields null here, and the castellan's trait is then not
  // considered.
  const CKyoten* here = AsKyoten(officer->GetLocationObject());
  const CBushou* castellan = here != nullptr ? here->GetJoushu() : nullptr;
  if (castellan != nullptr && castellan->HasTokusei(kCastleLordBonusTokusei) != 0) {
    CWorld* world = GetWorld();
    const CTokusei* trait = world != nullptr ? world->GetTokusei(kCastleLordBonusTokusei) : nullptr;
    SetChuuseiHosei(officer, ChuuseiHosei::CastellanTrait,
                    trait != nullptr ? trait->GetValue(0) : 0);
  }
  UpdateChuuseiHosei15(officer, years);
  if (!isLord) {
    // Under a valid suzerain the correction is recomputed. Without one only a penalty is lifted:
    // -5 becomes 0, while 3 stays 3.
    if (IsValidRecord(clan->GetSuzerain())) {
      SetChuuseiHosei(officer, ChuuseiHosei::Vassal, GetJuuzokuCorrection(officer));
    } else if (GetChuuseiHosei(officer, ChuuseiHosei::Vassal) < 0) {
      SetChuuseiHosei(officer, ChuuseiHosei::Vassal, 0);
    }
  }
  if (newMember) {
    UpdateChuuseiHosei8(officer);
    SetChuuseiHosei(officer, ChuuseiHosei::Entry, 0);
  }
  SetChuuseiHosei(officer, ChuuseiHosei::Reward, 0);
}
