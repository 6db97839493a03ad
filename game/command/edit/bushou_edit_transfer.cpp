/*
 * Carries a live officer into an edit record, writes an edited record back and tells whether the
 * two differ. ApplyEditDataToBushou works in a fixed order: it makes all its refusals before the
 * first write, then settles status and place, then values, then traits, and last the loyalty
 * corrections that depend on them. Filling, applying and comparing share the helpers for base,
 * required loyalty and ordinary traits, so a field handled in one of them usually has to be kept
 * in step in the others.
 */
#include "game/command/edit/bushou_edit_transfer.h"

#include "game/resource/dlc_lookup.h"
#include "game/save/edit_bushou_data.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/bushou_relations.h"
#include "game/world/officers/kao_picture.h"
#include "game/world/officers/tokusei.h"
#include "game/world/records/kahou.h"
#include "game/world/rules/corps/meirei_membership.h"
#include "game/world/rules/officers/bushou_release.h"
#include "game/world/rules/officers/bushou_status.h"
#include "game/world/rules/officers/bushou_transfer.h"
#include "game/world/rules/officers/kahou_rules.h"
#include "game/world/rules/officers/loyalty_factors.h"
#include "game/world/rules/officers/tokusei_rules.h"
#include "game/world/world.h"
#include "game/world/world_contract.h"
#include "game/world/world_record.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr std::int32_t kEditGenericKao = 8000;
// Bit fields of the officer's flag word that the edit record carries.
constexpr int kEditReqLoyaltyShift = 32;
// Four bits from bit 32 up, so the field has room for 16 different values.
constexpr int kEditReqLoyaltyWidth = 4;

std::int32_t EditReqLoyalty(const CBushou& officer) {
  return officer.GetFlagField(kEditReqLoyaltyShift, kEditReqLoyaltyWidth);
}

// Decides which traits the edit may touch. Filling, replacing and comparing all use this test, so
// a trait of another category is neither copied into the record nor removed from the officer by
// the edit.
bool IsOrdinaryEditTrait(const CTokusei* trait) {
  return trait != nullptr && trait->GetCategory() >= 0 &&
         trait->GetCategory() <= CTokusei::kLastOrdinaryCategory;
}

// An id outside the table, such as -1 in a trait slot, gives null, which the ordinary-trait test
// then rejects; callers can pass slots through unchecked.
const CTokusei* EditTrait(std::int32_t id) {
  const CWorld* world = GetWorld();
  return world != nullptr && id >= 0 && id < kTokuseiCount ? world->GetTokusei(id) : nullptr;
}

CKyoten* EditLocationKyoten(const CBushou& officer) {
  return AsKyoten(officer.GetLocationObject());
}

// Gives -1 when he stands somewhere other than a base. Filling and comparing both use it, so an
// officer away from any base does not look changed for that reason.
std::int32_t EditLocationId(const CBushou& officer) {
  const CKyoten* base = EditLocationKyoten(officer);
  return base != nullptr ? base->GetIndex() : -1;
}

// Statuses the in-game edit moves an officer between.
bool IsEditableStatus(BushouStatus status) {
  return status == BushouStatus::Ronin || status == BushouStatus::General;
}

// The serving officer becomes a ronin at his base, then stands at the destination.
void DismissEditedBushou(CBushou& officer, CKyoten* from, CKyoten* to) {
  // The clan is fetched while he still serves, because the treasure below has to go back to it
  // before he is made masterless.
  CSeiryoku* clan = officer.GetSeiryoku();
  // His running order belongs to the base he served at; he leaves it wherever it is kept.
  LeaveMeirei(&officer);
  // The treasure goes to the clan or, without a valid clan, is merely detached; in both cases his
  // own reference is cleared afterwards, so he does not take it along as a ronin.
  if (CKahou* treasure = officer.GetKahou()) {
    if (IsValidRecord(clan)) {
      GiveKahou(clan, treasure);
    } else {
      DetachKahou(treasure);
    }
    officer.ClearKahou();
  }
  // Taken before his status changes, since the refresh after it needs the place he served at.
  const CEntityRef oldPlace(officer.location);
  MakeBushouMasterless(&officer, from);
  RefreshPlaceAfterLeave(oldPlace);
  // He is already a ronin at his old base here, so a second placement is needed only for a
  // different destination.
  if (to != nullptr && to != from) {
    CEntityRef dest;
    dest.SetKyoten(to);
    SetBushouStatus(&officer, BushouStatus::Ronin, &dest);
  }
}

// The opinions a changed tenet, ideals or trait set moves in his clan.
void UpdateEditedOpinions(CBushou& officer) {
  CSeiryoku* clan = officer.GetSeiryoku();
  if (!IsValidRecord(clan)) return;
  CBushou* lord = clan->GetDaimyou();
  // Every serving officer of the clan, wherever he stands (bases, units, orders).
  std::vector<CBushou*> members;
  // Scans the whole officer table and keeps those serving this very clan record. The edited
  // officer is among them if he is serving, which the loops below rely on or exclude explicitly.
  if (const CWorld* world = GetWorld()) {
    for (std::int32_t id = 0; id < kBushouCount; ++id) {
      CBushou* member = world->GetBushou(id);
      if (member != nullptr && member->IsGeneral() && member->GetSeiryoku() == clan)
        members.push_back(member);
    }
  }
  // A changed lord alters what every other member thinks of him, so all of their affinities are
  // computed again and his own is skipped. For anybody else only his own affinity towards the lord
  // moves.
  if (officer.IsDaimyou()) {
    for (CBushou* member : members) {
      if (member != &officer)
        SetChuuseiHosei(member, ChuuseiHosei::Affinity, GetPersonalityAffinity(member, &officer));
    }
  } else {
    // Byte 0 is each officer's affinity with the clan lord, so a castle lord's change
    // moves only his own, as for any retainer.
    SetChuuseiHosei(&officer, ChuuseiHosei::Affinity, GetPersonalityAffinity(&officer, lord));
  }
  // Read once, after the new values are in place, and applied to every member, whoever was edited;
  // correction 24 below is the edited officer's own and is left out for a lord.
  const std::int32_t stance = GetStance(clan);
  for (CBushou* member : members)
    UpdateChuuseiHosei23(member, clan, stance, member->GetInnovationStance());
  if (!officer.IsDaimyou()) UpdateChuuseiHosei24(&officer, clan, officer.GetInnovationStance());
}

// Replaces the officer's ordinary traits with the record's.
void ApplyEditedTraits(const CEditBushouData& record, CBushou& officer) {
  // Clears first and learns afterwards, so that the ordinary traits end up as the record's choice
  // and not as a mix of old and new. A trait present on both sides is forgotten and learned again.
  for (std::int32_t id = 0; id < kTokuseiCount; ++id) {
    const CTokusei* trait = EditTrait(id);
    if (IsOrdinaryEditTrait(trait) && officer.HasTokusei(id) != 0)
      ForgetTokusei(&officer, trait, false);
  }
  LearnTokuseiOptions quiet;
  quiet.noRecord = true;
  for (std::int32_t id : record.tokusei) {
    const CTokusei* trait = EditTrait(id);
    if (IsOrdinaryEditTrait(trait)) LearnTokusei(&officer, trait, nullptr, quiet);
  }
}

}  // namespace

void FillEditDataFromBushou(CEditBushouData& record, const CBushou& officer) {
  record.SetFamilyName(officer.GetFamilyNameText());
  record.SetGivenName(officer.GetGivenNameText());
  record.male = officer.IsFemale() ? 0 : 1;
  record.kaoId = officer.kaoId;
  record.birthYear = officer.birthYear;
  record.deathYear = officer.deathYear;
  record.attributeA = officer.GetAffinityA();
  record.attributeB = officer.GetAffinityB();
  record.tousotsu = officer.tousotsu;
  record.buyuu = officer.buyuu;
  record.chiryaku = officer.chiryaku;
  record.seiji = officer.seiji;
  // A missing father is stored as -1.
  record.father = officer.GetFather() != nullptr ? officer.GetFather()->GetIndex() : -1;
  record.attributeD = officer.GetIndex();
  record.currentLocation = EditLocationId(officer);
  record.currentStatus = static_cast<std::int32_t>(officer.status);
  record.SetBiography(officer.GetBiography());
  record.sourceId = officer.GetIndex();
  record.editId = officer.GetIndex();
  record.enabled = 1;
  record.voiceType = officer.GetVoiceType();
  record.attributeC = officer.lineage;
  record.tenet = officer.giri;
  record.reqLoyalty = EditReqLoyalty(officer);
  record.ideals = officer.GetPersonality();
  record.tier = officer.GetTier();
  record.debutYear = officer.debutYear;
  record.growthType = officer.tokuseiProfile;
  record.senpou = officer.GetFirstSenpou();
  // Both the first and the last year count: 1534 to 1582 is a lifespan of 49.
  record.SetLifespan(officer.deathYear - officer.birthYear + 1);
  // Stops at the end of the trait table or when the slots are full, whichever comes first. Slots
  // after the last trait found are not cleared, so a record that is used again still lists its
  // earlier ids there.
  std::size_t slot = 0;
  for (std::int32_t id = 0; id < kTokuseiCount && slot < record.tokusei.size(); ++id) {
    if (IsOrdinaryEditTrait(EditTrait(id)) && officer.HasTokusei(id) != 0)
      record.tokusei[slot++] = id;
  }
}

bool ApplyEditDataToBushou(const CEditBushouData& record, CBushou& officer) {
  CWorld* world = GetWorld();
  if (world == nullptr) return false;
  const auto wanted = static_cast<BushouStatus>(record.currentStatus);
  const BushouStatus current = officer.status;
  // An unchanged status passes whatever it is. If it is neither ronin nor serving, no branch of
  // the status step applies: the record's base is ignored and only the values, traits and checks
  // after it are handled.
  if (wanted != current && (!IsEditableStatus(wanted) || !IsEditableStatus(current))) return false;
  CKyoten* from = EditLocationKyoten(officer);
  CKyoten* to = world->GetKyoten(record.currentLocation);
  // A base that cannot be found or is not valid means he stays where he is; the result is still
  // null if he is not at a base himself.
  if (to == nullptr || !IsValidRecord(to)) to = from;
  const bool serving = wanted == BushouStatus::General;
  // Applies to an officer who already serves as well as to a new retainer. It is the last refusal
  // before anything is written, and it lets the serving branch below use the base and its corps
  // without further tests.
  if (serving && (to == nullptr || to->GetGundan() == nullptr)) return false;
  // Remembered before the move, which may put him into another clan; the opinion step at the end
  // compares against it.
  const CSeiryoku* oldClan = officer.GetSeiryoku();

  // ---- status and place
  if (current == BushouStatus::Ronin && wanted == BushouStatus::Ronin) {
    // A ronin who keeps his place needs no new placement, so his status is set again only for
    // another base.
    if (to != nullptr && to != from) {
      CEntityRef dest;
      dest.SetKyoten(to);
      SetBushouStatus(&officer, BushouStatus::Ronin, &dest);
    }
  } else if (current == BushouStatus::General && wanted == BushouStatus::Ronin) {
    DismissEditedBushou(officer, from, to);
  } else if (serving &&
             (current != wanted || to != from || officer.GetGundan() != to->GetGundan())) {
    // Reached for a new retainer, for another base, or when the base belongs to a different corps
    // from his; in the last case he changes corps without changing place.
    CEntityRef dest;
    dest.SetKyoten(to);
    MoveBushou(&officer, to->GetGundan(), &dest, false);
    RefreshPlaceAfterLeave(dest);
  }

  // ---- values
  officer.SetKaoId(static_cast<std::int16_t>(record.kaoId));
  officer.SetDeathYear(static_cast<std::int16_t>(record.deathYear));
  officer.SetAffinityB(record.attributeB);
  // Each ability is cut to one signed byte, so a record value has to lie within -128 to 127 to
  // arrive unchanged.
  officer.tousotsu = static_cast<std::int8_t>(record.tousotsu);
  officer.buyuu = static_cast<std::int8_t>(record.buyuu);
  officer.chiryaku = static_cast<std::int8_t>(record.chiryaku);
  officer.seiji = static_cast<std::int8_t>(record.seiji);
  officer.SetVoiceType(record.voiceType);
  officer.SetFlagField(kEditReqLoyaltyShift, kEditReqLoyaltyWidth, record.reqLoyalty);
  if (officer.GetFirstSenpou() != record.senpou) officer.SetSenpou(record.senpou);
  // The comparison has to come before the setter, since afterwards both sides would be equal and
  // the opinion step would be skipped. The same holds for the ideals below.
  const bool tenetChanged = officer.giri != record.tenet;
  if (tenetChanged) officer.SetGiri(record.tenet);
  const bool idealsChanged = officer.GetPersonality() != record.ideals;
  if (idealsChanged) officer.SetPersonality(record.ideals);
  officer.SetTier(record.tier);
  if (officer.tokuseiProfile != record.growthType)
    officer.tokuseiProfile = static_cast<std::uint8_t>(record.growthType);

  // ---- traits
  const bool traitsChanged = record.tokuseiChosen;
  // Without the player's choice the record's trait list is not applied and his traits stay as they
  // are up to the check that follows.
  if (traitsChanged) ApplyEditedTraits(record, officer);
  // Runs whether or not traits were replaced, and only after the abilities, growth type and traits
  // have their new values.
  GrowTokuseiRequest check;
  check.officer = &officer;
  check.report = true;
  GrowTokusei(check);

  // ---- opinions within his clan
  const CSeiryoku* newClan = officer.GetSeiryoku();
  // Only for an officer serving the same clan before and after the edit, and only if something
  // that feeds the corrections changed; new abilities or a new face alone do not lead here.
  if (officer.IsGeneral() && newClan == oldClan && (tenetChanged || idealsChanged || traitsChanged))
    UpdateEditedOpinions(officer);
  return true;
}

std::int32_t IsEditDataChanged(const CEditBushouData& a, const CEditBushouData& b) {
  // Compares at most n bytes and stops at the end of the text, so leftover bytes behind a shorter
  // name do not count as a change.
  const auto differ = [](const char* x, const char* y, std::size_t n) {
    return std::strncmp(x, y, n) != 0;
  };
  // The trait slots are compared in order, so the same two traits in swapped slots count as a
  // change here. A difference in birthYear, attributeA or attributeC alone does not.
  const bool changed =
      a.male != b.male || a.father != b.father || a.relative != b.relative || a.kaoId != b.kaoId ||
      a.deathYear != b.deathYear || a.attributeB != b.attributeB || a.tousotsu != b.tousotsu ||
      a.buyuu != b.buyuu || a.chiryaku != b.chiryaku || a.seiji != b.seiji ||
      a.currentStatus != b.currentStatus || a.currentLocation != b.currentLocation ||
      a.voiceType != b.voiceType || a.tenet != b.tenet || a.ideals != b.ideals ||
      a.tier != b.tier || a.reqLoyalty != b.reqLoyalty || a.growthType != b.growthType ||
      a.senpou != b.senpou || differ(a.familyName, b.familyName, 14) ||
      differ(a.familyReading, b.familyReading, 14) || differ(a.givenName, b.givenName, 18) ||
      differ(a.givenReading, b.givenReading, 14) || differ(a.biography, b.biography, 205) ||
      a.scenarioStatus != b.scenarioStatus || a.scenarioLocation != b.scenarioLocation ||
      a.tokusei != b.tokusei;
  return changed ? 1 : 0;
}

std::int32_t IsEditDataChangedFromBushou(const CEditBushouData& record, const CBushou& officer) {
  // Covers the values that applying the record writes; names, sex and father are left out because
  // applying never touches them. A negative required loyalty counts as a change by itself.
  const bool changed =
      record.kaoId != officer.kaoId || record.deathYear != officer.deathYear ||
      record.attributeB != officer.GetAffinityB() || record.tousotsu != officer.tousotsu ||
      record.buyuu != officer.buyuu || record.chiryaku != officer.chiryaku ||
      record.seiji != officer.seiji ||
      record.currentStatus != static_cast<std::int32_t>(officer.status) ||
      record.currentLocation != EditLocationId(officer) ||
      record.voiceType != officer.GetVoiceType() || record.tenet != officer.giri ||
      record.ideals != officer.GetPersonality() || record.tier != officer.GetTier() ||
      record.reqLoyalty < 0 || record.reqLoyalty != EditReqLoyalty(officer) ||
      record.growthType != officer.tokuseiProfile || record.senpou != officer.GetFirstSenpou();
  if (changed) return 1;
  for (std::int32_t id = 0; id < kTokuseiCount; ++id) {
    if (!IsOrdinaryEditTrait(EditTrait(id))) continue;
    // Tests both directions, a listed trait he lacks and an unlisted one he has. Only membership
    // matters, so the slot order has no effect, unlike in the comparison of two records.
    const bool listed =
        std::find(record.tokusei.begin(), record.tokusei.end(), id) != record.tokusei.end();
    if (listed != (officer.HasTokusei(id) != 0)) return 1;
  }
  return 0;
}

void ValidateEditDataKao(CEditBushouData* record) {
  if (record == nullptr) return;
  const std::int32_t face = record->kaoId;
  bool drop = false;
  // Both ends of each range are included. A face between them, such as 7360, skips the picture
  // test and is checked only by the locked-face test at the end.
  if ((face >= 7100 && face <= 7349) || (face >= 7400 && face <= 7499)) {
    drop = GetDlcKaoBushou(face) == -1;
  } else if (face >= 10000 && face <= 12999) {
    IWorldContract* contract = GetWorldContract();
    // Without a world contract nothing can confirm that the portrait is in use, so it is dropped.
    drop = contract == nullptr || !contract->IsCustomKaoInUse(face);
  }
  if (drop || IsLockedBonusKao(face)) record->kaoId = kEditGenericKao;
}

bool CanChangeKao(const CBushou* officer) {
  if (!IsValidRecord(officer)) return false;
  const std::int32_t face = officer->kaoId;
  // Both sets include their ends. Faces between them, such as 7800, can still be changed.
  return !(face >= 7500 && face <= 7770) && !(face >= 7810 && face <= 7831);
}
