// The battle outcome and aftermath.
#include "game/battle/kaisen_outcome.h"

#include "game/ai/diplomacy/battle_relations.h"
#include "game/army/butai.h"
#include "game/army/butai_cleanup.h"
#include "game/army/butai_step.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/kaisen_record_log.h"
#include "game/battle/setup/kaisen_battle_ids.h"
#include "game/battle/units/kaisen_butai.h"
#include "game/battle/units/kaisen_sub_unit.h"
#include "game/core/formula.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/hostility_predicates.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/formula_values.h"
#include "game/world/kaisen/kaisen_round.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"
#include "game/world/records/action_log.h"
#include "game/world/records/kahou.h"
#include "game/world/rules/clans/clan_tokusei_stock.h"
#include "game/world/rules/lifecycle/death_rules.h"
#include "game/world/rules/officers/kahou_rules.h"
#include "game/world/sim_presentation.h"
#include "game/world/stratagems/keiryaku.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"
#include "lib/owinsys/system/random.h"

#include <algorithm>
#include <array>
#include <limits>
#include <list>
#include <string>

namespace {

using namespace kaisen_ids;
using Ledger = CKaisenButaiManager::Ledger;

// A bucket is side * 3 plus its place in this order, so the returning units are in bucket 2 for
// side 0 and bucket 5 for side 1.
constexpr std::uint32_t kLedgerBuckets = 3;  // per side: on the field, waiting, returning
constexpr std::int32_t kFormulaExperience = 39;
constexpr std::int32_t kFormulaTraitChance = 41;
constexpr std::int32_t kFormulaTreasureChance = 42;
constexpr std::int32_t kFormulaCaptureThreshold = 56;
constexpr std::int32_t kFormulaCaptureCap = 57;
constexpr std::int32_t kMaxSpoilTraits = 3;
// A prepared battle's second side: its nine entries, the tenth to the eighteenth.
constexpr std::size_t kScriptSlotFirst = KaisenSetupRecord::kEntriesPerSide;
constexpr float kBaseEffectRange = 300.0f;
constexpr float kBasePopupRange = 500.0f;
// Every aftermath report goes to the action log's first category.
constexpr std::int32_t kAftermathLogCategory = 0;

// An id beyond the store counts as 0. A missing chance formula then never lets a spoils roll pass,
// and a missing capture cap ends the siege offer.
std::int32_t OutcomeFormula(std::int32_t id) {
  FormulaStore& store = GetFormulaStore();
  return id < store.Size() ? store.Evaluate(id) : 0;
}

// The formula's two inputs: argument slots 0 and 1 as plain values.
void OutcomeFormulaInputs(std::int32_t first, std::int32_t second) {
  // The argument slots are shared by the whole process and may still refer to an object from an
  // earlier formula, so the reference is dropped before the plain value is written.
  FormulaArg* args = GetFormulaArgs();
  args[0].ref.Release();
  args[0].value = first;
  args[1].ref.Release();
  args[1].value = second;
}

// The pointer leads into the ledger itself, so a caller changes the entry in place.
KaisenLedgerEntry* OutcomeLedgerEntry(Ledger& ledger, std::uint32_t bucket,
                                      const CMapObject* object) {
  for (Ledger::Node* node = ledger.Head(bucket); node != nullptr; node = node->next)
    if (node->payload.object == object) return &node->payload;
  return nullptr;
}

void OutcomeLedgerRemove(Ledger& ledger, std::uint32_t bucket, const CMapObject* object) {
  for (Ledger::Node* node = ledger.Head(bucket); node != nullptr; node = node->next)
    if (node->payload.object == object) {
      // The loop must end here, because the removed node's next link can no longer be followed.
      ledger.Remove(bucket, node);
      return;
    }
}

// Null when the unit has no leader slot, the slot holds no block, or the block's officer is not a
// valid record; callers test for it.
CBushou* OutcomeLeader(const CKaisenButai& unit) {
  const std::int32_t slot = unit.GetLeaderSlot();
  const CKaisenSubUnit* block = slot >= 0 ? unit.officerSlots[slot] : nullptr;
  CBushou* leader = block != nullptr ? block->officer : nullptr;
  return IsValidRecord(leader) ? leader : nullptr;
}

CButai* OutcomeUsableUnit(const CBushou* officer) {
  if (officer == nullptr) return nullptr;
  CButai* unit = officer->GetLocation().GetUsableUnit();
  return IsActiveMapObject(unit) ? unit : nullptr;
}

WorldPoint OutcomeWorldPoint(const CMapObject* object) {
  WorldPoint at{};
  object->GetWorldPosition(at);
  return at;
}

// The show of soldiers coming into a base: effect 83, sound 81 and a number popup.
void ShowSoldiersIntoBase(const CMapObject* base, std::int32_t soldiers) {
  ISimBattleView& view = GetSimBattleView();
  const WorldPoint at = OutcomeWorldPoint(base);
  view.PlayMapEffectInRange(kOutcomeBaseEffect, at, kBaseEffectRange);
  view.PlaySoundAt(kOutcomeBaseSound, at);
  view.ShowNumberPopup(soldiers, at, kBasePopupRange);
}

void OutcomeSpeak(const CBushou* speaker, std::int32_t msgId, std::span<const MsgArg> args) {
  ISimPresentation& ui = GetSimPresentation();
  const std::string text = ui.GetMsg(msgId, args.data(), static_cast<std::int32_t>(args.size()));
  ui.ShowBushouMessageAt(text.c_str(), speaker, nullptr);
}

CBushou* OutcomePlayerLord() {
  const CSeiryoku* clan = GetPlayerSeiryoku();
  return clan != nullptr ? clan->GetDaimyou() : nullptr;
}

// The name of the map node nearest to the battle's point.
std::string OutcomeBattleNodeName() {
  const battle_math::IntVec point = GetUnitManager().battlePoint;
  // A missing vertex or name gives an empty text, so the reports can still be built.
  const CMapGraphVertex* vertex =
      CMapGraph::GetInstance().FindNearestNodeVertex(MapPoint{point.x, point.y});
  const char* name = vertex != nullptr ? GetElementNodeName(vertex) : nullptr;
  return name != nullptr ? name : "";
}

// The entry of the record log holding the officer, or null.
const KaisenRecordEntry* OutcomeEntryOf(const CBushou* officer) {
  // Battle events name officers, not entries, so the side of a defeated unit has to be found
  // through one of its officers.
  if (officer == nullptr) return nullptr;
  for (const auto* node = GetRecordLog().Entries().Head(); node != nullptr; node = node->next)
    for (const CBushou* b : node->payload.officers)
      if (b == officer) return &node->payload;
  return nullptr;
}

// What side 0 won from the enemy units it defeated: their officers' traits (ordinary ones,
// each once) and treasures.
void CollectSpoils(std::vector<const CTokusei*>& traits, std::vector<CKahou*>& treasures) {
  const CKaisenRecordLog& log = GetRecordLog();
  for (std::uint32_t i = 0; i < log.EventCount(); ++i) {
    const KaisenRecordEvent& event = log.Event(i);
    if (event.kind != KaisenEventKind::kDefeated) continue;
    const KaisenRecordEntry* entry = OutcomeEntryOf(event.unit[0]);
    // Losses of side 0's own units bring no spoils, and neither does a defeat whose first officer
    // has no entry in the log.
    if (entry == nullptr || entry->side == 0) continue;
    for (const CBushou* officer : event.unit) {
      if (!IsValidRecord(officer)) continue;
      for (std::int32_t id = 0; id < CSeiryoku::kTokuseiCount; ++id) {
        const CTokusei* trait = GetTokusei(id);
        if (trait == nullptr || officer->HasTokusei(id) != 1) continue;
        // Traits of the rank and office categories are not up for winning.
        if (trait->GetCategory() == CTokusei::kCategoryRank ||
            trait->GetCategory() == CTokusei::kCategoryOffice)
          continue;
        // A trait held by two defeated officers is listed once, so it is no likelier to be drawn
        // than another.
        if (std::find(traits.begin(), traits.end(), trait) == traits.end()) traits.push_back(trait);
      }
      CKahou* treasure = officer->GetKahou();
      if (treasure != nullptr &&
          std::find(treasures.begin(), treasures.end(), treasure) == treasures.end())
        treasures.push_back(treasure);
    }
  }
}

// The clan's bases, corps by corps.
std::vector<CKyoten*> OutcomeClanBases(const CSeiryoku* clan) {
  std::vector<CKyoten*> bases;
  if (clan == nullptr) return bases;
  for (const CGundan* corps : clan->GetGundanList())
    if (corps != nullptr)
      for (CKyoten* base : corps->MemberBases())
        if (base != nullptr) bases.push_back(base);
  return bases;
}

// The soldiers of side s's active army units in the record log (hundreds).
std::int32_t OutcomeSideSoldiers(std::int32_t side) {
  std::list<CMapObject*> units;
  GetRecordLog().CollectArmyUnits(units, side);
  std::int32_t sum = 0;
  for (const CMapObject* unit : units) sum += unit->GetSoldiers();
  return sum;
}

// Step 4 of the aftermath: the garrison of a hostile base fought over may come over.
void OfferSiegeCapture(CBushou* speaker, CMapObject* site) {
  CSeiryoku* player = GetPlayerSeiryoku();
  if (!IsActiveMapObject(site) || !site->IsKyoten() || !IsValidRecord(player)) return;
  // A base covered by a pact with the player's clan, or whose clan is not hostile to it, gets no
  // offer.
  if (IsKyotenCoveredByPact(site, player) || !IsSeiryokuHostile(site->GetSeiryoku(), player))
    return;
  const std::int32_t threshold = OutcomeFormula(kFormulaCaptureThreshold);
  const std::int32_t sum = OutcomeSideSoldiers(0);
  const std::int32_t garrison = site->GetSoldiers();
  // Ends before anything is shown when the garrison is under the threshold or side 0 has at most
  // one hundred soldiers left.
  if (garrison < threshold || sum <= 1) return;
  CBushou* lord = OutcomePlayerLord();
  const MsgArg reportArgs[] = {MsgArg::Of(speaker), MsgArg::Of(lord)};
  OutcomeSpeak(speaker, kMsgCaptureReport, reportArgs);
  // The cap formula reads the base as an object from slot 0, with no plain value beside it, and
  // side 0's soldiers as a number from slot 1. Both must be in place before it is evaluated below.
  FormulaArg* args = GetFormulaArgs();
  args[0].ref.SetKyoten(static_cast<CKyoten*>(site));
  args[0].value = FORMULA_NO_VALUE;
  args[1].ref.Release();
  args[1].value = sum;
  const std::int32_t n = std::min(garrison, OutcomeFormula(kFormulaCaptureCap));
  if (n <= 0) return;
  ISimPresentation& ui = GetSimPresentation();
  const MsgArg questionArgs[] = {MsgArg::Of(site), MsgArg::Number(garrison),
                                 MsgArg::Number(garrison - n)};
  // With any answer but 1 the base stays as it is and nothing is logged.
  if (ui.Ask(kMsgCaptureQuestion, questionArgs, 0) != 1) return;
  const MsgArg amountArgs[] = {MsgArg::Of(site), MsgArg::Number(n)};
  const std::string amount = ui.GetMsg(kMsgCaptureAmount, amountArgs, 2);
  const MsgArg logArgs[] = {MsgArg::Of(site), MsgArg::Of(player), MsgArg::Text(amount.c_str())};
  const std::string log = ui.GetMsg(kMsgCaptureLog, logArgs, 3);
  PostActionLog(kAftermathLogCategory, 0, log.c_str(), player);
  site->AddSoldiers(n);
  ShowSoldiersIntoBase(site, n);
  AsKyoten(site)->Refresh();
}

// Step 7: formula 39's experience to the officers of side 0's entries.
void GrantBattleExperience() {
  for (const auto* node = GetRecordLog().Entries().Head(); node != nullptr; node = node->next) {
    const KaisenRecordEntry& entry = node->payload;
    if (entry.side != 0 || entry.officers[0] == nullptr) continue;
    const CButai* unit = OutcomeUsableUnit(entry.officers[0]);
    // World units count soldiers in hundreds while the log counts single troops, so 45 becomes
    // 4,500. When the officer no longer has a usable unit, the troops his entry started with stand
    // in.
    const std::int32_t value = unit != nullptr ? unit->GetSoldiers() * 100 : entry.initialTroops;
    OutcomeFormulaInputs(entry.inflictedLosses, value);
    const std::int32_t experience = OutcomeFormula(kFormulaExperience);
    for (CBushou* officer : entry.officers) {
      // Each general of the entry gets the full amount in both skills; it is not divided among
      // them.
      if (!IsValidRecord(officer) || !officer->IsGeneral()) continue;
      officer->AddTousotsuExp(experience);
      officer->AddBuyuuExp(experience);
    }
  }
}

}  // namespace

// Takes the battle's temporary trait back from those who may carry it: the commanders in both
// sides' returning buckets and the leaders of units still on the field. The leaders' world units
// also get their trait flags refreshed.
void ComputeOfficerResults() {
  CTokusei* progress = GetTokusei(kBattleProgressTrait);
  CKaisenButaiManager& manager = GetUnitManager();
  Ledger& ledger = manager.ParticipantLedger();
  for (std::uint32_t side = 0; side < 2; ++side)
    for (Ledger::Node* node = ledger.Head(side * kLedgerBuckets + 2); node != nullptr;
         node = node->next) {
      CBushou* commander = KaisenCommanderOf(node->payload.object);
      if (IsValidRecord(commander)) commander->EraseTempTokusei(progress);
    }
  for (const auto* node = manager.LiveUnits().Head(); node != nullptr; node = node->next) {
    CBushou* leader = OutcomeLeader(*node->payload);
    if (leader == nullptr) continue;
    leader->EraseTempTokusei(progress);
    if (CButai* unit = OutcomeUsableUnit(leader)) {
      RefreshButaiTraitFlags(*unit, false);
      // The flags are read again after the refresh, so the bits it wrote are kept and the
      // activated flag is added to them.
      unit->SetFlags(unit->GetFlags() | CButai::kFlagTraitActivated);
    }
  }
}

// Works in two passes: the live units are first folded into the returning buckets, then each
// object there gets a line in the tally with its losses. The tally has to wait for the first pass
// because several battle units can stand for one world object.
void ComputeBattleOutcome(KaisenSettlement settlement) {
  const KaisenSetupBlock& block = GetSetupBlock();
  // Halving needs all four conditions: special state 2, a battle from an engagement, noCamera at 0
  // and no winning side. It is applied to side 0 alone.
  const bool halve = block.specialState == 2 && block.fromEngagement != 0 && block.noCamera == 0 &&
                     settlement.winnerSide == -1;
  CKaisenButaiManager& manager = GetUnitManager();
  Ledger& ledger = manager.ParticipantLedger();
  for (const auto* node = manager.LiveUnits().Head(); node != nullptr; node = node->next) {
    const CKaisenButai& unit = *node->payload;
    CMapObject* object = unit.armyObject;
    if (!IsActiveMapObject(object)) continue;
    const auto side = static_cast<std::uint32_t>(unit.side & 1);
    // The object moves from its side's on-the-field bucket to the returning one, so it is not
    // counted in both.
    OutcomeLedgerRemove(ledger, side * kLedgerBuckets, object);
    // Battle troops become hundreds with the remainder dropped: 4,250 troops return as 42, or as
    // 21 when halved. A unit marked defeated returns none, though its starting strength still
    // counts and so becomes a loss.
    std::int32_t returned = (unit.flags & kUnitDefeatedNow) != 0 ? 0 : unit.troops / 100;
    if (halve && side == 0) returned /= 2;
    const std::int32_t starting = unit.maxTroops / 100;
    if (KaisenLedgerEntry* entry = OutcomeLedgerEntry(ledger, side * kLedgerBuckets + 2, object)) {
      // An object already listed adds up: 42 of 60 and then 10 of 20 make 52 of 80. A negative
      // stored count is taken as 0 first, so it cannot eat into the sum.
      entry->a = std::max(entry->a, 0) + returned;
      entry->b = std::max(entry->b, 0) + starting;
    } else {
      ledger.Append(side * kLedgerBuckets + 2, {object, returned, starting, {0, 0}});
    }
    // A base gets its returning soldiers here at once; an army unit's count is settled through the
    // tally below.
    if (object->IsKyoten() && returned > 0) object->AddSoldiers(returned);
  }

  // Cleared first, so entries from an earlier settlement are not charged again.
  settlement.siegeTally.Clear();
  for (std::uint32_t side = 0; side < 2; ++side)
    for (Ledger::Node* node = ledger.Head(side * kLedgerBuckets + 2); node != nullptr;
         node = node->next) {
      const KaisenLedgerEntry& entry = node->payload;
      CMapObject* object = entry.object;
      if (!IsActiveMapObject(object)) continue;
      // An army unit fought with the soldiers it held when its engagement froze: it takes them
      // back here, and the tally's losses come off them.
      if (CButai* unit = AsButai(object); unit != nullptr && unit->GetFrozenSoldiers() != 0) {
        unit->SetSoldiers(unit->GetFrozenSoldiers());
        unit->SetFrozenSoldiers(0);
      }
      // The entry holds what came back in a and the starting strength in b, so 52 of 80 is a loss
      // of 28. An object without losses is listed too, and ApplySiegeTally passes over it.
      settlement.siegeTally.Append(side, {object, entry.b - entry.a});
    }

  // The battle keeps no count of its own of the base's garrison: nothing is still owed to it
  // but what came back through its own units above.
  settlement.siegeBase =
      manager.site != nullptr && manager.site->IsKyoten() ? manager.site : nullptr;
  settlement.siegeSoldiers = 0;
}

// Carries out what the battle noted down for later: retreats into a base, stratagem timers and
// deaths. A note whose officer, clan or unit is no longer valid is dropped without effect.
void ProcessDeferredOutcomes() {
  CKaisenRecordLog& log = GetRecordLog();
  for (std::uint32_t i = 0; i < log.NoteCount(); ++i) {
    const KaisenRecordNote note = log.Note(i);
    switch (note.kind) {
      case KaisenNoteKind::kRetreat: {
        // The note's other record is of a general type. If it is not a clan the cast gives null,
        // and the check below drops the note.
        const auto* clan = dynamic_cast<const CSeiryoku*>(note.other);
        CButai* unit = IsValidRecord(note.officer) ? OutcomeUsableUnit(note.officer) : nullptr;
        if (!IsValidRecord(clan) || unit == nullptr) break;
        CKyoten* nearest = nullptr;
        std::int64_t best = std::numeric_limits<std::int64_t>::max();
        const MapPoint from = unit->GetPosition();
        for (CKyoten* base : OutcomeClanBases(clan)) {
          const MapPoint at = base->GetPosition();
          // The differences are widened before squaring: 50,000 squared is 2,500,000,000, more
          // than 32 signed bits hold.
          const std::int64_t dx = std::int64_t{at.x} - from.x;
          const std::int64_t dy = std::int64_t{at.y} - from.y;
          const std::int64_t d = dx * dx + dy * dy;
          // Of two bases equally far away, the one met first is kept.
          if (d < best) {
            best = d;
            nearest = base;
          }
        }
        // A clan without bases leaves the unit where it stands.
        if (nearest != nullptr) ButaiEnterKyoten(unit, nearest, true, false);
        break;
      }
      case KaisenNoteKind::kStratagemTimer: {
        if (!IsValidRecord(note.officer) || !IsValidRecord(note.other)) break;
        const CButai* unit = OutcomeUsableUnit(note.officer);
        CKeiryakuSlot* slot = GetKeiryakuSlot(note.officer);
        if (unit == nullptr || slot == nullptr) break;
        // The timer is set just for a slot of kind 1 that has a target, an active limit of at
        // least 1 and remaining days still at -1. A countdown already running is therefore not
        // started over.
        if (slot->target == -1 || slot->kind != 1 || slot->activeLimit < 1 ||
            slot->remainingDays != -1)
          break;
        const auto officers = static_cast<std::int32_t>(unit->Officers().size());
        // The duration depends on whether the officer commands the unit and on how many officers
        // serve in it.
        slot->remainingDays = static_cast<std::int16_t>(
            CalcFusenEffectTime(unit->GetCommander() == note.officer, officers));
        break;
      }
      case KaisenNoteKind::kDeath:
        if (IsValidRecord(note.officer)) KillBushou(KillBushouRequest{.officer = note.officer});
        break;
    }
  }
  // With the notes gone, a second call has nothing left to carry out.
  log.ClearNotes();
}

bool ApplySiegeTally(KaisenSettlement settlement) {
  CBucketedNodePool<KaisenSiegeTallyNode>& tally = settlement.siegeTally;
  // An empty tally returns before the base is looked at, so in that case the base is neither given
  // soldiers nor refreshed.
  if (tally.Count(0) + tally.Count(1) == 0) return false;
  KaisenRoundDamage losses;
  for (std::uint32_t side = 0; side < 2; ++side)
    for (const auto* node = tally.Head(side); node != nullptr; node = node->next)
      if (node->payload.soldiersLost > 0)
        losses.lists[side].push_back({node->payload.object, node->payload.soldiersLost});
  // Both sides' losses are gathered first and applied in a single call.
  ApplyKaisenLosses(losses, true);
  // Emptied once applied, so a repeated call returns false instead of taking the losses again.
  tally.Clear();
  if (CMapObject* base = settlement.siegeBase) {
    if (settlement.siegeSoldiers > 0) {
      base->AddSoldiers(settlement.siegeSoldiers);
      ShowSoldiersIntoBase(base, settlement.siegeSoldiers);
      settlement.siegeSoldiers = 0;
    }
    // The base is refreshed even when no soldiers were owed to it.
    if (CKyoten* kyoten = AsKyoten(base)) kyoten->Refresh();
  }
  return true;
}

// Chooses who speaks the reports. Side 0's officers in the field are ranked by a single number,
// the lord's own residents are searched if he alone would be left to speak, and a fixed officer
// stands in when nobody is found.
CBushou* KaisenAftermathSpeaker() {
  const CSeiryoku* player = GetPlayerSeiryoku();
  const CBushou* lord = OutcomePlayerLord();
  std::list<CMapObject*> units;
  GetRecordLog().CollectArmyUnits(units, 0);
  CBushou* best = nullptr;
  std::int64_t bestKey = -1;
  for (const CMapObject* object : units) {
    const CButai* unit = AsButai(object);
    if (unit == nullptr) continue;
    for (CBushou* officer : unit->Officers()) {
      if (!IsValidRecord(officer)) continue;
      // Ability fills the low bits and the conditions sit above it, so a higher condition
      // outweighs everything below. Someone other than the lord, on a mission, with ability 60 has
      // bits 30 and 29 and beats a clan member without a mission and with ability 95, who has bits
      // 30 and 28.
      std::int64_t key = officer->GetChiryaku();
      if (officer != lord) key |= std::int64_t{1} << 30;
      if (unit->GetMissionKind() != 0) key |= std::int64_t{1} << 29;
      if (player != nullptr && officer->GetSeiryoku() == player) key |= std::int64_t{1} << 28;
      // On equal keys the officer met first stays.
      if (key > bestKey) {
        bestKey = key;
        best = officer;
      }
    }
  }
  // Bit 30 outranks the other conditions, so the lord comes out best when no other valid officer
  // was in the field. As the reports are addressed to him, the ablest resident of his clan's bases
  // takes over.
  if (best != nullptr && best == lord) {
    best = nullptr;
    std::int32_t bestValue = -1;
    for (const CKyoten* base : OutcomeClanBases(player))
      for (CBushou* officer : base->GetResidents()) {
        if (!IsValidRecord(officer) || officer == lord) continue;
        if (officer->GetChiryaku() > bestValue) {
          bestValue = officer->GetChiryaku();
          best = officer;
        }
      }
  }
  return best != nullptr ? best : GetBushou(kAftermathSpeakerOfficer);
}

// Pairs the clans that met in battle, each listed once per side. With A and B on side 0 and A and
// C on side 1 the pairs are A-C, B-A and B-C; A against itself is dropped.
std::vector<std::pair<CSeiryoku*, CSeiryoku*>> KaisenClanPairs() {
  std::array<std::vector<CSeiryoku*>, 2> clans;
  for (const auto* node = GetRecordLog().Entries().Head(); node != nullptr; node = node->next) {
    const KaisenRecordEntry& entry = node->payload;
    // The side is used as an index into the two lists, so other values must be skipped. An entry's
    // clan is that of its first officer.
    if (entry.side < 0 || entry.side > 1 || entry.officers[0] == nullptr) continue;
    CSeiryoku* clan = entry.officers[0]->GetSeiryoku();
    std::vector<CSeiryoku*>& list = clans[static_cast<std::size_t>(entry.side)];
    if (clan != nullptr && std::find(list.begin(), list.end(), clan) == list.end())
      list.push_back(clan);
  }
  std::vector<std::pair<CSeiryoku*, CSeiryoku*>> pairs;
  for (CSeiryoku* a : clans[0])
    for (CSeiryoku* b : clans[1])
      if (a != b) pairs.emplace_back(a, b);
  return pairs;
}

// Runs the closing steps while the record log is still filled: the speaker, the spoils, the
// experience and the clan pairs are all read from it, so clearing it has to come last.
void WriteBattleAftermath(KaisenSettlement settlement) {
  CKaisenRecordLog& log = GetRecordLog();
  CSeiryoku* player = GetPlayerSeiryoku();
  // Without a player clan or a winning side nothing is reported or granted, but the log is still
  // cleared.
  if (player != nullptr && settlement.winnerSide != -1) {
    const KaisenSetupBlock& block = GetSetupBlock();
    const bool recordBattle = block.specialState == 2 && block.fromEngagement != 0;
    CBushou* speaker = KaisenAftermathSpeaker();
    CBushou* lord = OutcomePlayerLord();
    if (settlement.winnerSide == 1) {
      // A defeat is spoken of in a record battle alone. Experience and relation changes below
      // follow a defeat as well as a victory.
      if (recordBattle) {
        const std::string node = OutcomeBattleNodeName();
        const MsgArg args[] = {MsgArg::Of(speaker), MsgArg::Of(lord), MsgArg::Text(node.c_str())};
        OutcomeSpeak(speaker, kMsgDefeatReport, args);
      }
    } else {
      std::vector<const CTokusei*> traits;
      std::vector<CKahou*> treasures;
      CollectSpoils(traits, treasures);
      if (block.specialState != 2) {
        // The offer comes before the spoils and can end without any effect on them.
        OfferSiegeCapture(speaker, settlement.siegeBase);
        const std::int32_t side0 = OutcomeSideSoldiers(0);
        const std::int32_t side1 = OutcomeSideSoldiers(1);
        // Both chance formulas below read these soldier counts, so the slots are filled before the
        // first roll.
        OutcomeFormulaInputs(side0, side1);
        const auto traitCount = static_cast<std::int32_t>(traits.size());
        const auto treasureCount = static_cast<std::int32_t>(treasures.size());
        // The roll is out of 100 and wins below the chance: a chance of 30 passes on 0 to 29. The
        // keys are the number of candidates and a side's soldiers.
        if (!traits.empty() &&
            RandomKeyed(100, 1, traitCount, side1, 0, 0) < OutcomeFormula(kFormulaTraitChance))
          GrantTraitSpoils(speaker, traits, 1);
        if (!treasures.empty() && RandomKeyed(100, 1, treasureCount, side0, 0, 0) <
                                      OutcomeFormula(kFormulaTreasureChance))
          GrantTreasureSpoils(speaker, treasures, 1);
      } else if (recordBattle) {
        const std::string node = OutcomeBattleNodeName();
        const MsgArg args[] = {MsgArg::Of(speaker), MsgArg::Of(lord), MsgArg::Text(node.c_str())};
        OutcomeSpeak(speaker, kMsgVictoryReport, args);
        std::int32_t standing = 0;
        for (std::size_t i = kScriptSlotFirst; i < KaisenSetupRecord::kEntries; ++i) {
          const KaisenSetupEntry& entry = block.setupRecord.entries[i];
          const CBushou* officer =
              entry.officerIds[0] != -1 ? GetBushou(entry.officerIds[0]) : nullptr;
          const CButai* unit = OutcomeUsableUnit(officer);
          // An entry of the second side counts when its first officer still has a usable world
          // unit without a mission.
          if (unit != nullptr && unit->GetMissionKind() == 0) ++standing;
        }
        // GrantTraitSpoils holds the number between 1 and 3: five units standing give 2 traits,
        // eight give 3, and none or one still give 1. Unlike the other branch there is no roll, so
        // having candidates is enough.
        if (!traits.empty()) GrantTraitSpoils(speaker, traits, standing / 2);
        if (!treasures.empty()) GrantTreasureSpoils(speaker, treasures, 1);
      }
    }
    GrantBattleExperience();
    // Must come before the entries are cleared, as the pairs are built from them.
    for (const auto& [a, b] : KaisenClanPairs()) ApplyBattleRelationChange(a, b);
  }
  log.ClearEntries();
  log.ClearNotes();
}

// Gives the player's clan one treasure drawn from the candidates and takes it out of the caller's
// list. A count below 1 prevents the grant; above that it serves as a key of the draw and does not
// raise the number given.
void GrantTreasureSpoils(CBushou* speaker, std::vector<CKahou*>& treasures, std::int32_t count) {
  if (treasures.empty() || count < 1) return;
  const auto size = static_cast<std::int32_t>(treasures.size());
  const std::int32_t pick = RandomKeyed(size, 1, 0, count, size, 0);
  // Taken before the erase, which shifts the later elements down.
  CKahou* treasure = treasures[static_cast<std::size_t>(pick)];
  treasures.erase(treasures.begin() + pick);
  CSeiryoku* player = GetPlayerSeiryoku();
  ISimPresentation& ui = GetSimPresentation();
  ui.PlaySe(kOutcomeSpoilsSound, 0, 3);
  const MsgArg speech[] = {MsgArg::Of(speaker), MsgArg::Of(OutcomePlayerLord()),
                           MsgArg::Text(treasure->GetName())};
  OutcomeSpeak(speaker, kMsgTreasureSpeech, speech);
  const MsgArg logArgs[] = {MsgArg::Text(treasure->GetName()), MsgArg::Of(player)};
  const std::string log = ui.GetMsg(kMsgTreasureLog, logArgs, 2);
  PostActionLog(kAftermathLogCategory, 0, log.c_str(), player);
  GiveKahou(player, treasure);
}

void GrantTraitSpoils(CBushou* speaker, std::vector<const CTokusei*>& traits, std::int32_t count) {
  if (traits.empty()) return;
  const auto size = static_cast<std::int32_t>(traits.size());
  // Between one and three traits, never more than there are candidates: five candidates with a
  // count of 4 give 3, and a count of 0 still gives 1. The early return for an empty list keeps
  // the lower limit from drawing out of nothing.
  const std::int32_t n = std::max(std::min({size, kMaxSpoilTraits, count}), 1);
  std::array<const CTokusei*, kMaxSpoilTraits> won{};
  for (std::int32_t i = 0; i < n; ++i) {
    const auto left = static_cast<std::int32_t>(traits.size());
    // Drawn without putting back: each pick leaves the list before the next, and the range shrinks
    // with it, so no trait is won twice.
    const std::int32_t pick = RandomKeyed(left, 1, i, count, left, 0);
    won[static_cast<std::size_t>(i)] = traits[static_cast<std::size_t>(pick)];
    traits.erase(traits.begin() + pick);
  }
  GetSimPresentation().PlaySe(kOutcomeSpoilsSound, 0, 3);
  // Sized for the speaker, the lord and three names. Just the first 2 + n are passed on, so the
  // unused places never reach the message.
  std::array<MsgArg, 2 + kMaxSpoilTraits> speech{MsgArg::Of(speaker),
                                                 MsgArg::Of(OutcomePlayerLord())};
  for (std::int32_t i = 0; i < n; ++i)
    speech[static_cast<std::size_t>(2 + i)] =
        MsgArg::Text(won[static_cast<std::size_t>(i)]->GetName());
  // The speeches for one, two and three traits have consecutive ids, so n = 3 picks the id two
  // after the first.
  OutcomeSpeak(speaker, kMsgTraitSpeechOne + n - 1,
               std::span<const MsgArg>(speech.data(), static_cast<std::size_t>(2 + n)));
  CSeiryoku* player = GetPlayerSeiryoku();
  // The traits are handed over after the speech, in the order they were drawn.
  for (std::int32_t i = 0; i < n; ++i)
    GiveSeiryokuTokusei(player, RecordIdOf(won[static_cast<std::size_t>(i)]), 1, false);
}
