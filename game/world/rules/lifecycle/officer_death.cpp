/*
 * Carries an officer out of the game: KillBushou settles his lordship and command, then his
 * marriage and treasures, then his traits, and only then takes him off the map and out of his
 * corps. That order matters, because the earlier steps read the clan, corps and place that the
 * removal clears. A player's lord without kin first loses his clan to the computer, which can end
 * the game. Officers of certain id ranges also have their record wiped, after every link to them
 * is cut, so that it can be used again.
 */
#include "game/world/rules/lifecycle/officer_death.h"

#include "game/army/butai.h"
#include "game/save/system_config.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_formation.h"
#include "game/world/entity_ref.h"
#include "game/world/officers/bushou.h"
#include "game/world/records/kahou.h"
#include "game/world/records/koudou_log.h"
#include "game/world/rules/clans/clan_ties.h"
#include "game/world/rules/corps/gundan_merge.h"
#include "game/world/rules/corps/meirei_membership.h"
#include "game/world/rules/officers/bushou_placement.h"
#include "game/world/rules/officers/bushou_status.h"
#include "game/world/rules/officers/bushou_transfer.h"
#include "game/world/rules/officers/kahou_rules.h"
#include "game/world/rules/world_small_rules.h"
#include "game/world/sim_presentation.h"
#include "game/world/stratagems/keiryaku.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/turn/march_trails.h"
#include "game/world/turn/player_view.h"
#include "game/world/world.h"

namespace {

constexpr std::int32_t kDeathCauseShift = 51;
constexpr std::int32_t kDeathCauseWidth = 2;
constexpr std::int32_t kDeathNoHeirLastMsg = 17370;   // the player's last lord died
constexpr std::int32_t kDeathNoHeirOtherMsg = 17371;  // (clan): passed to the computer
constexpr std::int32_t kDeathEventPicture = 14097;
constexpr std::int32_t kDeathSound = 48;
constexpr std::int32_t kDeathSeChannels = 60;
constexpr std::int32_t kDeathSeFadeMs = 500;
// A pactIndex of 255 means that no stratagem is recorded on the officer.
constexpr std::int32_t kNoStratagemRecord = 255;
// The id ranges of generated officers, whose records are wiped for reuse.
constexpr std::int32_t kDeathWipedRanges[] = {4, 6, 7, 11};
constexpr std::int32_t kDeathMaidenRangeA = 3;
constexpr std::int32_t kDeathMaidenRangeB = 4;
// Indices of the loyalty factors that ClearSpouse resets on the surviving spouse.
constexpr std::int32_t kDeathKinFactor = 3;
constexpr std::int32_t kDeathMarriageFactor = 13;

bool DeathIsWipedRange(std::int32_t range) {
  for (const std::int32_t r : kDeathWipedRanges) {
    if (r == range) return true;
  }
  return false;
}

// KillBushou asks this after taking the dead lord's clan from the player, so 0 means that nobody
// plays any more.
std::int32_t CountPlayerClans() {
  std::int32_t n = 0;
  if (const CWorld* world = GetWorld()) {
    for (const CSeiryoku* clan : world->GetSeiryokuList()) n += clan->IsPlayer() ? 1 : 0;
  }
  return n;
}

// The presentation of a player clan that lost its lord without heir.
void DeathShowNoHeir(std::int32_t msgId, CBushou* officer, const CSeiryoku* clan) {
  ISimPresentation& ui = GetSimPresentation();
  // All channels, 0 to 59, are faded out before the death sound starts.
  for (std::int32_t ch = 0; ch < kDeathSeChannels; ++ch) ui.StopSeChannel(ch, kDeathSeFadeMs);
  ui.PlaySe(kDeathSound, 0, 3);
  const MsgArg args[] = {MsgArg::Of(clan)};
  ui.ShowBushouEventMessage(ui.GetMsg(msgId, args, 1), officer, kDeathEventPicture);
}

// He leaves the place he stood at and the live lists and is marked gone.
void DeathLeavePlace(CBushou* officer) {
  // A copy is kept because the status change may alter the officer's location, while the place he
  // left is refreshed last, when he no longer counts there.
  CEntityRef oldPlace(officer->location);
  if (officer->IsPrisoner()) oldPlace.Release();
  if (CWorld* world = GetWorld()) world->RemoveBushou(officer);
  SetBushouStatus(officer, BushouStatus::Gone, nullptr);
  RefreshPlaceAfterLeave(oldPlace);
}

// The lordship and the corps command of a dying officer. Returns the successor.
CBushou* DeathSettlePosts(CDeathRules& rules, const KillBushouRequest& request, CSeiryoku* clan) {
  CBushou* officer = request.officer;
  CBushou* successor = nullptr;
  // Read before the succession, which gives the lordship to the heir. Asked afterwards, the former
  // lord would look like an ordinary commander and his corps would be handled a second time.
  const bool lord = officer->IsDaimyou();
  if (lord && !request.keepLordship && !request.keepLordship2)
    successor = rules.ChooseSuccessor(officer, request.successorHint);
  CGundan* corps = officer->GetGundan();
  // A lord's corps is left out here, since InstallSuccessor reselects its commander itself.
  if (corps != nullptr && corps->GetCommander() == officer && !lord) {
    const std::vector<const CBushou*> exclusion = {officer};
    ReselectCommander(corps, &exclusion);
    CGundan* main = clan != nullptr ? clan->GetGundan(0) : nullptr;
    // If he is still the commander, nobody could take over, and the corps is merged into the
    // clan's corps 0. Corps 0 itself, or a corps without a clan, stays as it is.
    if (corps->GetCommander() == officer && main != nullptr && main != corps)
      MergeGundanInto(corps, main);
  }
  return successor;
}

// Steps 9 to 16: posts, lists, status and record.
void DeathRemove(CBushou* officer) {
  // The base must not go on naming him in this post after he is gone.
  if (CKyoten* base = officer->GetLocationKyoten();
      base != nullptr && base->GetKaihatsuBushou() == officer)
    base->SetKaihatsuBushou(nullptr);
  const std::int32_t range = GetBushouIdRange(officer);
  // A captive maiden is taken off her clan's list here, before the steps below change her status
  // and corps.
  if (officer->IsPrisoner() && (range == kDeathMaidenRangeA || range == kDeathMaidenRangeB)) {
    if (CSeiryoku* clan = officer->GetSeiryoku()) clan->RemoveHime(officer);
  }
  DeathLeavePlace(officer);
  if (officer->pactIndex != kNoStratagemRecord) ClearKeiryakuSlot(officer);
  SetBushouGundan(officer, nullptr);
  officer->location.Clear();
  // Resets the capture date to a fixed value, so no trace of an earlier captivity stays on the
  // record.
  officer->SetCaptureDate(CGameDate{}.Set(0, 1, 1, 0));
  officer->SetHolderSeiryoku(nullptr);
  // Wiped only after he has left place, corps and stratagem, since those steps still work on the
  // filled record.
  if (DeathIsWipedRange(range)) {
    ClearBushouRecord(officer);
    officer->SetFamilyName("");
    officer->SetGivenName("");
  }
  RefreshBushou(officer);
}

}  // namespace

CDeathRules& GetLiveDeathRules() {
  // Created on the first call and shared from then on. Sharing matters because the object
  // remembers which clans are falling, and a nested call must find that list.
  static CDeathRules rules;
  return rules;
}

void CDeathRules::KillBushou(const KillBushouRequest& request) {
  CBushou* officer = request.officer;
  if (officer == nullptr || !officer->IsValid()) return;
  // Taken from his corps and held for the whole death; it is null for an officer without one.
  CSeiryoku* clan = officer->GetGundan() != nullptr ? officer->GetGundan()->GetSeiryoku() : nullptr;

  // In an active army unit he leaves at once, without report; his lordship and command are
  // still handed on, so that neither the clan nor the corps is left without a head.
  if (CButai* unit = officer->location.GetUsableUnit(); unit != nullptr && unit->IsOnMap()) {
    // This short path runs the same steps except the passing of traits and the check for a
    // player's clan without kin.
    DeathSettlePosts(*this, request, clan);
    ClearSpouse(officer);
    SyncKahouOwner(officer);
    DeathRemove(officer);
    return;
  }

  // Asks for the same kin candidates that ChooseSuccessor would offer the player, so the clan
  // changes hands exactly when there would be no one to choose from.
  if (clan != nullptr && clan->IsPlayer() && officer->IsDaimyou() &&
      CollectSuccessionCandidates(officer, true).empty()) {
    // Done before the count and before the succession. With one player clan the count below is
    // then 0 and the game may end; with two it is 1 and only the loss is announced. The succession
    // then treats the clan as a computer's.
    SetPlayerSeiryoku(clan, false);
    const bool keepPlaying = CSystemConfig::GetInstance().GetOption51() != 0;
    if (CountPlayerClans() == 0) {
      if (!keepPlaying) {
        DeathShowNoHeir(kDeathNoHeirLastMsg, officer, clan);
        RunGameOver();
        // The game is over, so none of the later steps run.
        return;
      }
    } else if (!keepPlaying) {
      DeathShowNoHeir(kDeathNoHeirOtherMsg, officer, clan);
    }
    // The clan is the computer's now and goes on under an heir it finds or makes.
  }

  CBushou* successor = DeathSettlePosts(*this, request, clan);
  ClearSpouse(officer);
  SyncKahouOwner(officer);
  // An officer with cause 2 passes on no traits. Without a speaker he stands in himself, which
  // keeps the traits on his own clan's side.
  if (officer->GetFlagField(kDeathCauseShift, kDeathCauseWidth) != kDeathCauseUnreported) {
    CBushou* speaker = request.speaker != nullptr ? request.speaker : officer;
    InheritTraits(officer, speaker, successor, request.report != 0);
  }
  DeathRemove(officer);
}

void KillBushouNaturally(CBushou* officer, CBushou* successorHint, bool report) {
  if (officer == nullptr) return;
  // The cause must be set before the call, since KillBushou reads it from the officer and not from
  // the request.
  officer->SetFlagField(kDeathCauseShift, kDeathCauseWidth, kDeathCauseNatural);
  KillBushouRequest request;
  request.officer = officer;
  request.successorHint = successorHint;
  request.report = report ? 1 : 0;
  KillBushou(request);
}

void ClearSpouse(CBushou* officer) {
  if (officer == nullptr) return;
  CBushou* spouse = officer->spouse;
  if (spouse != nullptr && spouse->IsHime()) {
    DissolveMarriage(officer);
    return;
  }
  // Both directions of the link are cut, so neither side goes on naming the other.
  if (spouse != nullptr) spouse->SetSpouse(nullptr);
  officer->SetSpouse(nullptr);
  if (spouse == nullptr) return;
  // Tested after the links are cut. A spouse who is kin of the lord without this marriage keeps
  // the kin factor; the marriage factor goes in either case.
  if (!spouse->IsKinOfLord()) spouse->SetChuuseiFactor(kDeathKinFactor, 0);
  spouse->SetChuuseiFactor(kDeathMarriageFactor, 0);
}

// Walks the whole record tables by id instead of the live lists, so officers and clans that are
// out of play are covered too.
void ForgetWipedBushou(CBushou* officer) {
  CWorld* world = GetWorld();
  if (officer == nullptr || world == nullptr) return;
  // Takes the link by reference so that it can clear the field itself; links to others stay
  // untouched.
  const auto forget = [officer](CBushou*& link) {
    if (link == officer) link = nullptr;
  };
  for (std::int32_t id = 0; id < GetRecordTableCount(RecordTable::Bushou); ++id) {
    CBushou* other = world->GetBushou(id);
    forget(other->father);
    forget(other->adoptiveParent);
    forget(other->mother);
    forget(other->spouse);
    other->likedBushou.remove(officer);
    other->dislikedBushou.remove(officer);
  }
  for (std::int32_t id = 0; id < GetRecordTableCount(RecordTable::Seiryoku); ++id) {
    CSeiryoku* clan = world->GetSeiryoku(id);
    if (clan->GetFounder() == officer) clan->SetFounder(nullptr);
    if (clan->GetOfficerLink() == officer) clan->SetOfficerLink(nullptr);
    // Ties are stored per pair of clans, so every clan's relation to every clan is checked for the
    // three officers it names.
    for (std::int32_t other = 0; other < CSeiryoku::kCount; ++other) {
      SeiryokuRelation* relation = clan->GetRelation(other);
      forget(relation->engumiBushou);
      forget(relation->partnerBushou);
      forget(relation->ownBushou);
    }
  }
  for (std::int32_t id = 0; id < GetRecordTableCount(RecordTable::Kokujin); ++id) {
    CKokujin* tribe = world->GetKokujin(id);
    if (tribe->GetHead() == officer) tribe->SetHead(nullptr);
    if (tribe->GetHistoricalHead() == officer) tribe->SetHistoricalHead(nullptr);
  }
  for (std::int32_t id = 0; id < GetRecordTableCount(RecordTable::Kahou); ++id) {
    CKahou* treasure = world->GetKahou(id);
    if (treasure->GetHolder() == officer) treasure->SetHolder(nullptr);
  }
  if (CKoudouLog* log = world->GetKoudouLog()) log->ForgetSubject(officer);
}

void ClearBushouRecord(CBushou* officer) {
  if (officer == nullptr || officer->GetIndex() < 0) return;
  // Trails and links are cleared before the reset, while the record still belongs to the officer
  // they point to.
  RemoveBushouFromTrails(officer);
  ForgetWipedBushou(officer);
  officer->Reset();
}
