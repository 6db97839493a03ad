// The scripted strategies of particular clans, by house code.
#include "game/ai/corps/scripted_strategies.h"

#include "game/ai/analysis/force_estimates.h"
#include "game/ai/analysis/reach_and_threat.h"
#include "game/ai/corps/corps_lists.h"
#include "game/ai/corps/corps_policy.h"
#include "game/ai/corps/planner_gates.h"
#include "game/save/system_config.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_policy.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace {

// The game mode in which every computer lord corps simply pursues policy 3.
constexpr std::int32_t kScriptAllOutMode = 6;

// What one script step sets: the policy and the targets in order (none entries skipped).
using ScriptTargets = std::vector<CKyoten*>;

// Runs the script for one lord corps. Run picks the routine of the clan's house, which reads who
// holds which province and ends in one Set call; only the general routine may leave the choice to
// other functions. The object keeps plain pointers and lives for a single run.
class ClanScript {
 public:
  // The event period is asked once here, so all branches of a run see the same answer.
  ClanScript(CSeiryoku* clan, CGundan* corps)
      : clan_(clan), corps_(corps), eventPeriod_(!AreScriptedPlansOver()) {}

  void Run();

 private:
  // Replaces the whole plan: old targets are cleared before the new ones are added, so nothing of
  // last month's list remains. Called without targets it leaves the corps with a policy alone. The
  // order of the list is the order in which targets are added.
  void Set(std::int32_t policy, const ScriptTargets& targets = {}) const {
    SetCorpsPolicy(corps_, policy);
    ClearCorpsPolicyTargets(corps_);
    for (CKyoten* base : targets) AddCorpsPolicyTarget(corps_, base);
  }
  // The main castle of the province when the province is valid and the castle active.
  static CKyoten* MainCastle(std::int32_t province) {
    const CKuni* kuni = GetValidKuni(province);
    CKyoten* castle = kuni != nullptr ? kuni->GetMainCastle() : nullptr;
    return IsActiveMapObject(castle) ? castle : nullptr;
  }
  // Takes a base id, not a province number as the other helpers do, and does not test whether the
  // base is active.
  static CKyoten* Base(std::int32_t id) { return GetKyoten(id); }
  // The first clan of the world's clan list with the house code.
  static const CSeiryoku* FirstClanOfHouse(std::int32_t house) {
    const CWorld* world = GetWorld();
    if (world == nullptr) return nullptr;
    for (const CSeiryoku* clan : world->GetSeiryokuList())
      if (clan != nullptr && clan->GetHouseCode() == house) return clan;
    return nullptr;
  }
  // The province holds no active main castle, or the clan owns it.
  bool Own(std::int32_t province) const {
    const CKyoten* castle = MainCastle(province);
    return castle == nullptr || castle->GetSeiryoku() == clan_;
  }
  // The main-castle test; castle receives the province's active main castle (none else).
  bool Held(std::int32_t province, bool tolerant, CKyoten** castle) const {
    CKyoten* found = nullptr;
    const bool held = IsProvinceMainCastleHeldBy(province, clan_, &found, tolerant);
    if (castle != nullptr) *castle = found;
    return held;
  }
  // Wants only the castle that the test reports, so the answer about who holds it is dropped.
  CKyoten* Castle(std::int32_t province) const {
    CKyoten* castle = nullptr;
    Held(province, false, &castle);
    return castle;
  }
  // Asks about the province as a whole, where Held asks about its main castle only. A clan can
  // therefore pass Held and still fail here.
  bool Holds(std::int32_t province, bool tolerant) const {
    return IsProvinceHeldBy(province, clan_, tolerant);
  }
  static bool LordIdIs(const CSeiryoku* clan, std::int32_t officerId) {
    const CBushou* lord = clan != nullptr ? clan->GetDaimyou() : nullptr;
    return IsValidRecord(lord) && lord->GetIndex() == officerId;
  }
  // An officer without a valid record counts the same as one who is gone.
  static bool IsMissingOrGone(std::int32_t officerId) {
    const CBushou* officer = GetBushou(officerId);
    return !IsValidRecord(officer) || officer->IsGone();
  }

  void RunHouse44() const;
  void RunHouse53() const;
  void RunHouse41() const;
  void RunHouse48() const;
  void RunHouse21() const;
  void RunHouse40() const;
  void RunHouse98() const;
  void RunHouse80() const;
  void RunHouse101() const;
  void RunGeneral() const;

  CSeiryoku* clan_;
  CGundan* corps_;
  bool eventPeriod_;
};

void ClanScript::Run() {
  const CWorld* world = GetWorld();
  const CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  // The mode overrides the house scripts, so it is tested before the switch. Without a game state
  // the scripts run as usual.
  if (state != nullptr && state->GetPlayMode() == kScriptAllOutMode) {
    Set(3);
    return;
  }
  switch (clan_->GetHouseCode()) {
    case 44:
      return RunHouse44();
    case 53:
      return RunHouse53();
    case 41:
      return RunHouse41();
    case 48:
      return RunHouse48();
    case 21:
      return RunHouse21();
    case 40:
      return RunHouse40();
    case 98:
      return RunHouse98();
    case 80:
      return RunHouse80();
    case 101:
      return RunHouse101();
    default:
      return RunGeneral();
  }
}

// A ladder of stages in which the first unfinished one sets the plan: province 32, then 33, then
// 38, then the west, then the rest. Targets already won stay in the lists, so each stage extends
// the one before.
void ClanScript::RunHouse44() const {
  constexpr std::array<std::int32_t, 12> kWest = {35, 36, 45, 26, 37, 27, 39, 42, 44, 43, 46, 41};
  constexpr std::array<std::int32_t, 5> kFurther = {40, 47, 56, 48, 57};
  constexpr std::array<std::int32_t, 8> kEast = {25, 24, 23, 70, 19, 20, 18, 15};
  CKyoten* c32 = nullptr;
  const bool h32 = Held(32, false, &c32);
  // The clan has one main castle, that of province 32, but not yet the whole province.
  if (clan_->CountKyoten(true) == 1 && h32 && !Holds(32, false)) {
    Set(2, {c32, Base(120)});
    return;
  }
  CKyoten* c33 = nullptr;
  const bool h33 = Held(33, false, &c33);
  // This step asks for the whole of province 32, while the next asks only for the main castles of
  // 32 and 33.
  if (Holds(32, false) && !h33) {
    Set(2, {c32, c33, Base(120)});
    return;
  }
  CKyoten* c38 = nullptr;
  const bool h38 = Held(38, false, &c38);
  if (h32 && h33 && !h38) {
    Set(2, {c32, c33, c38, Base(120)});
    return;
  }
  // If castle 32 or 33 has been lost and no stage above applied, the code also gets here and ends
  // in the widest list below.
  ScriptTargets targets = {c32, c33, c38};
  bool westHeld = true;
  for (std::int32_t p : kWest) {
    CKyoten* castle = nullptr;
    // Held must stand on the left of the &&. The other way round, the first province not held
    // would stop the later calls, their castles would stay null and they would drop out of the
    // targets.
    westHeld = Held(p, true, &castle) && westHeld;
    targets.push_back(castle);
  }
  if (h32 && h33 && h38 && !westHeld) {
    Set(1, targets);
    return;
  }
  for (std::int32_t p : kFurther) targets.push_back(Castle(p));
  // The eastern provinces join only when both officers are missing or gone; one of them still
  // present keeps them off the list.
  if (IsMissingOrGone(515) && IsMissingOrGone(453))
    for (std::int32_t p : kEast) targets.push_back(Castle(p));
  Set(1, targets);
}

void ClanScript::RunHouse53() const {
  CKyoten* c18 = nullptr;
  CKyoten* c19 = nullptr;
  CKyoten* c20 = nullptr;
  const bool h18 = Held(18, false, &c18);
  const bool h19 = Held(19, false, &c19);
  const bool h20 = Held(20, false, &c20);
  // The main castles of 18, 19 and 20 come before anything else; one of them missing brings the
  // plan back to these three.
  if (!h18 || !h19 || !h20) {
    Set(1, {c18, c19, c20});
    return;
  }
  const CSeiryoku* rival = nullptr;
  if (const CWorld* world = GetWorld()) {
    // There is no break, so of several other clans of house 41 the last in the list is the rival.
    for (const CSeiryoku* clan : world->GetSeiryokuList())
      if (clan != nullptr && clan != clan_ && clan->GetHouseCode() == 41) rival = clan;
  }
  // Own is also true for a province without an active main castle, so such a province cannot hold
  // up the script.
  if (!Own(15) || !Own(29)) {
    const CKyoten* c29 = MainCastle(29);
    // While lord 274 leads the rival and the rival owns castle 29, or there is no such castle,
    // province 29 is left out and only 15 is added. With another lord or owner both are aimed at.
    if (IsValidRecord(rival) && LordIdIs(rival, 274) &&
        (c29 == nullptr || c29->GetSeiryoku() == rival))
      Set(1, {c18, c19, c20, MainCastle(15)});
    else
      Set(1, {c18, c19, c20, MainCastle(15), MainCastle(29)});
    return;
  }
  // Province 39 changes only the policy, 1 when owned and 2 until then; the ten targets are the
  // same.
  Set(Own(39) ? 1 : 2, {c18, c19, c20, MainCastle(15), MainCastle(29), MainCastle(31),
                        MainCastle(32), MainCastle(33), MainCastle(38), MainCastle(39)});
}

// Only the lord decides here: under any but 274 the clan drops its targets and follows policy 3.
void ClanScript::RunHouse41() const {
  if (LordIdIs(clan_, 274))
    Set(2, {MainCastle(29), MainCastle(30), MainCastle(31), MainCastle(32)});
  else
    Set(3);
}

void ClanScript::RunHouse48() const {
  // Asked first, so the lords matter only during the event period. Afterwards the clan has policy
  // 0 and castle 33 whoever leads it.
  if (!eventPeriod_)
    Set(0, {MainCastle(33)});
  else if (LordIdIs(clan_, 412))
    Set(5, {MainCastle(33)});
  else if (LordIdIs(clan_, 413))
    Set(4, {MainCastle(33), MainCastle(32)});
  else
    Set(3);
}

void ClanScript::RunHouse21() const {
  // Lord 123 adds provinces 5 and 6 to the two castles pursued in both cases and changes the
  // policy from 0 to 1.
  if (LordIdIs(clan_, 123))
    Set(1, {MainCastle(4), MainCastle(9), Castle(5), Castle(6)});
  else
    Set(0, {MainCastle(4), MainCastle(9)});
}

void ClanScript::RunHouse40() const {
  constexpr std::array<std::int32_t, 8> kProvinces = {28, 17, 16, 11, 12, 13, 10, 14};
  bool all = true;
  ScriptTargets targets;
  for (std::int32_t p : kProvinces) {
    all = Holds(p, true) && all;
    // Castles are listed whether or not the clan holds them; holding affects only the policy.
    targets.push_back(MainCastle(p));
  }
  targets.push_back(Base(100));
  // Policy 0 remains in two mixed cases: event period with provinces still missing, and period
  // over with all eight held. All held during the period gives 5, some missing after it gives 1.
  std::int32_t policy = 0;
  if (eventPeriod_ && all)
    policy = 5;
  else if (!eventPeriod_ && !all)
    policy = 1;
  Set(policy, targets);
}

void ClanScript::RunHouse98() const {
  constexpr std::array<std::int32_t, 9> kProvinces = {53, 52, 51, 59, 58, 57, 54, 55, 60};
  bool all = true;
  ScriptTargets targets;
  for (std::int32_t p : kProvinces) {
    all = Holds(p, true) && all;
    targets.push_back(MainCastle(p));
  }
  targets.push_back(MainCastle(66));
  targets.push_back(Base(242));
  // Unlike house 40, a missing province gives policy 1 in and out of the event period. With all
  // nine held it is 5 during the period and 0 after it.
  std::int32_t policy = 1;
  if (eventPeriod_ && all)
    policy = 5;
  else if (!eventPeriod_ && all)
    policy = 0;
  Set(policy, targets);
}

// Outside the event period the policy is 4. During it the clan keeps 4 only while house 44 is a
// neighbour and has a base in the west, and otherwise turns to 5.
void ClanScript::RunHouse80() const {
  std::int32_t policy = 4;
  if (eventPeriod_) {
    GameList<CSeiryoku*> neighbours;
    ListNeighbourClans(clan_, neighbours, false, -1);
    const bool besideHouse44 =
        std::any_of(neighbours.begin(), neighbours.end(),
                    [](const CSeiryoku* c) { return c->GetHouseCode() == 44; });
    const CSeiryoku* house44 = FirstClanOfHouse(44);
    bool inTheWest = false;
    // The bases of house 44 are walked only when it is a neighbour, since the result needs both
    // conditions.
    if (besideHouse44 && house44 != nullptr) {
      constexpr std::array<std::int32_t, 4> kWest = {42, 43, 44, 46};
      for (const CGundan* corps : house44->GetGundanList()) {
        if (corps == nullptr) continue;
        for (const CKyoten* base : corps->MemberBases()) {
          const CKuni* kuni = base != nullptr ? base->GetKuni() : nullptr;
          // One base in province 42, 43, 44 or 46 is enough, whichever corps of the house it
          // belongs to.
          if (kuni != nullptr &&
              std::find(kWest.begin(), kWest.end(), kuni->GetIndex()) != kWest.end())
            inTheWest = true;
        }
      }
    }
    policy = besideHouse44 && inTheWest ? 4 : 5;
  }
  Set(policy);
}

void ClanScript::RunHouse101() const {
  const CBushou* lord = clan_->GetDaimyou();
  // The end of the event period, a missing lord and lord 1238 lead to the same plan, so the heir
  // is looked up only when none of them applies.
  if (!eventPeriod_ || !IsValidRecord(lord) || LordIdIs(clan_, 1238)) {
    Set(0, {MainCastle(55), MainCastle(54), MainCastle(60), MainCastle(59)});
    return;
  }
  const CBushou* heir = GetBushou(801);
  // Officer 801 must serve this very clan. If he does, castle 53 is added to the four and the
  // policy is 4; if not, the clan has policy 3 without targets.
  if (IsValidRecord(heir) && heir->GetSeiryoku() == clan_)
    Set(4, {MainCastle(55), MainCastle(54), MainCastle(60), MainCastle(59), MainCastle(53)});
  else
    Set(3);
}

void ClanScript::RunGeneral() const {
  // Reads the switch itself, not eventPeriod_, so it stays true after the unlock year while the
  // switch is on.
  const bool playAhead = CSystemConfig::GetInstance().GetEventSwitch() != 0;
  // Each of the two calls ends the routine when it answers true, so the default below does not
  // overwrite what was decided there.
  if (ApplyClanGoal(corps_, playAhead)) return;
  if (SwitchCorpsPolicyOnThreat(corps_)) return;
  // Grades 0 and 1 get policy 3, higher grades policy 0, both without targets.
  Set(GetClanAiGrade(clan_) < 2 ? 3 : 0);
}

}  // namespace

void ApplyScriptedClanStrategies() {
  const CWorld* world = GetWorld();
  if (world == nullptr) return;
  for (CGundan* corps : world->GetGundanList()) {
    CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
    // The clan's validity is tested before IsPlayer reads it. Corps other than the lord's are
    // passed over and keep their policy.
    if (!IsValidRecord(clan) || !IsValidRecord(corps) || clan->IsPlayer() ||
        !corps->IsDaimyouGundan())
      continue;
    ClanScript(clan, corps).Run();
  }
}
