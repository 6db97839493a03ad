// The quest condition evaluator and its tests.
#include "game/world/quest/quest_conditions.h"

#include "game/battle/field_battle.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/officers/bushou.h"
#include "game/world/quest/quest_format.h"
#include "game/world/quest/quest_manager.h"
#include "game/world/quest/quest_operands.h"
#include "game/world/records/kahou.h"
#include "game/world/records/kaimei.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "game/world/world_contract.h"

namespace {

// Operand word i of a record (word 0 the code, word 1 the negate flag).
std::int32_t Op(const std::byte* record, std::size_t i) { return quest::WordAt(record, 4 * i); }

CGameState* ConditionGameState() {
  CWorld* world = GetWorld();
  return world != nullptr ? world->GetGameState() : nullptr;
}

// Codes 1100..1160 hold only inside a trigger pass while a field battle runs.
bool InBattleTrigger() {
  CQuestManager* manager = CQuestManager::Instance();
  return manager != nullptr && manager->GetCurrentRequest() != nullptr &&
         GetFieldBattle().IsFieldBattleRunning();
}

bool TestFileState(const QuestFileState* state, std::int32_t code, const std::byte* r) {
  if (state == nullptr) return false;
  switch (code) {
    case 0:
      return QuestFileState::IsVariable(Op(r, 2)) &&
             CompareValues(state->GetVariable(Op(r, 2)), Op(r, 4), Op(r, 3));
    case 10:
      return QuestFileState::IsCounter(Op(r, 2)) &&
             CompareValues(state->GetCounter(Op(r, 2)), Op(r, 4), Op(r, 3));
    case 20:
      return QuestFileState::IsCounter(Op(r, 2)) && QuestFileState::IsCounter(Op(r, 4)) &&
             CompareValues(state->GetCounter(Op(r, 2)), state->GetCounter(Op(r, 4)), Op(r, 3));
    case 30:
      return state->TestFlag(Op(r, 2));
    case 40:
      return state->HasFired(Op(r, 2));
    default:
      return false;
  }
}

bool TestGame(std::int32_t code, const std::byte* r) {
  const CGameState* state = ConditionGameState();
  if (state == nullptr) return false;
  const CGameDate& date = state->GetCurrentDate();
  switch (code) {
    case 200: {
      const std::int32_t quest = Op(r, 2);
      return quest >= 0 && quest < quest::kQuests && state->GetQuestState(quest) == Op(r, 3);
    }
    case 300:
      return CompareMonths(date.year * 12 + date.month, Op(r, 2) * 12 + Op(r, 3), Op(r, 4));
    case 310:
      return state->GetPlayMode() == Op(r, 2);
    case 320:
      return state->IsRecordBlocked();
    case 330:
      return CompareValues(date.day, Op(r, 3), Op(r, 2));
    default:
      return false;
  }
}

bool TestClan(std::int32_t code, const std::byte* r) {
  CSeiryoku* clan = ResolveQuestClan(Op(r, 2));
  if (clan == nullptr) return false;
  switch (code) {
    case 410: {
      const CBushou* officer = ResolveQuestOfficer(Op(r, 3));
      return officer != nullptr && clan->GetDaimyou() == officer;
    }
    case 420: {
      const std::int32_t kind = Op(r, 3);
      const std::int32_t castles = clan->CountKyoten(true);
      const std::int32_t all = clan->CountKyoten(false);
      const std::int32_t count = kind == 0   ? castles
                                 : kind == 1 ? all - castles
                                 : kind == 2 ? all
                                             : 0;
      return CompareValues(count, Op(r, 5), Op(r, 4));
    }
    case 470: {
      const CGameState* state = ConditionGameState();
      return state != nullptr && !state->IsWatchMode() && state->GetPlayerSeiryoku() == clan;
    }
    case 1200: {
      const CGameState* state = ConditionGameState();
      const CSeiryoku* player = state != nullptr ? state->GetPlayerSeiryoku() : nullptr;
      IWorldContract* contract = GetWorldContract();
      return player != nullptr && contract != nullptr &&
             CompareValues(contract->GetFriendship(clan, player), Op(r, 4), Op(r, 3));
    }
    default:
      return false;
  }
}

bool TestOfficer(std::int32_t code, const std::byte* r) {
  CWorld* world = GetWorld();
  // Status tests also see officers who are not (or no longer) valid records.
  const CBushou* any = world != nullptr ? world->GetBushou(Op(r, 2)) : nullptr;
  if (code == 610) return any != nullptr && static_cast<std::int32_t>(any->status) == Op(r, 3);
  const CBushou* officer = ResolveQuestOfficer(Op(r, 2));
  if (officer == nullptr) return false;
  switch (code) {
    case 600: {
      const CSeiryoku* clan = ResolveQuestClan(Op(r, 3));
      if (clan == nullptr || (Op(r, 4) == 0 && officer->IsPrisoner())) return false;
      return officer->GetSeiryoku() == clan;
    }
    case 670:
      return officer->HasSpouse();
    case 680: {
      const CBushou* other = ResolveQuestOfficer(Op(r, 3));
      return other != nullptr && officer->IsSpouseOf(other) && other->IsSpouseOf(officer);
    }
    case 810:
      return officer->HasTokusei(Op(r, 3)) == 1;
    default:
      return false;
  }
}

bool TestBase(std::int32_t code, const std::byte* r) {
  const CKyoten* base = ResolveQuestBase(Op(r, 2));
  if (base == nullptr) return false;
  switch (code) {
    case 900: {
      const CSeiryoku* clan = ResolveQuestClan(Op(r, 3));
      return clan != nullptr && base->GetSeiryoku() == clan;
    }
    case 950:
      return CompareValues(base->GetSoldiers(), Op(r, 4), Op(r, 3));
    case 1000: {
      const CBushou* officer = ResolveQuestOfficer(Op(r, 3));
      return officer != nullptr && base->GetJoushu() == officer;
    }
    case 1020:
      return base->IsHonjou();
    default:
      return false;
  }
}

bool TestRecords(std::int32_t code, const std::byte* r) {
  CWorld* world = GetWorld();
  if (world == nullptr) return false;
  switch (code) {
    case 1420: {
      const CKaimei* rename = world->GetKaimei(Op(r, 2));
      return IsValidRecord(rename) && rename->IsUsed();
    }
    case 1430: {
      const CKahou* treasure = world->GetKahou(Op(r, 2));
      const CSeiryoku* clan = ResolveQuestClan(Op(r, 3));
      if (!IsValidRecord(treasure) || clan == nullptr) return false;
      const CSeiryoku* owner = treasure->GetOwnerClan();
      if (owner == clan) return true;
      const CBushou* holder = treasure->GetHolder();
      return Op(r, 4) != 0 && owner != nullptr && IsValidRecord(holder) &&
             holder->GetSeiryoku() == clan;
    }
    case 1440: {
      const CKahou* treasure = world->GetKahou(Op(r, 2));
      const CBushou* officer = ResolveQuestOfficer(Op(r, 3));
      return IsValidRecord(treasure) && officer != nullptr && treasure->GetHolder() == officer;
    }
    default:
      return false;
  }
}

bool TestBattle(std::int32_t code, const std::byte* r) {
  if (!InBattleTrigger()) return false;
  IFieldBattle& battle = GetFieldBattle();
  switch (code) {
    case 1100:
      return battle.GetBattleNumber() == Op(r, 2);
    case 1160:
      return CompareValues(battle.CountBattleUnits(), Op(r, 3), Op(r, 2));
    default:
      return false;
  }
}

}  // namespace

bool CompareValues(std::int32_t left, std::int32_t right, std::int32_t op) {
  switch (op) {
    case 0:
      return left < right;
    case 1:
      return left <= right;
    case 2:
      return left == right;
    case 3:
      return left >= right;
    case 4:
      return left > right;
    default:
      return false;
  }
}

bool CompareMonths(std::int32_t left, std::int32_t right, std::int32_t op) {
  switch (op) {
    case 0:
      return left <= right;
    case 1:
      return left == right;
    case 2:
      return left >= right;
    default:
      return false;
  }
}

const QuestFileState* QuestConditionEvaluator::FileState() const {
  if (!stateKnown_) {
    CQuestManager* manager = CQuestManager::Instance();
    state_ = manager != nullptr ? manager->GetActiveFileState() : nullptr;
    stateKnown_ = true;
  }
  return state_;
}

bool QuestConditionEvaluator::Test(std::int32_t code, const std::byte* r) const {
  if (code < 200) return TestFileState(FileState(), code, r);
  if (code < 400) return TestGame(code, r);
  if (code < 600) return TestClan(code, r);
  if (code < 900) return TestOfficer(code, r);
  if (code < 1100) return TestBase(code, r);
  if (code < 1200) return TestBattle(code, r);
  if (code < 1400) return TestClan(code, r);
  return TestRecords(code, r);
}

const std::byte* QuestConditionEvaluator::Evaluate(const std::byte* record,
                                                   std::int32_t& result) const {
  result = 0;
  if (record == nullptr) {
    result = 1;
    return nullptr;
  }
  const std::int32_t code = Op(record, 0);
  const std::byte* next = record;
  if (code == quest::kAllOf || code == quest::kAnyOf) {
    const std::int32_t count = Op(record, 2);
    const bool allOf = code == quest::kAllOf;
    bool value = allOf;
    const std::byte* at = record + quest::kCompoundHeaderSize;
    for (std::int32_t i = 0; i < count; ++i) {
      std::int32_t member = 0;
      at = Evaluate(at, member);
      if ((member != 0) != allOf) {
        value = !allOf;
        break;
      }
    }
    result = value ? 1 : 0;
    next = record + quest::kCompoundHeaderSize + 4 * static_cast<std::size_t>(Op(record, 3));
  } else if (const std::size_t size = quest::ConditionSize(code); size != 0) {
    result = Test(code, record) ? 1 : 0;
    next = record + size;
  }
  if (Op(record, 1) != 0) result = result != 0 ? 0 : 1;
  return next;
}

bool EvaluateQuestCondition(const std::byte* record) {
  std::int32_t result = 0;
  QuestConditionEvaluator().Evaluate(record, result);
  return result != 0;
}
