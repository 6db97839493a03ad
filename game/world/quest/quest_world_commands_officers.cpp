/*
 * Carries out the quest commands that act on officers: joining and leaving clans, moving,
 * retiring, returning, experience, traits, marriage and headship. Each command takes raw integer
 * ids, turns them into records through QuestOfficer, QuestActiveBase or FindQuestClan, and returns
 * silently when an id or a state check fails. Once the checks pass, the change goes to the shared
 * rules functions, the quest world services or a setter on the officer. Nothing here undoes a
 * partial change, so new checks belong before the first call that alters anything.
 */
#include "game/command/personnel/succession_command.h"
#include "game/core/node_pool.h"
#include "game/save/system_config.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"
#include "game/world/quest/quest_world_commands.h"
#include "game/world/quest/quest_world_services.h"
#include "game/world/rules/clans/clan_ties.h"
#include "game/world/rules/officers/bushou_growth.h"
#include "game/world/rules/officers/bushou_relocation.h"
#include "game/world/rules/officers/bushou_status.h"
#include "game/world/rules/officers/bushou_transfer.h"
#include "game/world/rules/officers/ronin_rules.h"
#include "game/world/rules/officers/tokusei_rules.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "game/world/world_record.h"

namespace {

// Upper bound, exclusive: ids 0 to 3621 reach the lookup, 3622 is refused.
constexpr std::int32_t kQuestOfficerCount = 3622;
constexpr std::int32_t kQuestBaseCount = 601;
constexpr std::int32_t kQuestTraitCount = 247;
// The per-officer value command 650 writes.
constexpr std::int32_t kQuestOfficerValue = 19;
// Used when a command gives reason 0; any other reason selects kind 18, and the reason number
// itself goes no further.
constexpr std::int32_t kQuestExpKind = 17;
constexpr std::int32_t kQuestExpKindWithReason = 18;
// System option 60 lets a maiden join a clan by quest.
constexpr std::int32_t kOptionMaidenJoins = 60;

CBushou* QuestOfficer(const CWorld& world, std::int32_t id) {
  // The range test comes before the lookup, so GetBushou gets only ids from 0 to 3621. Callers
  // need a single null test for both a bad id and an unusable record.
  if (id < 0 || id >= kQuestOfficerCount) return nullptr;
  CBushou* officer = world.GetBushou(id);
  return IsValidRecord(officer) ? officer : nullptr;
}

// Stricter than the officer lookup: the base must be active on the map, not just a valid record.
CKyoten* QuestActiveBase(const CWorld& world, std::int32_t id) {
  if (id < 0 || id >= kQuestBaseCount) return nullptr;
  CKyoten* base = world.GetKyoten(id);
  return IsActiveMapObject(base) ? base : nullptr;
}

CEntityRef KyotenRef(CKyoten* base) {
  CEntityRef ref;
  ref.SetKyoten(base);
  return ref;
}

// The officer moves to the place within the clan's main corps.
void MoveIntoMainCorps(CBushou* officer, CGundan* mainCorps, const CEntityRef& place,
                       bool keepStatus) {
  // keepStatus is true for an officer moved within his clan and false for one who is just entering
  // service.
  MoveBushou(officer, mainCorps, &place, keepStatus);
}

// Departure reason, then the officer leaves the game.
void RetireWithReason(CBushou* officer, std::int32_t reason) {
  // The reason is set first, so it is already in place when the service takes the officer out.
  SetBushouDeparture(officer, reason);
  GetQuestWorldServices().RetireBushou(officer);
}

bool IsMaidenJoinAllowed() {
  return CSystemConfig::GetInstance().GetOptions().Get(kOptionMaidenJoins) != 0;
}

}  // namespace

void QuestJoinClan(CWorld& world, std::int32_t officer, std::int32_t clan) {
  CBushou* b = QuestOfficer(world, officer);
  CSeiryoku* s = FindQuestClan(world, clan);
  if (b == nullptr || s == nullptr) return;
  if (b->IsNotBorn() || b->IsUnderage() || b->IsDaimyou()) return;
  // The option is read only for a hime; other officers pass without it.
  if (b->IsHime() && !IsMaidenJoinAllowed()) return;
  JoinClanByQuest(b, s);
}

void QuestRetireOfficer(CWorld& world, std::int32_t officer, std::int32_t reason) {
  CBushou* b = QuestOfficer(world, officer);
  // An officer who is already gone keeps his earlier departure reason.
  if (b == nullptr || b->IsGone()) return;
  RetireWithReason(b, reason);
}

// Brings an officer who is not yet serving to the clan lord's location. The route depends on his
// present state, and a state that matches no branch leaves him unchanged.
void QuestEnterService(CWorld& world, std::int32_t officer, std::int32_t clan) {
  CBushou* b = QuestOfficer(world, officer);
  CSeiryoku* s = FindQuestClan(world, clan);
  if (b == nullptr || s == nullptr) return;
  CGundan* mainCorps = s->GetGundan(0);
  CBushou* lord = s->GetDaimyou();
  if (!IsValidRecord(mainCorps) || !IsValidRecord(lord)) return;
  // The lord's location becomes the officer's place, so it has to be active. An officer who
  // already serves is left where he is, whatever his clan.
  if (!IsActiveMapObject(lord->GetLocationObject()) || b->IsGeneral()) return;
  const CEntityRef place = lord->GetLocation();
  if (b->IsUnderage()) {
    // An underage officer becomes a general directly and then comes of age; this branch does not
    // use the move into the main corps.
    SetBushouStatus(b, BushouStatus::General, &place);
    GetQuestWorldServices().ComeOfAge(b);
  } else if (b->IsNotFound()) {
    // An officer not yet found is first made a ronin at the lord's place, then takes the same step
    // as an existing ronin.
    SetBushouStatus(b, BushouStatus::Ronin, &place);
    MoveIntoMainCorps(b, mainCorps, place, false);
  } else if (b->IsRonin()) {
    MoveIntoMainCorps(b, mainCorps, place, false);
  }
}

void QuestMakeFreeOfficer(CWorld& world, std::int32_t officer, std::int32_t base) {
  CBushou* b = QuestOfficer(world, officer);
  CKyoten* k = QuestActiveBase(world, base);
  if (b == nullptr || k == nullptr || !(b->IsUnderage() || b->IsNotFound())) return;
  const CEntityRef place = KyotenRef(k);
  SetBushouStatus(b, BushouStatus::Ronin, &place);
}

void QuestMoveOfficer(CWorld& world, std::int32_t officer, std::int32_t base) {
  CBushou* b = QuestOfficer(world, officer);
  CKyoten* k = QuestActiveBase(world, base);
  if (b == nullptr || k == nullptr) return;
  const CEntityRef place = KyotenRef(k);
  if (b->IsRonin()) {
    // For a ronin, setting the same status again with a new place is what moves him, and the base
    // may belong to any clan.
    SetBushouStatus(b, BushouStatus::Ronin, &place);
    return;
  }
  CSeiryoku* clan = b->GetSeiryoku();
  if (!IsValidRecord(clan)) return;
  CGundan* mainCorps = clan->GetGundan(0);
  // A serving officer moves only to a base of his own clan. He is put in its main corps, whichever
  // corps he was in before.
  if (!IsValidRecord(mainCorps) || k->GetSeiryoku() != clan) return;
  MoveIntoMainCorps(b, mainCorps, place, true);
}

void QuestSetOfficerValue19(CWorld& world, std::int32_t officer, std::int32_t value) {
  CBushou* b = QuestOfficer(world, officer);
  if (b == nullptr || b->IsDaimyou()) return;
  // The cast keeps only values from -128 to 127 intact: 100 stays 100, but 200 arrives as -56.
  b->SetChuuseiFactor(kQuestOfficerValue, static_cast<std::int8_t>(value));
}

void QuestSetOfficerFlag2(CWorld& world, std::int32_t officer, std::int32_t flag) {
  if (CBushou* b = QuestOfficer(world, officer)) SetBushouFlag2(b, flag != 0 ? 1 : 0);
}

void QuestGiveExperience(CWorld& world, std::int32_t officer, std::int32_t ability,
                         std::int32_t amount, std::int32_t reason) {
  CBushou* b = QuestOfficer(world, officer);
  // Abilities are numbered 0 to 3.
  if (b == nullptr || ability < 0 || ability > 3) return;
  // The growth rules give experience only to serving officers and only a gain.
  if (!b->IsGeneral() || amount <= 0) return;
  GiveBushouExp(b, ability, amount, reason != 0 ? kQuestExpKindWithReason : kQuestExpKind, true,
                false);
}

void QuestChangeOfficerTrait(CWorld& world, std::int32_t officer, std::int32_t trait,
                             std::int32_t remove) {
  CBushou* b = QuestOfficer(world, officer);
  if (b == nullptr || trait < 0 || trait >= kQuestTraitCount) return;
  const CTokusei* t = world.GetTokusei(trait);
  if (!IsValidRecord(t)) return;
  // The flag is inverted: remove 0 passes true, any other value passes false.
  ChangeTokusei(b, t, remove == 0);
}

void QuestHandOverHeadship(CWorld& world, std::int32_t lord, std::int32_t officer) {
  CBushou* head = QuestOfficer(world, lord);
  CBushou* heir = QuestOfficer(world, officer);
  if (head == nullptr || heir == nullptr || !head->IsDaimyou()) return;
  if (!heir->IsGeneral() && !heir->IsUnderage()) return;
  // Heir and lord must share a clan. The lord serves only for these checks; the succession call
  // receives just the heir.
  if (heir->GetSeiryoku() != head->GetSeiryoku()) return;
  GameList<CBushou*> officers;
  officers.push_back(heir);
  ExecuteSuccession(officers, true);
}

void QuestLeaveClan(CWorld& world, std::int32_t officer) {
  CBushou* b = QuestOfficer(world, officer);
  if (b == nullptr || b->IsDaimyou() || b->IsRonin()) return;
  GetQuestWorldServices().DismissBushou(b, b->GetSeiryoku());
  // Runs after the dismissal, so the validation sees the officer's new state.
  ValidateWorldState();
}

void QuestDefect(CWorld& world, std::int32_t officer, std::int32_t clanA, std::int32_t clanB) {
  CBushou* b = QuestOfficer(world, officer);
  CSeiryoku* from = FindQuestClan(world, clanA);
  CSeiryoku* to = FindQuestClan(world, clanB);
  if (b == nullptr || from == nullptr || to == nullptr) return;
  // clanA must be the officer's present clan, so the command has no effect once he has changed
  // sides.
  if (b->IsNotBorn() || b->IsUnderage() || b->IsDaimyou() || b->GetSeiryoku() != from) return;
  JoinClanByQuest(b, to);
}

void QuestRetireClanOfficer(CWorld& world, std::int32_t officer, std::int32_t clan,
                            std::int32_t reason) {
  CBushou* b = QuestOfficer(world, officer);
  CSeiryoku* s = FindQuestClan(world, clan);
  // Unlike QuestRetireOfficer, this acts only while the officer still belongs to the named clan.
  if (b == nullptr || s == nullptr || b->IsGone() || b->GetSeiryoku() != s) return;
  RetireWithReason(b, reason);
}

void QuestReturnAtLord(CWorld& world, std::int32_t officer, std::int32_t clan, std::int32_t stay) {
  CBushou* b = QuestOfficer(world, officer);
  CSeiryoku* s = FindQuestClan(world, clan);
  // The reverse of retirement: only an officer who is gone can return.
  if (b == nullptr || s == nullptr || !b->IsGone()) return;
  CMapObject* place = s->GetDaimyouLocation();
  if (place == nullptr) return;
  DebutBushou(b, AsKyoten(place), stay != 0);
}

void QuestReturnAtBase(CWorld& world, std::int32_t officer, std::int32_t base, std::int32_t stay) {
  CBushou* b = QuestOfficer(world, officer);
  CKyoten* k = QuestActiveBase(world, base);
  if (b == nullptr || k == nullptr || !b->IsGone()) return;
  DebutBushou(b, k, stay != 0);
}

void QuestMarkOfficer(CWorld& world, std::int32_t officer, std::int32_t mark, std::int32_t value) {
  CBushou* b = QuestOfficer(world, officer);
  CGameState* state = world.GetGameState();
  // Both records are checked before the flag is set, so the flag and the script pair change
  // together or not at all.
  if (b == nullptr || state == nullptr) return;
  b->SetFlag23(mark != 0 ? 1 : 0);
  if (mark != 0) {
    state->AddScriptPair(officer, value);
  } else {
    // Clearing goes by the officer id alone; value is ignored here.
    state->RemoveScriptKey(officer);
  }
}

void QuestSetDeathYear(CWorld& world, std::int32_t officer, std::int32_t year) {
  if (CBushou* b = QuestOfficer(world, officer)) SetBushouDeathYear(b, year);
}

void QuestSetOfficerAttributeB(CWorld& world, std::int32_t officer, std::int32_t value) {
  // Only the low two bits are kept, giving 0 to 3: 5 becomes 1 and -1 becomes 3.
  if (CBushou* b = QuestOfficer(world, officer)) b->SetField47(value & 3);
}

void QuestSetOfficerAttributeC(CWorld& world, std::int32_t officer, std::int32_t value) {
  if (CBushou* b = QuestOfficer(world, officer)) b->SetField51(value & 3);
}

void QuestMarry(CWorld& world, std::int32_t female, std::int32_t male) {
  CBushou* wife = QuestOfficer(world, female);
  CBushou* husband = QuestOfficer(world, male);
  if (wife == nullptr || husband == nullptr || !wife->IsFemale() || husband->IsFemale()) return;
  if (wife->IsGone() || husband->IsGone()) return;
  // A hime who belongs to a clan is refused; one without a clan may marry.
  if (wife->IsHime() && wife->GetSeiryoku() != nullptr) return;
  // The husband goes first here, the opposite of this command's own parameter order.
  MarryBushou(husband, wife);
}
