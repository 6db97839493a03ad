// The condition codes on clans, officers, bases, relations, tribes and the field battle, one
// row per case on a small world of two clans.
#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/battle/field_battle.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/rengou.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/map/map_node.h"
#include "game/world/officers/bushou.h"
#include "game/world/quest/quest_conditions.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/turn/game_state.h"
#include "tests/game/world/quest/quest_test_support.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace {

using fixtures::QuestCondition;
using fixtures::QuestWords;

// One table row. The record holds the condition code with its operands, and the name is printed
// when the row fails.
struct CodeCase {
  std::string name;
  QuestWords record;
  bool expected;
};

std::int32_t EvalCode(const QuestWords& record) {
  // Starting from -1 exposes an evaluator that leaves the result untouched, because the callers
  // expect exactly 0 or 1. No trigger pass is running here, so codes that need one have to be
  // tested through an event.
  std::int32_t result = -1;
  QuestConditionEvaluator().Evaluate(quest_test::Bytes(record), result);
  return result;
}

void ExpectCases(const std::vector<CodeCase>& cases) {
  for (const CodeCase& c : cases) EXPECT_EQ(EvalCode(c.record), c.expected ? 1 : 0) << c.name;
}

// Clan 2 (house code 7, the player's, lord officer 10) holds base 1, its origin base; clan 3
// (house code 8, lord officer 11) holds base 2.
class ConditionWorld {
 public:
  // The clans are made valid before bases and corps are attached to them, and each corps is valid
  // before its clan takes it and before it gets its base. The rival receives neither a home base
  // nor a founder; the rows for a clan without origin or founder depend on that.
  ConditionWorld() {
    world_.MakeSeiryokuValid(&Player(), &Lord());
    world_.MakeSeiryokuValid(&Rival(), &world_.Bushou(11));
    Player().SetHouseCode(7);
    Rival().SetHouseCode(8);
    // Makes clan 2 the player's. The relation test needs this, since its attitude and war rows ask
    // about the player.
    world_.GameState().SetPlayerGundan(world_.CorpsOf(&Player()));
    home_ = world_.PlaceKyoten(1, &Player());
    other_ = world_.PlaceKyoten(2, &Rival());
    for (CSeiryoku* clan : {&Player(), &Rival()}) {
      CGundan* corps = world_.CorpsOf(clan);
      world_.MakeGundanValid(corps, clan);
      clan->AddGundan(corps, false);
    }
    world_.CorpsOf(&Player())->AddMemberBase(home_);
    world_.CorpsOf(&Rival())->AddMemberBase(other_);
    Player().SetHomeBase(home_);
    Player().SetFounder(&Lord());
    Lord().SetGundan(world_.CorpsOf(&Player()));
    home_->AddResident(0, &Lord());
  }

  fixtures::TestWorld& World() { return world_; }
  // The slot number is not what the records use: they name a clan by house code, 7 for slot 2 and
  // 8 for slot 3.
  CSeiryoku& Player() { return world_.Seiryoku(2); }
  CSeiryoku& Rival() { return world_.Seiryoku(3); }
  CBushou& Lord() { return world_.Bushou(10); }
  CKyoten& Home() { return *home_; }
  CKyoten& Other() { return *other_; }

 private:
  fixtures::TestWorld world_;
  CKyoten* home_ = nullptr;
  CKyoten* other_ = nullptr;
};

}  // namespace

TEST(QuestConditionCodes, ClanTests) {
  ConditionWorld w;
  w.Player().SetInnovation(650);
  // The corps and the records number the stocks differently. This sets the corps' stock 1, which
  // code 550 reads as its stock 0 (supplies, 300), while the record's stock 1 (gold) is still 0.
  w.World().CorpsOf(&w.Player())->SetStock(1, 300);
  // Trait 5 belongs to the lord himself, trait 6 stands just in the clan's table and trait 7 is
  // given to nobody. The last three operands of code 560 switch on the sources lord, officers and
  // table, so trait 5 is not found when all three are 0.
  w.Lord().SetTokusei(5, 1);
  w.Player().AddTokuseiValue(6, 1);
  // One tribe of kind 3 under the clan makes code 530 count 1 for that kind and 0 for kind 2.
  CKokujin* tribe = w.World().PlaceKokujin(4, &w.Player());
  tribe->SetKind(3);
  // The expected values are read from the objects, so the rows hold whatever ability and
  // development the test world starts with.
  const std::int32_t leadership = w.Lord().GetTousotsu();
  const std::int32_t farming = w.Home().GetDevelopment(0);
  // Comparison operand 2 holds for equal values, 650 against 650, and 4 does not. Bad operands
  // follow two rules: an unknown attribute in code 450 reads as 0 and can still match, whereas an
  // unknown ability in 540, an unknown stock in 550 or an uncounted kind in 520 makes the
  // condition false before any comparison. In code 400 an unknown clan counts as false before the
  // inversion, so inverting it gives true.
  ExpectCases({
      {"400 founder is lord: same", QuestCondition(400, {7, 0, 0}), true},
      {"400 sense 1", QuestCondition(400, {7, 1, 0}), false},
      {"400 sense 1 inverted", QuestCondition(400, {7, 1, 1}), true},
      {"400 other sense", QuestCondition(400, {7, 5, 0}), true},
      {"400 other invert", QuestCondition(400, {7, 0, 2}), false},
      {"400 unknown clan inverted", QuestCondition(400, {99, 0, 1}), true},
      {"400 clan without founder", QuestCondition(400, {8, 0, 0}), false},
      {"430 origin base without region", QuestCondition(430, {7, 0}), false},
      {"440 origin base", QuestCondition(440, {7, 1}), true},
      {"440 another base", QuestCondition(440, {7, 2}), false},
      {"440 clan without origin", QuestCondition(440, {8, 2}), false},
      {"450 origin agriculture", QuestCondition(450, {7, 0, 2, farming}), true},
      {"450 unknown attribute reads 0", QuestCondition(450, {7, 99, 2, 0}), true},
      {"455 origin owned", QuestCondition(455, {7}), true},
      {"480 innovation", QuestCondition(480, {7, 2, 650}), true},
      {"480 innovation above", QuestCondition(480, {7, 4, 650}), false},
      {"500 no buildings", QuestCondition(500, {7, 2, 0}), true},
      {"510 no buildings", QuestCondition(510, {7, 4, 0}), false},
      {"520 district kind", QuestCondition(520, {7, 9, 2, 0}), true},
      {"520 uncounted kind", QuestCondition(520, {7, 51, 2, 0}), false},
      {"530 tribes of kind 3", QuestCondition(530, {7, 3, 2, 1}), true},
      {"530 tribes of kind 2", QuestCondition(530, {7, 2, 2, 0}), true},
      {"540 best leadership", QuestCondition(540, {7, 0, 2, leadership}), true},
      {"540 unknown ability", QuestCondition(540, {7, 4, 3, 0}), false},
      {"550 main corps supplies", QuestCondition(550, {7, 0, 2, 300, 0}), true},
      {"550 all corps supplies", QuestCondition(550, {7, 0, 2, 300, 1}), true},
      {"550 gold is stock 1", QuestCondition(550, {7, 1, 2, 0, 0}), true},
      {"460 no quest mark", QuestCondition(460, {7, 0}), false},
      {"460 unknown mark", QuestCondition(460, {7, 2}), false},
      {"550 unknown stock", QuestCondition(550, {7, 4, 3, 0, 1}), false},
      {"560 lord trait", QuestCondition(560, {7, 5, 1, 0, 0}), true},
      {"560 no source asked", QuestCondition(560, {7, 5, 0, 0, 0}), false},
      {"560 officers' trait", QuestCondition(560, {7, 5, 0, 1, 0}), true},
      {"560 trait table", QuestCondition(560, {7, 6, 0, 0, 1}), true},
      {"560 trait nobody has", QuestCondition(560, {7, 7, 1, 1, 1}), false},
  });
  // The mark belongs to one of the two numbers code 460 accepts: number 1 turns true while number
  // 0 stays false.
  w.Player().SetPolicyGate2(true);
  EXPECT_EQ(EvalCode(QuestCondition(460, {7, 1})), 1);
  EXPECT_EQ(EvalCode(QuestCondition(460, {7, 0})), 0);
  // Done after the table because it changes the base's owner. Code 455 asks who owns the origin
  // base now, while 440 asks which base it is.
  w.World().SetMapObjectSeiryoku(&w.Home(), &w.Rival());
  EXPECT_EQ(EvalCode(QuestCondition(455, {7})), 0);
  EXPECT_EQ(EvalCode(QuestCondition(440, {7, 1})), 1);  // the origin stays the clan's
}

TEST(QuestConditionCodes, RelationTests) {
  ConditionWorld w;
  // Each tie is entered on one side. The alliance is found just from the player's side, which
  // holds the months, but the war entered at the rival is found from both directions.
  w.Player().SetDoumeiMonths(&w.Rival(), 6);
  w.Rival().SetKousenMonths(&w.Player(), 2);
  // The vassal stores its suzerain, so code 1210 holds with the rival named first and fails the
  // other way round.
  w.Rival().SetSuzerain(&w.Player());
  // The rule is replaced by one that answers 3 for the rival toward the player and 0 otherwise, so
  // a record with swapped or wrong clans cannot match. It captures the world by reference and must
  // not be called after the world is gone.
  w.World().Contract().listRules.attitudeToPlayer = [&](const CSeiryoku* clan,
                                                        const CSeiryoku* player) {
    return clan == &w.Rival() && player == &w.Player() ? 3 : 0;
  };
  CRengou* coalition = w.World().World().GetRengou(1);
  // The coalition is made valid before the clan joins it. Code 1230 then matches the clan against
  // coalition number 1.
  w.World().MakeRengouValid(coalition, &w.Rival());
  w.Rival().SetRengou(coalition);
  ExpectCases({
      {"1210 no marriage tie", QuestCondition(1210, {7, 8, 0}), false},
      {"1210 alliance", QuestCondition(1210, {7, 8, 1}), true},
      {"1210 alliance is one-sided", QuestCondition(1210, {8, 7, 1}), false},
      {"1210 no ceasefire", QuestCondition(1210, {7, 8, 2}), false},
      {"1210 war toward the player", QuestCondition(1210, {7, 8, 3}), true},
      {"1210 war read from the other side", QuestCondition(1210, {8, 7, 3}), true},
      {"1210 suzerain", QuestCondition(1210, {8, 7, 4}), true},
      {"1210 not a vassal", QuestCondition(1210, {7, 8, 4}), false},
      {"1210 unknown relation", QuestCondition(1210, {7, 8, 5}), false},
      {"1220 attitude", QuestCondition(1220, {8, 3}), true},
      {"1220 another attitude", QuestCondition(1220, {8, 2}), false},
      {"1230 coalition", QuestCondition(1230, {8, 1}), true},
      {"1230 no coalition", QuestCondition(1230, {7, 1}), false},
  });
}

TEST(QuestConditionCodes, OfficerTests) {
  ConditionWorld w;
  CBushou& lord = w.Lord();
  lord.SetLocationKyoten(&w.Home());
  // Code 710 reads this setting as bit 0 of the officer's flags; officer 11 is left without it for
  // the opposite row.
  lord.SetHeir(1);
  // The holder is set as a clan, but the record asks by house code, so 8 matches and 7 does not.
  w.World().Bushou(12).SetHolderSeiryoku(&w.Rival());
  const std::int32_t valour = lord.GetBuyuu();
  ExpectCases({
      {"630 at his base", QuestCondition(630, {10, 1}), true},
      {"630 elsewhere", QuestCondition(630, {10, 2}), false},
      {"640 not in a unit", QuestCondition(640, {10}), false},
      {"650 in a base", QuestCondition(650, {10}), false},
      {"710 flag bit 0", QuestCondition(710, {10}), true},
      {"710 flag bit 0 clear", QuestCondition(710, {11}), false},
      {"730 valour", QuestCondition(730, {10, 1, 2, valour}), true},
      {"730 unknown ability reads 0", QuestCondition(730, {10, 9, 2, 0}), true},
      {"820 held by the clan", QuestCondition(820, {12, 8}), true},
      {"820 held by another", QuestCondition(820, {12, 7}), false},
  });
  // The rows above need the lord at his base, so he moves into the unit afterwards. The same two
  // conditions then swap their answers: 650 becomes true and 630 false.
  CButai* unit = w.World().PlaceButai(5, &w.Player());
  lord.SetLocationButai(unit);
  EXPECT_EQ(EvalCode(QuestCondition(650, {10})), 1);
  EXPECT_EQ(EvalCode(QuestCondition(630, {10, 1})), 0);
}

TEST(QuestConditionCodes, BaseTests) {
  ConditionWorld w;
  w.Home().SetSoldiers(500);
  w.Other().SetSoldiers(200);
  // The difference is first base minus second, taken from the getters so that it agrees with what
  // the bases really hold after setting.
  const std::int32_t difference = w.Home().GetSoldiers() - w.Other().GetSoldiers();
  const std::int32_t population = w.Home().GetJinkou();
  // Base 3 is not placed. Its row asks for the same unknown attribute and comparison that succeed
  // for base 1, so it fails because of the base alone; the missing second base of code 960 fails
  // the same way.
  ExpectCases({
      {"930 population", QuestCondition(930, {1, 5, 2, population}), true},
      {"930 unknown attribute reads 0", QuestCondition(930, {1, 42, 2, 0}), true},
      {"930 inactive base", QuestCondition(930, {3, 42, 2, 0}), false},
      {"940 unknown design", QuestCondition(940, {1, 9999}), false},
      {"960 soldier difference", QuestCondition(960, {1, 2, 2, difference}), true},
      {"960 unknown second base", QuestCondition(960, {1, 3, 2, difference}), false},
      {"1010 no district of kind 9", QuestCondition(1010, {1, 9, 2, 0}), true},
      {"1010 kind outside 9..50", QuestCondition(1010, {1, 51, 2, 0}), false},
  });
}

TEST(QuestConditionCodes, TribeValue) {
  ConditionWorld w;
  CKokujin* tribe = w.World().PlaceKokujin(4, &w.Rival());
  // The rate is entered for the player although the tribe belongs to the rival, so the lookup goes
  // by the listed clan and not by the owner. The rival has no entry and reads 0, which equals the
  // 0 asked for, while tribe 5 does not exist and fails even against 0.
  tribe->SetRate(&w.Player(), 40);
  ExpectCases({
      {"1400 listed clan", QuestCondition(1400, {7, 4, 2, 40}), true},
      {"1400 unlisted clan reads 0", QuestCondition(1400, {8, 4, 2, 0}), true},
      {"1400 unknown tribe", QuestCondition(1400, {7, 5, 2, 0}), false},
  });
}

namespace {

// A running battle in which officer 10 leads a unit at cell (5, 6) of strength 4,200,
// officer 11 stands in its unit lists and in a kind-1 pairing against it.
class PairedBattle final : public IFieldBattle {
 public:
  // Constructing the object installs it as the current field battle and remembers the one it
  // replaces. previous_ is declared last, so both officers are already stored when the
  // installation happens.
  explicit PairedBattle(const CBushou* a, const CBushou* b)
      : a_(a), b_(b), previous_(SetFieldBattle(this)) {}
  // Puts the earlier battle back. Copying is deleted because a second object would restore it a
  // second time.
  ~PairedBattle() { SetFieldBattle(previous_); }
  PairedBattle(const PairedBattle&) = delete;
  PairedBattle& operator=(const PairedBattle&) = delete;

  bool IsFieldBattleRunning() override { return true; }
  // The match is tied to the order of the officers, which is what makes the reversed rows of codes
  // 1110 and 1130 fail.
  bool IsInUnitListsOf(const CBushou* a, const CBushou* b) override { return a == a_ && b == b_; }
  bool IsPairedAgainst(const CBushou* a, const CBushou* b) override { return a == a_ && b == b_; }
  bool IsUnpaired(const CBushou* officer) override { return officer == b_; }
  // The cell is written even for an officer without a unit, so the caller has to go by the return
  // value. The row for officer 11 checks this: its box from (0, 0) to (9, 9) contains cell (5, 6),
  // yet the condition must be false.
  bool GetOfficerUnitCell(const CBushou* officer, std::int32_t& x, std::int32_t& y) override {
    x = 5;
    y = 6;
    return officer == a_;
  }
  // The strength is likewise filled in before the answer is known. For officer 10 it is 4200,
  // which code 1150 compares as 4200 / 100 = 42.
  bool FindOfficerUnit(const CBushou* officer, FieldBattleOfficerUnit& out) override {
    out.strength = 4200;
    return officer == a_;
  }

 private:
  const CBushou* a_;
  const CBushou* b_;
  IFieldBattle* previous_;
};

// Whether the condition lets a type-0 event fire in a trigger pass.
bool FiresInPass(const QuestWords& condition) {
  // The condition's result is seen indirectly: the event's script sets flag 31, and the flag is
  // read back from the file state. The engine is new for every call, so an earlier row cannot
  // leave the flag set.
  quest_test::QuestEngine engine;
  fixtures::QuestEventDesc event;
  event.conditionA = condition;
  event.script0 = {fixtures::QuestCommand(20, {31, 1})};
  fixtures::QuestScriptDesc desc;
  desc.events = {event};
  engine.AddScript("b.bsf", desc);
  engine.Load();
  engine.Manager().CheckQuests(1);
  return engine.Manager().GetFileState(0)->TestFlag(31);
}

}  // namespace

TEST(QuestConditionCodes, FieldBattleTests) {
  ConditionWorld w;
  // Declared after the world whose officers it points to, so it is destroyed first and uninstalls
  // itself while they still exist.
  PairedBattle battle(&w.Lord(), &w.World().Bushou(11));
  const std::vector<CodeCase> cases = {
      {"1110 in the unit lists", QuestCondition(1110, {10, 11}), true},
      {"1110 reversed", QuestCondition(1110, {11, 10}), false},
      {"1120 unpaired", QuestCondition(1120, {11}), true},
      {"1120 paired", QuestCondition(1120, {10}), false},
      {"1130 pairing", QuestCondition(1130, {10, 11}), true},
      {"1130 reversed", QuestCondition(1130, {11, 10}), false},
      {"1140 inside the box", QuestCondition(1140, {10, 5, 6, 5, 6}), true},
      {"1140 outside the box", QuestCondition(1140, {10, 6, 0, 9, 9}), false},
      {"1140 without a unit", QuestCondition(1140, {11, 0, 0, 9, 9}), false},
      {"1150 strength / 100", QuestCondition(1150, {10, 2, 42}), true},
      {"1150 without a unit", QuestCondition(1150, {11, 1, 99}), false},
  };
  for (const CodeCase& c : cases) {
    // A running battle is not enough for these codes: evaluated alone, even the rows expected to
    // hold give 0. That is why each row is also run through an event.
    EXPECT_EQ(EvalCode(c.record), 0) << c.name << " outside a pass";
    EXPECT_EQ(FiresInPass(c.record), c.expected) << c.name;
  }
}

namespace {

// Whether the condition lets a type-1 event fire in the pass of an army-unit trigger for
// the unit.
bool FiresInUnitPass(const QuestWords& condition, std::int32_t unit) {
  quest_test::QuestEngine engine;
  // The event's type matches the trigger kind 1 pushed below; as in FiresInPass, flag 31 shows
  // whether it fired.
  fixtures::QuestEventDesc event = quest_test::FlagEvent(31, 0, 1);
  event.conditionA = condition;
  fixtures::QuestScriptDesc desc;
  desc.events = {event};
  engine.AddScript("u.bsf", desc);
  engine.Load();
  // The request names the unit and has to be queued before the pass that consumes it. Nothing is
  // evaluated until RunTriggerPass runs.
  engine.Manager().PushTriggerRequest(1, unit, -1);
  engine.Manager().RunTriggerPass();
  return engine.Manager().GetFileState(0)->TestFlag(31);
}

// Selects how a row is run: Alone through EvalCode with no trigger, InUnitPass through an event
// triggered for the rival's unit 6.
enum class Evaluated { Alone, InUnitPass };

struct UnitCodeCase {
  std::string name;
  QuestWords record;
  Evaluated where;
  bool expected;
};

}  // namespace

// The codes on the game state's processing flag, clan flags, army units and their
// engagements, departures, siege endurance, units at a base and map nodes. Unit 5 of the
// player's clan (commander: the lord, 3,000 soldiers, march state 2) fights unit 6 of the
// rival (officer 11) in the field and besieges the rival's base 2, its top action an
// engagement three levels up its stack; officer 12 is gone with departure reason 2.
TEST(QuestConditionCodes, UnitEngagementAndStateTests) {
  ConditionWorld w;
  CBushou& lord = w.Lord();
  CBushou& rivalLord = w.World().Bushou(11);
  CButai* unit = w.World().PlaceButai(5, &w.Player());
  CButai* enemy = w.World().PlaceButai(6, &w.Rival());
  // Membership is entered on both sides, in the unit's officer list and in the officer's location,
  // since the conditions start from officers as well as from units.
  unit->Officers() = {&lord};
  lord.SetLocationButai(unit);
  enemy->Officers() = {&rivalLord};
  rivalLord.SetLocationButai(enemy);
  unit->SetSoldiers(3000);
  unit->SetMissionKind(2);
  // Both units join the same engagement, which is what codes 760 and 770 look for.
  w.World().Contract().JoinKaisen(unit, 0);
  w.World().Contract().JoinKaisen(enemy, 0);
  // Just the rival's unit is listed at base 2. Code 980 therefore finds officer 11 there and not
  // officer 10, although his unit besieges the base.
  w.Other().Units().push_back(enemy);
  // The sequence matters: kind 4 has to be pushed last, so that it is on top with three actions on
  // the stack. Code 910 with operand 0 asks for exactly this state.
  for (const std::uint8_t kind : {1, 6, 4}) unit->Actions().Push(kind, CEntityRef(), 0);
  CKaisen* siege = GetKaisenManager().CreateKaisen();
  // The siege can come back null, so the test stops here before using it.
  ASSERT_NE(siege, nullptr);
  siege->SetKyoten(&w.Other());
  siege->AddParticipant(&w.Other());
  siege->AddParticipant(unit);
  CBushou& gone = w.World().Bushou(12);
  // Code 780 needs both values, the gone status and the reason 2 stored next to it. Officer 10 is
  // not gone and fails there even when asked for reason 0.
  gone.status = BushouStatus::Gone;
  gone.SetField45(2);
  w.Player().SetPolicyGate1(true);  // flag bit 8
  CMapNode* node = w.World().World().GetMapNode(40);
  // Node 40 counts as the rival's through the base that occupies it; node 41 is left without one
  // for the opposite row.
  node->SetOccupantKyoten(&w.Other());
  // In the rows run in a unit pass the trigger's unit is the enemy's, so officer 11 is inside it
  // and officer 10 outside. Code 740 holds for an outsider and also when there is no trigger at
  // all, whereas 720 needs the trigger. Code 970 compares with the base's own defence value: equal
  // satisfies operand 2 and fails operand 0.
  const std::vector<UnitCodeCase> cases = {
      {"340 flag clear", QuestCondition(340, {}), Evaluated::Alone, false},
      {"490 bit 8", QuestCondition(490, {7, 8}), Evaluated::Alone, true},
      {"490 bit 9", QuestCondition(490, {7, 9}), Evaluated::Alone, false},
      {"490 bit beyond the flag word", QuestCondition(490, {7, 40}), Evaluated::Alone, false},
      {"490 unknown clan", QuestCondition(490, {99, 8}), Evaluated::Alone, false},
      {"720 outside a unit trigger", QuestCondition(720, {10, 11}), Evaluated::Alone, false},
      {"720 member of the trigger's unit, engaged", QuestCondition(720, {10, 11}),
       Evaluated::InUnitPass, true},
      {"720 officer of the trigger's unit itself", QuestCondition(720, {11, 11}),
       Evaluated::InUnitPass, false},
      {"720 member not in the trigger's unit", QuestCondition(720, {11, 10}), Evaluated::InUnitPass,
       false},
      {"740 without a trigger", QuestCondition(740, {10}), Evaluated::Alone, true},
      {"740 another unit's officer", QuestCondition(740, {10}), Evaluated::InUnitPass, true},
      {"740 the trigger's own officer", QuestCondition(740, {11}), Evaluated::InUnitPass, false},
      {"750 march state", QuestCondition(750, {10, 2}), Evaluated::Alone, true},
      {"750 another state", QuestCondition(750, {10, 9}), Evaluated::Alone, false},
      {"750 officer in no unit", QuestCondition(750, {12, 2}), Evaluated::Alone, false},
      {"760 unit engaged", QuestCondition(760, {10}), Evaluated::Alone, true},
      {"760 officer in no unit", QuestCondition(760, {13}), Evaluated::Alone, false},
      {"770 engaged with each other", QuestCondition(770, {10, 11}), Evaluated::Alone, true},
      {"770 one officer in no unit", QuestCondition(770, {10, 13}), Evaluated::Alone, false},
      {"780 gone for reason 2", QuestCondition(780, {12, 2}), Evaluated::Alone, true},
      {"780 another reason", QuestCondition(780, {12, 1}), Evaluated::Alone, false},
      {"780 not gone", QuestCondition(780, {10, 0}), Evaluated::Alone, false},
      {"800 commander's soldiers", QuestCondition(800, {10, 3, 3000}), Evaluated::Alone, true},
      {"800 above", QuestCondition(800, {10, 4, 3000}), Evaluated::Alone, false},
      {"910 unit pressing the attack", QuestCondition(910, {2, 0}), Evaluated::Alone, true},
      {"910 no engagement at the base", QuestCondition(910, {1, 1}), Evaluated::Alone, false},
      {"920 unit of the clan", QuestCondition(920, {2, 7, 0}), Evaluated::Alone, true},
      {"920 no unit of the clan", QuestCondition(920, {2, 8, 1}), Evaluated::Alone, false},
      {"920 unknown clan", QuestCondition(920, {2, 99, 1}), Evaluated::Alone, false},
      {"970 full siege endurance", QuestCondition(970, {2, 2, w.Other().GetDefence()}),
       Evaluated::Alone, true},
      {"970 below", QuestCondition(970, {2, 0, w.Other().GetDefence()}), Evaluated::Alone, false},
      {"980 officer of a unit of the base", QuestCondition(980, {2, 11}), Evaluated::Alone, true},
      {"980 officer of another unit", QuestCondition(980, {2, 10}), Evaluated::Alone, false},
      {"990 node of the clan's base", QuestCondition(990, {8, 40}), Evaluated::Alone, true},
      {"990 another clan", QuestCondition(990, {7, 40}), Evaluated::Alone, false},
      {"990 node without a base", QuestCondition(990, {8, 41}), Evaluated::Alone, false},
  };
  for (const UnitCodeCase& c : cases) {
    // The two ways report differently, as a result of 0 or 1 and as a flag, so both are reduced to
    // a bool before comparing.
    const bool fired = c.where == Evaluated::Alone ? EvalCode(c.record) == 1
                                                   : FiresInUnitPass(c.record, enemy->GetIndex());
    EXPECT_EQ(fired, c.expected) << c.name;
  }

  // A unit the trigger names that has left the map: no officer is outside it, nobody in it.
  w.World().SetInactive(enemy);
  EXPECT_FALSE(FiresInUnitPass(QuestCondition(740, {10}), 6));
  EXPECT_FALSE(FiresInUnitPass(QuestCondition(720, {10, 11}), 6));
  w.World().SetActive(enemy);
  // Without the engagement on top three levels up only any action counts.
  unit->Actions().Pop();
  EXPECT_EQ(EvalCode(QuestCondition(910, {2, 0})), 0);
  EXPECT_EQ(EvalCode(QuestCondition(910, {2, 1})), 1);
  // The stack is three deep again, but its top is kind 5 and not 4, so the depth alone does not
  // satisfy operand 0.
  unit->Actions().Push(5, CEntityRef(), 0);
  EXPECT_EQ(EvalCode(QuestCondition(910, {2, 0})), 0);
  // Not the commander: no soldier test.
  unit->Officers() = {&w.World().Bushou(13), &lord};
  EXPECT_EQ(EvalCode(QuestCondition(800, {10, 3, 0})), 0);
  // Code 340 reads this flag of the game state. Its row in the table gave 0 while the flag was
  // clear.
  w.World().GameState().SetRecomputeHeld(true);
  EXPECT_EQ(EvalCode(QuestCondition(340, {})), 1);
}
