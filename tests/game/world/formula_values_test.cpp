// Value opcodes: slot reads, army-unit action stacks, field-battle units, bases and officers
// through formulas, with doubles for the map objects.
#include "game/world/formula_values.h"

#include "fixtures/formula/formula_file_builder.h"
#include "fixtures/world/checks/counting_allocator.h"
#include "fixtures/world/test_world.h"
#include "game/core/formula.h"
#include "game/world/officers/bushou.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

using fixtures::FormulaOp;
using fixtures::FormulaValue;

// An army unit with fixed answers, mostly different from one another so that an opcode reading the
// wrong getter shows up in its value. The fields are the parts that tests change: action stack,
// flag words, leader and lord corps.
struct UnitDouble final : IFormulaButai {
  std::vector<FormulaAction> stack;
  std::uint32_t state = 0;
  std::uint16_t second = 0;
  // A unit on its own leads itself. A copied double would keep pointing at the original, so
  // doubles are changed in place and not copied.
  const IFormulaButai* leader = this;
  bool lordCorps = false;

  // The last element is the current action. An empty stack gives -1, which GetAction answers with
  // a default action.
  std::int32_t GetActionTop() const override { return static_cast<std::int32_t>(stack.size()) - 1; }
  FormulaAction GetAction(std::int32_t i) const override {
    return i >= 0 && i < static_cast<std::int32_t>(stack.size())
               ? stack[static_cast<std::size_t>(i)]
               : FormulaAction{};
  }
  std::uint16_t GetMaxSoldiers() const override { return 1500; }
  std::uint32_t GetStateFlags() const override { return state; }
  std::uint16_t GetSecondFlags() const override { return second; }
  std::uint8_t GetCreationByte() const override { return 3; }
  std::uint8_t GetByteBeforeMode() const override { return 9; }
  std::uint8_t GetMode() const override { return 1; }
  std::int16_t GetValueAfterDelay() const override { return -4; }
  // The offset makes the two counters differ from their index: 0 gives 5 and 1 gives 6.
  std::uint8_t GetCounterByte(std::int32_t which) const override {
    return static_cast<std::uint8_t>(which + 5);
  }
  // The halves differ, 3 above and 10 below, so a result shows which one was read.
  std::uint8_t GetNibbleByte() const override { return 0x3A; }
  std::uint8_t GetByteAfterNibbles() const override { return 200; }
  bool IsPlayerLordCorps() const override { return lordCorps; }
  std::int32_t GetRoadIndex() const override { return 12; }
  std::int32_t GetGraphNodeIndex() const override { return 34; }
  std::int32_t GroupTest() const override { return 1; }
  std::int32_t GroupSoldiers() const override { return 2500; }
  std::int32_t GroupTousotsu() const override { return 150; }
  const IFormulaButai* GetGroupLeader() const override { return leader; }
  bool HasFriendlyTrackedUnit() const override { return true; }
  bool IsObjectiveActive() const override { return false; }
};

// A field-battle unit at full strength by default: all five soldier counters are 1000 and the loss
// threshold is 200. Position, target and heading start at zero.
struct KaisenDouble final : IFormulaKaisenButai {
  std::int32_t side = 0, flags = 0, x = 0, y = 0, tx = 0, ty = 0, hx = 0, hy = 0;
  std::int32_t soldiers[5] = {1000, 1000, 1000, 1000, 1000};
  std::int32_t threshold = 200;

  std::int32_t GetSide() const override { return side; }
  std::uint32_t GetFlags() const override { return static_cast<std::uint32_t>(flags); }
  std::int32_t GetX() const override { return x; }
  std::int32_t GetY() const override { return y; }
  std::int32_t GetTargetX() const override { return tx; }
  std::int32_t GetTargetY() const override { return ty; }
  std::int32_t GetHeadingX() const override { return hx; }
  std::int32_t GetHeadingY() const override { return hy; }
  std::int32_t GetPlacementState() const override { return 1; }
  std::int32_t GetSubUnitCount() const override { return 4; }
  // There is no range check, so which must be 0 to 4.
  std::int32_t GetSoldierCounter(std::int32_t which) const override { return soldiers[which]; }
  std::int32_t GetLossThreshold() const override { return threshold; }
  // The result gives the index away: 70 means that index 7 was asked for.
  std::int32_t GetDerivedValue(std::int32_t which) const override { return which * 10; }
  std::int32_t GetCountdown(std::int32_t which) const override { return which == 0 ? 3 : 0; }
  bool IsReady() const override { return true; }
  bool IsWeak() const override { return false; }
  bool IsTacticAvailable(std::int32_t tactic) const override { return tactic == 69; }
  std::int32_t GetClassValue() const override { return 2; }
  std::int16_t GetValue16(std::int32_t which) const override {
    return static_cast<std::int16_t>(which);
  }
  std::int32_t GetValue32() const override { return 0; }
  std::int32_t GetBattleUnitValue() const override { return 77; }
  std::int32_t GetBattleUnitListSum() const override { return 88; }
};

// Resolves kind-4 references to the unit double and kind-16 ones to the battle-unit double.
struct ObjectsDouble final : IFormulaObjects {
  UnitDouble* unit = nullptr;
  KaisenDouble* kaisen = nullptr;
  const IFormulaMapObject* GetMapObjectOrNetwork(const CEntityRef&) override { return nullptr; }
  const IFormulaButai* GetUsableUnit(const CEntityRef& ref) override {
    return ref.GetKind() == EntityKind::Butai ? unit : nullptr;
  }
  const IFormulaKyoten* GetKyoten(const CEntityRef&) override { return nullptr; }
  const IFormulaKaisenButai* GetKaisenButai(const CEntityRef& ref) override {
    return ref.GetKind() == EntityKind::BattleUnit ? kaisen : nullptr;
  }
  const CBushou* GetBattleUnitBushou(const CEntityRef&) override { return nullptr; }
};

class FormulaValuesTest : public ::testing::Test {
 protected:
  // The store must be initialised before a formula can be built, and the value table installed
  // before one is evaluated. The arguments are global, so they are reset here in case something
  // was left in them.
  void SetUp() override {
    ASSERT_TRUE(GetFormulaStore().Init(kFormulaStoreFormulas, kFormulaStoreNodes, &allocator_));
    InstallFormulaValueTable();
    objects_.unit = &unit_;
    objects_.kaisen = &kaisen_;
    previous_ = SetFormulaObjects(&objects_);
    ResetFormulaArgs();
  }
  // The arguments go first, while the doubles they point to still exist. The store is released
  // before allocator_, from which it was initialised, is destroyed with the fixture.
  void TearDown() override {
    ResetFormulaArgs();
    SetFormulaObjects(previous_);
    GetFormulaStore().SetValueTable(nullptr);
    GetFormulaStore().Release();
  }
  // Value opcode n on slot k, as a one-node formula.
  static std::int32_t Opcode(std::int32_t n, std::int32_t slot) {
    const std::int32_t codes[] = {FormulaValue(n), slot};
    Formula* formula = GetFormulaStore().GetFormula(1);
    formula->Clear();
    formula->Build(codes, 2);
    return GetFormulaStore().Evaluate(1);
  }
  void PutUnit(std::int32_t slot) { GetFormulaArgs()[slot].ref.Set(&unit_, EntityKind::Butai); }
  void PutKaisen(std::int32_t slot) {
    GetFormulaArgs()[slot].ref.Set(&kaisen_, EntityKind::BattleUnit);
  }

  fixtures::CountingAllocator allocator_;
  UnitDouble unit_;
  KaisenDouble kaisen_;
  ObjectsDouble objects_;
  IFormulaObjects* previous_ = nullptr;
};

TEST_F(FormulaValuesTest, SlotIntegerAndEmptiness) {
  EXPECT_EQ(Opcode(0, 3), INT_MIN) << "constructor state";
  GetFormulaArgs()[3].value = 42;
  EXPECT_EQ(Opcode(0, 3), 42);
  // The slot holds 42 and still counts as empty: opcode 2 looks at the reference, not at the
  // integer.
  EXPECT_EQ(Opcode(2, 3), 1);
  // The address is made up and must not be followed; the slot only has to count as filled.
  GetFormulaArgs()[3].ref.Set(reinterpret_cast<void*>(0x1234), EntityKind::Meirei);
  EXPECT_EQ(Opcode(2, 3), 0);
  GetFormulaArgs()[3].ref.Release();
  EXPECT_EQ(Opcode(2, 3), 1) << "a released handle";
}

TEST_F(FormulaValuesTest, SlotIndexOutsideTheArrayReadsEmpty) {
  // An index outside the array, on either side, gives what an unset slot gives: INT_MIN for the
  // integer, 1 for emptiness and 0 for values of an object.
  EXPECT_EQ(Opcode(0, 9), INT_MIN);
  EXPECT_EQ(Opcode(2, 9), 1);
  EXPECT_EQ(Opcode(2, -1), 1);
  EXPECT_EQ(Opcode(9, 9), 0);
  EXPECT_EQ(Opcode(145, 9), 0);
}

TEST_F(FormulaValuesTest, OfficerIdAndFields) {
  fixtures::TestWorld world;
  CBushou& officer = world.Bushou(17);
  officer.birthYear = 1534;
  officer.giri = -3;
  officer.tousotsuExp = 250;
  officer.tousotsu = 80;
  GetFormulaArgs()[1].ref.SetBushou(&officer);
  EXPECT_EQ(Opcode(1, 1), 17);
  EXPECT_EQ(Opcode(123, 1), 1534);
  EXPECT_EQ(Opcode(128, 1), -3);
  // 250 points of experience count as 2, one for each full hundred, and opcode 141 adds them to
  // the base value: 80 + 2 = 82.
  EXPECT_EQ(Opcode(137, 1), 2);
  EXPECT_EQ(Opcode(141, 1), 82);
  for (std::int32_t n : {133, 134, 135, 136, 155, 156, 190, 191}) EXPECT_EQ(Opcode(n, 1), 0) << n;
  EXPECT_EQ(Opcode(152, 1), 100);
  EXPECT_EQ(Opcode(154, 1), 10);
  EXPECT_EQ(Opcode(123, 2), 0) << "no officer in the slot";
}

TEST_F(FormulaValuesTest, ActionStackSearches) {
  // The last entry is the current action, so opcode 9 reads its action 2 and opcode 10 its value
  // 9. The entries below matter to the opcodes that search the stack.
  unit_.stack = {{1, EntityKind::Empty, 0}, {4, EntityKind::Butai, 0}, {2, EntityKind::Kyoten, 9}};
  PutUnit(0);
  const struct {
    std::int32_t opcode;
    std::int32_t value;
  } cases[] = {{9, 2},  {10, 9},   {44, 1},  {49, 1},  {51, 1}, {53, 0},    {56, 1},  {55, 1},
               {36, 0}, {37, 1},   {45, 0},  {48, 0},  {57, 1}, {11, 1500}, {35, -4}, {59, 5},
               {60, 6}, {61, 200}, {62, 12}, {63, 34}, {64, 1}, {66, 1},    {69, 10}, {70, 1}};
  for (const auto& c : cases) EXPECT_EQ(Opcode(c.opcode, 0), c.value) << c.opcode;
}

TEST_F(FormulaValuesTest, CurrentAttackOnABase) {
  PutUnit(0);
  unit_.stack = {{4, EntityKind::Butai, 0}};
  EXPECT_EQ(Opcode(48, 0), 0);
  // The action is still 4; only the target changes from a unit to a base, and that alone turns the
  // answer to 1.
  unit_.stack = {{4, EntityKind::Kyoten, 0}};
  EXPECT_EQ(Opcode(48, 0), 1);
}

TEST_F(FormulaValuesTest, ChainTestFollowsTheGroupLeader) {
  PutUnit(0);
  UnitDouble leader;
  leader.stack = {{6, EntityKind::Empty, 0}, {7, EntityKind::Empty, 0}};
  // The unit has action 6 lower in its stack but 1 on top, so on its own it fails. Its leader,
  // with 7 on top of 6, is what makes the test pass once it is linked.
  unit_.stack = {{6, EntityKind::Empty, 0}, {1, EntityKind::Empty, 0}};
  EXPECT_EQ(Opcode(20, 0), 0) << "alone, current action 1";
  unit_.leader = &leader;
  EXPECT_EQ(Opcode(20, 0), 1);
  EXPECT_EQ(Opcode(21, 0), 1);
  // Bit 10 in the leader's state is enough to break the chain, although both stacks are unchanged.
  leader.state = 1u << 10;
  EXPECT_EQ(Opcode(20, 0), 0);
  // A registry cycle ends.
  leader.state = 0;
  leader.stack = {{6, EntityKind::Empty, 0}, {1, EntityKind::Empty, 0}};
  // The two units now lead each other and neither has a passing action on top. The walk must stop
  // by itself and answer 0.
  leader.leader = &unit_;
  EXPECT_EQ(Opcode(20, 0), 0);
}

TEST_F(FormulaValuesTest, FlagDerivedUnitTests) {
  PutUnit(0);
  unit_.stack = {{1, EntityKind::Empty, 0}};
  EXPECT_EQ(Opcode(22, 0), 1);
  // Bit 5 moves the answer from opcode 22 to opcode 31 while the stack stays the same.
  unit_.state = 1u << 5;
  EXPECT_EQ(Opcode(22, 0), 0);
  EXPECT_EQ(Opcode(31, 0), 1);
  // The first flag word is cleared, so that the next result rests on bit 2 of the second word
  // alone. The lord's corps then overrides that bit.
  unit_.state = 0;
  unit_.second = 1u << 2;
  EXPECT_EQ(Opcode(18, 0), 1);
  unit_.lordCorps = true;
  EXPECT_EQ(Opcode(18, 0), 0);
}

TEST_F(FormulaValuesTest, LossRatioBounds) {
  PutKaisen(2);
  // c = i: full strength.
  EXPECT_EQ(Opcode(227, 2), 0);
  kaisen_.soldiers[0] = 200;
  EXPECT_EQ(Opcode(227, 2), 1024) << "at the threshold";
  kaisen_.soldiers[0] = 50;
  EXPECT_EQ(Opcode(227, 2), 1024) << "below the threshold";
  kaisen_.soldiers[0] = 1500;
  EXPECT_EQ(Opcode(227, 2), 0) << "above the placement strength";
  // The loss is scaled to 1024 between counter 3 and the threshold: (1000 - 600) * 1024 / (1000 -
  // 200) = 512.
  kaisen_.soldiers[0] = 600;
  EXPECT_EQ(Opcode(227, 2), 512);
  // Counter 3 equal to the threshold: no division by zero.
  kaisen_.soldiers[3] = 200;
  kaisen_.soldiers[0] = 200;
  EXPECT_EQ(Opcode(227, 2), 1024);
  // With no span left between the threshold and full strength, one soldier above the threshold
  // means no loss, and at the threshold the loss is full.
  kaisen_.soldiers[0] = 201;
  EXPECT_EQ(Opcode(227, 2), 0);
  // The extremes give differences that do not fit in 32 bits; the ratio must stay within 0 to 1024
  // for all 36 combinations.
  for (std::int32_t c : {INT_MIN, 0, INT_MAX})
    for (std::int32_t t : {INT_MIN, 0, 10000, INT_MAX})
      for (std::int32_t i : {INT_MIN, 0, INT_MAX}) {
        const std::int32_t ratio = FormulaLossRatio(c, t, i);
        EXPECT_TRUE(ratio >= 0 && ratio <= 1024) << c << " " << t << " " << i;
      }
}

TEST_F(FormulaValuesTest, BattleUnitReadsAndKindCheck) {
  // The target lies at x 10 while the heading points the other way, so target and heading cannot
  // stand in for each other.
  kaisen_.x = 0;
  kaisen_.tx = 10;
  kaisen_.hx = -1;
  PutKaisen(1);
  EXPECT_EQ(Opcode(218, 1), 0);
  EXPECT_EQ(Opcode(219, 1), 1);
  EXPECT_EQ(Opcode(220, 1), 1);
  for (std::int32_t n = 237; n <= 240; ++n) EXPECT_EQ(Opcode(n, 1), 70);
  EXPECT_EQ(Opcode(244, 1), 0);
  EXPECT_EQ(Opcode(245, 1), 1);
  EXPECT_EQ(Opcode(247, 1), 2);
  EXPECT_EQ(Opcode(221, 1), 77);
  // Replaces the battle unit in slot 1 with an army unit. The lookup then gives null and the
  // opcodes 0, although kaisen_ still exists.
  PutUnit(1);
  EXPECT_EQ(Opcode(219, 1), 0) << "not a field-battle unit";
  EXPECT_EQ(Opcode(227, 1), 0);
}

TEST_F(FormulaValuesTest, UnresolvedObjectsGiveZeroForEveryOpcode) {
  SetFormulaObjects(nullptr);
  GetFormulaArgs()[0].ref.Set(&unit_, EntityKind::Butai);
  // Starts at 3 because opcodes 0 to 2 read the slot itself, which is still filled; the others
  // need the object behind it.
  for (std::int32_t n = 3; n < kFormulaValueOpcodeCount; ++n) {
    // These two are left out of the zero rule; the officer test reads 100 and 10 from them.
    if (n == 152 || n == 154) continue;
    EXPECT_EQ(Opcode(n, 0), 0) << n;
  }
  EXPECT_EQ(Opcode(300, 0), 0);
}

}  // namespace
