// The month-start income steps: the bases' gold balance and the warning about player bases
// that earn nothing, the corps transports and the castle lords' experience, on a world of
// the player's clan (lord corps, base 100) and one computer clan (bases 101 and 102).
#include "game/world/turn/month_income.h"

#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/test_world.h"
#include "game/ai/analysis/kokuryoku.h"
#include "game/world/bases/chihou.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/records/koudou_log.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/expense_ledger.h"
#include "game/world/turn/month_turn.h"
#include "game/world/turn/month_turn_services.h"
#include "game/world/turn/month_turn_steps.h"
#include "game/world/world.h"
#include "lib/owinsys/system/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Runs the month-start steps that move gold, rice, horses and firearms to the corps and give
// castle lords experience, and checks the stocks, the ledger, the log and the messages they leave.
// The fixture links each clan, corps and base both ways, and leaves one computer base in an
// uprising as the one that must earn nothing. Tests mostly take the expected amounts from the same
// formulas the steps rest on, set the date and the stocks, and then run one step with a turn of
// its own. The ledger and the presentation are shared by the whole process, so they are cleared
// before and after each test.
class MonthIncomeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallMeireiManager();
    world_.World().Clear();
    world_.StartGame(CGameDate().Set(1560, 5, 1, 0));
    GetKinLedger().Clear();
    GetHeadlessPresentation().Clear();
    player_ = &world_.Seiryoku(3);
    world_.MakeSeiryokuValid(player_);
    player_->SetPlayer(true);
    lordCorps_ = world_.CorpsOf(player_);
    player_->AddGundan(lordCorps_, false);
    world_.GameState().PlayerGundan = lordCorps_;
    playerBase_ = Base(100, player_, lordCorps_, 40);
    computer_ = &world_.Seiryoku(4);
    world_.MakeSeiryokuValid(computer_);
    computerCorps_ = world_.CorpsOf(computer_);
    computer_->AddGundan(computerCorps_, false);
    computerBase_ = Base(101, computer_, computerCorps_, 41);
    rebelBase_ = Base(102, computer_, computerCorps_, 42);
    rebelBase_->SetBusyState2(1);  // in an uprising for three more months
    rebelBase_->SetBusyCounter(3);
    // Relinks once all clans, corps and bases are in place, so that the steps meet the finished
    // world.
    world_.World().RelinkAllRecords();
  }
  void TearDown() override {
    GetKinLedger().Clear();
    GetHeadlessPresentation().Clear();
  }

  // Links base and corps in both directions and gives the base a node of its own with a province,
  // from which the income is worked out in the doubled sources.
  CKyoten* Base(std::int32_t id, CSeiryoku* clan, CGundan* corps, std::int32_t node) {
    CKyoten* base = world_.PlaceKyoten(id, clan);
    base->SetGundan(corps);
    corps->AddMemberBase(base);
    base->SetNodeIndex(node);
    sources_.SetNodeProvince(node, 12);
    base->SetShougyou(400);
    return base;
  }
  static std::size_t LogSize() { return GetKoudouLog()->Entries().size(); }
  static std::int32_t Messages(std::int32_t id) {
    const auto& messages = GetHeadlessPresentation().messages;
    return static_cast<std::int32_t>(std::count_if(messages.begin(), messages.end(),
                                                   [id](const auto& m) { return m.msgId == id; }));
  }
  // Asks the game's own formula, so the tests check where the income goes and not the amount
  // itself.
  static std::int32_t Income(const CKyoten* base) {
    return CalcGoldIncomeOfBase(base, false, nullptr);
  }

  fixtures::TestWorld world_;
  fixtures::ParamOverride params_;
  fixtures::KyotenSourcesDouble sources_;
  CSeiryoku* player_ = nullptr;
  CSeiryoku* computer_ = nullptr;
  CGundan* lordCorps_ = nullptr;
  CGundan* computerCorps_ = nullptr;
  CKyoten* playerBase_ = nullptr;
  CKyoten* computerBase_ = nullptr;
  CKyoten* rebelBase_ = nullptr;
};

TEST_F(MonthIncomeTest, EachCorpsGainsTheBalanceOfItsDevelopableBases) {
  // The expected incomes are read before the step runs, from the state that the step will see.
  const std::int32_t playerIncome = Income(playerBase_);
  const std::int32_t computerIncome = Income(computerBase_);
  ASSERT_GT(playerIncome, 0);
  ASSERT_GT(Income(rebelBase_), 0);  // it would earn, but pays nothing in an uprising
  lordCorps_->SetGold(1000);
  computerCorps_->SetGold(1000);
  MonthTurn turn;
  EXPECT_TRUE(MonthStepKinShuushi(turn));
  EXPECT_EQ(lordCorps_->GetGold(), 1000 + playerIncome);
  EXPECT_EQ(computerCorps_->GetGold(), 1000 + computerIncome);
  // Only the player's lord corps books its income.
  const CExpenseLedger& ledger = GetKinLedger();
  // The balance is booked in two totals, so their sum has to equal the player's income; the
  // computer corps' income in it would make it too large.
  EXPECT_EQ(ledger.GetTotal(0) + ledger.GetTotal(1), playerIncome);
}

TEST_F(MonthIncomeTest, ThePlayersCorpsAlsoGainsTheDiplomaticIncomeBookedAsTotal3) {
  // The computer clan's friendship toward the player is what brings in the diplomatic gold.
  computer_->GetRelation(player_->GetIndex())->friendship = 100;
  const std::int32_t diplomatic = CalcGaikouIncome(nullptr, false);
  ASSERT_GT(diplomatic, 0);
  const std::int32_t playerIncome = Income(playerBase_);
  lordCorps_->SetGold(1000);
  computerCorps_->SetGold(1000);
  MonthTurn turn;
  EXPECT_TRUE(MonthStepKinShuushi(turn));
  EXPECT_EQ(lordCorps_->GetGold(), 1000 + playerIncome + diplomatic);
  EXPECT_EQ(computerCorps_->GetGold(), 1000 + Income(computerBase_));
  EXPECT_EQ(GetKinLedger().GetTotal(3), diplomatic);
  // Without a player's corps nobody draws it.
  world_.GameState().PlayerGundan = nullptr;
  // The first run has left its amount in total 3, which would hide whether the second run books
  // anything.
  GetKinLedger().Clear();
  MonthStepKinShuushi(turn);
  EXPECT_EQ(GetKinLedger().GetTotal(3), 0);
}

TEST_F(MonthIncomeTest, ALossIsTakenFromTheCorpsAndStopsAtZero) {
  // The effect pushes the incomes of the computer clan's bases below zero.
  sources_.SetClanEffect(computer_, 4, -1000);
  // Ending the uprising makes this base count again, so both bases share in the loss.
  rebelBase_->SetBusyState2(0);
  rebelBase_->SetBusyCounter(0);
  const std::int32_t loss = Income(computerBase_) + Income(rebelBase_);
  // The loss must be larger than 100, or the case that starts with 100 gold would not reach the
  // stop at zero.
  ASSERT_LT(loss, -100);
  const struct {
    std::int32_t gold;
    std::int32_t expected;
  } cases[] = {{1'000'000, 1'000'000 + loss}, {100, 0}, {0, 0}};
  for (const auto& c : cases) {
    computerCorps_->SetGold(c.gold);
    MonthTurn turn;
    MonthStepKinShuushi(turn);
    EXPECT_EQ(computerCorps_->GetGold(), c.expected) << c.gold;
  }
}

TEST_F(MonthIncomeTest, APlayerBaseThatWouldEarnButCannotIsWarnedOnce) {
  const std::size_t before = LogSize();
  MonthTurn turn;
  EXPECT_TRUE(MonthStepMushuunyuuWarning(turn));
  EXPECT_EQ(LogSize(), before);  // every player base can develop
  // A second player base without income shows that the warning is given once for all of them and
  // not once for each base.
  CKyoten* second = Base(103, player_, lordCorps_, 43);
  playerBase_->SetBusyState2(1);
  second->SetBusyState2(1);
  EXPECT_TRUE(MonthStepMushuunyuuWarning(turn));
  ASSERT_EQ(LogSize(), before + 1);
  EXPECT_EQ(Messages(18819), 1);
  EXPECT_EQ(Messages(16504), 1);
  const KoudouLogEntry& entry = *GetKoudouLog()->Entries().back();
  // The turn is that of the first of May, and the entry is dated the day before, the 30th of
  // April.
  EXPECT_EQ(entry.date.month, 4);
  EXPECT_EQ(entry.date.day, 30);
  // The uprising base of the computer clan warns nobody.
  playerBase_->SetBusyState2(0);
  second->SetBusyState2(0);
  EXPECT_TRUE(MonthStepMushuunyuuWarning(turn));
  EXPECT_EQ(LogSize(), before + 1);
}

TEST_F(MonthIncomeTest, ATransportMovesItsLevelsShareAndWhatDoesNotFitStays) {
  CGundan* second = world_.World().GetGundan(60);
  world_.MakeGundanValid(second, player_);
  player_->AddGundan(second, false);
  lordCorps_->SetGold(1000);
  lordCorps_->SetHorses(100);
  lordCorps_->SetSupplies(1000);
  lordCorps_->SetMuskets(500);
  // Leaves room for just 40 muskets in the receiving corps.
  second->SetMuskets(CGundan::kMaxMuskets - 40);
  lordCorps_->SetTransportPartner(second);
  // Each level moves a tenth of the stock: level 3 of 1000 gold is 300, level 1 of 100 horses is
  // 10, and level 2 of 500 muskets is 100.
  lordCorps_->SetTransportLevel(TransportGood::Gold, 3);
  lordCorps_->SetTransportLevel(TransportGood::Horses, 1);
  lordCorps_->SetTransportLevel(TransportGood::Supplies, 0);
  lordCorps_->SetTransportLevel(TransportGood::Muskets, 2);
  EXPECT_EQ(CalcYusouAmount(lordCorps_, TransportGood::Gold), 300);
  // Levels passed in take the place of the stored ones: gold has -1 here and moves nothing, though
  // the corps' own level 3 would move 300.
  const std::int8_t levels[4] = {-1, 3, 3, 3};
  EXPECT_EQ(CalcYusouAmount(lordCorps_, TransportGood::Gold, levels), 0);
  const std::size_t before = LogSize();
  MonthTurn turn;
  EXPECT_TRUE(MonthStepYusou(turn));
  EXPECT_EQ(lordCorps_->GetGold(), 700);
  EXPECT_EQ(second->GetGold(), 300);
  EXPECT_EQ(lordCorps_->GetHorses(), 90);
  EXPECT_EQ(lordCorps_->GetSupplies(), 1000);  // level 0 moves nothing
  // 100 muskets were due; only 40 fit.
  EXPECT_EQ(second->GetMuskets(), CGundan::kMaxMuskets);
  EXPECT_EQ(lordCorps_->GetMuskets(), 460);
  // The gold sent to the other corps is booked as an expense in category 7.
  EXPECT_EQ(GetKinLedger().GetCategory(7, false), 300);
  // Carried out once: the order is gone, and the player hears of it.
  EXPECT_EQ(lordCorps_->GetTransportPartner(), nullptr);
  EXPECT_EQ(lordCorps_->GetTransportLevel(TransportGood::Gold), 0);
  EXPECT_EQ(LogSize(), before + 1);
  EXPECT_EQ(Messages(19421), 1);
  // With the partner cleared, a second run finds no order and leaves the gold at 700.
  EXPECT_TRUE(MonthStepYusou(turn));
  EXPECT_EQ(lordCorps_->GetGold(), 700);
}

TEST_F(MonthIncomeTest, ATransportToAnInvalidCorpsIsCancelled) {
  CGundan* gone = world_.World().GetGundan(61);
  world_.MakeGundanValid(gone, computer_);
  computerCorps_->SetGold(1000);
  computerCorps_->SetTransportPartner(gone);
  computerCorps_->SetTransportLevel(TransportGood::Gold, 3);
  // The receiver loses its clan only after the order was given, so the step itself has to notice
  // that the order can no longer be carried out.
  gone->SetSeiryoku(nullptr);
  MonthTurn turn;
  MonthStepYusou(turn);
  EXPECT_EQ(computerCorps_->GetGold(), 1000);
  EXPECT_EQ(computerCorps_->GetTransportPartner(), nullptr);
  EXPECT_EQ(computerCorps_->GetTransportLevel(TransportGood::Gold), 0);
}

TEST_F(MonthIncomeTest, CastleLordsGainTheirMonthlyExperienceAndThePlayerHearsOfIt) {
  CBushou* lord = &world_.Bushou(70);
  CBushou* computerLord = &world_.Bushou(71);
  const struct {
    CBushou* officer;
    CKyoten* base;
    CGundan* corps;
  } lords[] = {{lord, playerBase_, lordCorps_}, {computerLord, computerBase_, computerCorps_}};
  for (const auto& l : lords) {
    l.officer->SetStatus(BushouStatus::General);
    l.officer->SetGundan(l.corps);
    l.officer->SetLocationKyoten(l.base);
    l.base->AddResident(0, l.officer);
    // The officer is made a resident of the base before he becomes its castle lord.
    l.base->SetJoushu(l.officer);
    l.officer->tousotsuExp = l.officer->buyuuExp = l.officer->chiryakuExp = l.officer->seijiExp = 0;
    world_.World().AddBushou(l.officer);
  }
  // This officer lives in the player's base without being its lord, which shows that living there
  // alone earns nothing.
  CBushou* retainer = &world_.Bushou(72);
  retainer->SetStatus(BushouStatus::General);
  retainer->SetGundan(lordCorps_);
  retainer->SetLocationKyoten(playerBase_);
  retainer->seijiExp = 0;
  world_.World().AddBushou(retainer);
  MonthTurn turn;
  EXPECT_TRUE(MonthStepJoushuExp(turn));
  // SEICHOU_EXP_JOUSHU 10, raised by SEICHOU_EXP_EXTRA_CHUUSEI 20 %; the computer's lord
  // divided by the difficulty's divisor.
  EXPECT_EQ(lord->seijiExp, 12);
  // The exact gain depends on the difficulty's divisor, so the test asks only that at least one
  // point is left after the division.
  EXPECT_GE(computerLord->seijiExp, 1);
  EXPECT_EQ(retainer->seijiExp, 0);
  // Two lords gained experience, but only the player's own is reported.
  EXPECT_EQ(Messages(18830), 1);
  EXPECT_EQ(Messages(18731), 1);
}

TEST_F(MonthIncomeTest, HorsesComeInOctoberAndFirearmsInJuly) {
  // The minimum is multiplied by the design's three units: 10 x 3 = 30 horses and 20 x 3 = 60
  // firearms. Both year parameters lie after 1560, the year of the turn.
  params_.Set(ParamId::KOKUJIN_H07ZV_GUNBA_NOUHIN_MIN, 10)
      .Set(ParamId::KOKUJIN_H07ZV_TEPPOU_NOUHIN_MIN, 20)
      .Set(ParamId::SIGEN_H07ZV_RELATEDSHISETSU_RATE, 100)
      .Set(ParamId::KOKUJIN_H07ZV_NOUHIN_INCREASE_YEAR, 1600)
      .Set(ParamId::H07ZV_TEPPOU_DENRAI_KII_YEAR, 1600);
  // Every base breeds horses (design class 2) or makes firearms (class 3) with three units.
  const struct {
    // One pointer for both steps lets a single loop run the right month, a wrong month and the
    // right month with no ten-day period elapsed.
    bool (*step)(MonthTurn&);
    std::int8_t designClass;
    std::int32_t month;
    std::int32_t tenDays;
    std::int32_t perBase;
    std::int32_t msg;
  } cases[] = {{MonthStepUmaSeisan, 2, 10, 1, 30, 19428},
               {MonthStepUmaSeisan, 2, 9, 1, 0, 0},
               {MonthStepUmaSeisan, 2, 10, 0, 0, 0},
               {MonthStepTeppouSeisan, 3, 7, 1, 60, 19427},
               {MonthStepTeppouSeisan, 3, 10, 1, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.month);
    // Every case starts again at design 4, so the same three designs are rewritten from horses to
    // firearms as the cases go on.
    std::int32_t id = 4;
    for (CKyoten* base : {playerBase_, computerBase_, rebelBase_}) {
      CKaishuuDesign* design = world_.World().GetKaishuuDesign(id++);
      std::strcpy(design->name, "Design");
      design->designClass = c.designClass;
      design->auxValue = 3;
      base->SetDesign(6, design);
    }
    world_.GameState().CurrentDate.Set(1560, c.month, 1, 0);
    world_.GameState().ElapsedTenDays = c.tenDays;
    for (CGundan* corps : {lordCorps_, computerCorps_}) {
      corps->SetHorses(0);
      corps->SetMuskets(0);
    }
    GetHeadlessPresentation().Clear();
    const std::size_t before = LogSize();
    MonthTurn turn;
    EXPECT_TRUE(c.step(turn));
    // The design class decides which of the two stocks is read below.
    const bool horses = c.designClass == 2;
    // The lord corps has a single base, so its stock equals the amount of one base.
    EXPECT_EQ(horses ? lordCorps_->GetHorses() : lordCorps_->GetMuskets(), c.perBase);
    // The base in an uprising produces nothing.
    EXPECT_EQ(horses ? computerCorps_->GetHorses() : computerCorps_->GetMuskets(), c.perBase);
    // Two corps are supplied, but only the player's gets a log entry, and none is written when
    // nothing was produced.
    EXPECT_EQ(LogSize(), before + (c.perBase > 0 ? 1 : 0));
    // Counting both titles together shows that the other product's message was not sent as well.
    EXPECT_EQ(Messages(19428) + Messages(19427), c.msg != 0 ? 1 : 0);
    if (c.msg != 0) {
      EXPECT_EQ(Messages(c.msg), 1);
    }
  }
}

TEST_F(MonthIncomeTest, ASeptemberTurnBringsInGoldAndTheHarvest) {
  params_.Set(ParamId::NAISEI_H07_HYOUROU_SHUUNYUU_KEISUU, 100);
  for (CKyoten* base : {playerBase_, computerBase_, rebelBase_}) base->SetKokudaka(1000);
  // The whole turn runs, uprisings included: support of 50 or more keeps these two calm.
  for (CKyoten* base : {playerBase_, computerBase_}) base->SetTamichuu(60);
  world_.GameState().CurrentDate.Set(1560, 9, 1, 0);
  world_.GameState().ElapsedMonths = 20;
  // A value other than zero, so that the check at the end can see the turn clear it.
  for (CSeiryoku* clan : {player_, computer_}) clan->SetHarvestByte(7);
  // Gold and rice are worked out before the turn, as its many steps may change what the formulas
  // read.
  const std::int32_t playerGold = Income(playerBase_);
  const std::int32_t computerGold = Income(computerBase_);
  const std::int32_t playerRice = CalcRiceIncomeOfBase(playerBase_, 2, nullptr);
  const std::int32_t computerRice = CalcRiceIncomeOfBase(computerBase_, 2, nullptr);
  ASSERT_GT(playerRice, 0);
  for (CGundan* corps : {lordCorps_, computerCorps_}) {
    corps->SetGold(0);
    corps->SetSupplies(0);
    corps->SetHarvestScore(0);
  }
  {
    // Goes through the whole step table in order, so other steps that touch the same stocks would
    // show up in the sums.
    MonthTurn turn(GetMonthStepTable());
    while (turn.step < MonthTurn::kStepCount) turn.Run();
  }
  // The stocks began at 0, so they must equal one income each, drawn neither twice nor in part.
  EXPECT_EQ(lordCorps_->GetGold(), playerGold);
  EXPECT_EQ(computerCorps_->GetGold(), computerGold);
  EXPECT_EQ(lordCorps_->GetSupplies(), playerRice);
  EXPECT_EQ(computerCorps_->GetSupplies(), computerRice);
  // Only the computer corps keeps its rice income as a harvest score; the player's stays at 0.
  EXPECT_EQ(lordCorps_->GetHarvestScore(), 0);
  EXPECT_EQ(computerCorps_->GetHarvestScore(), computerRice);
  EXPECT_EQ(player_->GetHarvestByte(), 0);
  EXPECT_EQ(computer_->GetHarvestByte(), 0);
  // A whole turn leaves entries in these shared services too, and TearDown does not clear them.
  GetHeadlessMonthTurnServices().Clear();
  GetHeadlessSceneRequests().requests.clear();
}

// The month-start steps at entries 3, 22, 39, 41 and 47 of the step table, run through the
// table as the month-start turn runs them.
class MonthStartStepsTest : public MonthIncomeTest {
 protected:
  void SetUp() override {
    // The clans, corps and first three bases must stand before more bases are added to them.
    MonthIncomeTest::SetUp();
    params_.Set(ParamId::KOKUJIN_H07ZV_TEPPOU_NOUHIN_MIN, 20)
        .Set(ParamId::SIGEN_H07ZV_RELATEDSHISETSU_RATE, 100)
        .Set(ParamId::KOKUJIN_H07ZV_NOUHIN_INCREASE_YEAR, 1600)
        .Set(ParamId::H07ZV_TEPPOU_DENRAI_KII_YEAR, 1600);
    // Two more bases of the lord corps and one of a second player corps.
    secondBase_ = Base(103, player_, lordCorps_, 43);
    thirdBase_ = Base(104, player_, lordCorps_, 44);
    otherCorps_ = world_.World().GetGundan(5);
    world_.MakeGundanValid(otherCorps_, player_);
    player_->AddGundan(otherCorps_, false);
    otherCorpsBase_ = Base(105, player_, otherCorps_, 45);
    std::int32_t design = 4;
    // Units in the order of the bases in the loop below: 3, 1 and 2 for the lord corps and 1 for
    // each of the others. The uneven numbers tell a true sum from one base's amount multiplied by
    // three.
    const std::int32_t units[] = {3, 1, 2, 1, 1, 1};
    std::int32_t i = 0;
    for (CKyoten* base :
         {playerBase_, secondBase_, thirdBase_, otherCorpsBase_, computerBase_, rebelBase_}) {
      // Each base gets a design record of its own, 4 to 9, since the units are stored in the
      // design and not in the base.
      CKaishuuDesign* d = world_.World().GetKaishuuDesign(design++);
      std::strcpy(d->name, "Design");
      d->designClass = 3;  // firearms
      d->auxValue = static_cast<std::int8_t>(units[i++]);
      base->SetDesign(6, d);
    }
    // The base fixture linked its records before these bases and the second corps were added, so
    // the links are made again.
    world_.World().RelinkAllRecords();
    for (CGundan* corps : {lordCorps_, otherCorps_, computerCorps_}) corps->SetMuskets(0);
  }
  // Calls a single entry of the table with a new turn, so no earlier entry changes the world
  // first.
  static bool RunEntry(std::int32_t entry) {
    MonthTurn turn;
    return GetMonthStepTable()[static_cast<std::size_t>(entry)](turn);
  }
  // Sets the date and the elapsed ten-day periods together, because a delivery needs the right
  // month and at least one period.
  void At(std::int32_t month, std::int32_t day, std::int32_t tenDays) {
    world_.GameState().CurrentDate.Set(1560, month, day, 0);
    world_.GameState().ElapsedTenDays = tenDays;
  }

  CKyoten* secondBase_ = nullptr;
  CKyoten* thirdBase_ = nullptr;
  CGundan* otherCorps_ = nullptr;
  CKyoten* otherCorpsBase_ = nullptr;
};

TEST_F(MonthStartStepsTest, JulysGunDeliveryIsLoggedForTheLordCorpsAloneDatedTheDayBefore) {
  // The amounts are taken while the date is still in May and must already be above zero: the wait
  // for July lies in the step and not in this formula.
  const std::int32_t delivery[] = {CalcGunDelivery(playerBase_), CalcGunDelivery(secondBase_),
                                   CalcGunDelivery(thirdBase_), CalcGunDelivery(otherCorpsBase_),
                                   CalcGunDelivery(computerBase_)};
  for (std::int32_t d : delivery) ASSERT_GT(d, 0);
  EXPECT_NE(delivery[0], delivery[1]);  // the bases' own amounts are summed, not one of them
  At(7, 1, 5);
  const std::size_t before = LogSize();
  EXPECT_TRUE(RunEntry(47));
  // Three bases make up the lord corps' total. The second player corps receives its own delivery
  // but is left out of the logged sum.
  const std::int32_t total = delivery[0] + delivery[1] + delivery[2];
  EXPECT_EQ(lordCorps_->GetMuskets(), total);
  EXPECT_EQ(otherCorps_->GetMuskets(), delivery[3]);
  EXPECT_EQ(computerCorps_->GetMuskets(), delivery[4]);  // the base in an uprising gives none
  ASSERT_EQ(LogSize(), before + 1);
  const KoudouLogEntry& entry = *GetKoudouLog()->Entries().back();
  EXPECT_EQ(entry.date.year, 1560);
  EXPECT_EQ(entry.date.month, 6);
  // July 1 minus one day: the delivery is entered under the last day of June.
  EXPECT_EQ(entry.date.day, 30);
  ASSERT_EQ(Messages(19427), 1);
  ASSERT_EQ(Messages(16924), 1);
  // Title and text both carry the lord corps' total.
  for (const auto& m : GetHeadlessPresentation().messages) {
    if (m.msgId != 19427 && m.msgId != 16924) continue;
    // Looks through all the arguments, so the test does not depend on where the title and the text
    // place the number.
    const bool carriesTotal = std::any_of(m.args.begin(), m.args.end(), [total](const MsgArg& a) {
      return a.kind == MsgArg::Kind::Number && a.number == total;
    });
    EXPECT_TRUE(carriesTotal) << m.msgId;
  }
}

TEST_F(MonthStartStepsTest, TheGunDeliveryWaitsForJulyAndTheFirstTenDays) {
  struct Case {
    std::int32_t month, tenDays;
  };
  // The first three cases have enough ten-day periods but the wrong month, and the last has July
  // but no period elapsed.
  for (const Case c : {Case{6, 5}, Case{8, 5}, Case{1, 5}, Case{7, 0}}) {
    // Puts both values in one number for the failure text: July with 0 periods shows as 700.
    SCOPED_TRACE(c.month * 100 + c.tenDays);
    At(c.month, 1, c.tenDays);
    const std::size_t before = LogSize();
    GetHeadlessPresentation().Clear();
    EXPECT_TRUE(RunEntry(47));
    for (CGundan* corps : {lordCorps_, otherCorps_, computerCorps_})
      EXPECT_EQ(corps->GetMuskets(), 0);
    EXPECT_EQ(LogSize(), before);
    EXPECT_TRUE(GetHeadlessPresentation().messages.empty());
  }
}

TEST_F(MonthStartStepsTest, GunStocksStopAtTheCorpsLimit) {
  // One below the limit, so the delivery of three bases must be cut to a single musket.
  lordCorps_->SetMuskets(CGundan::kMaxMuskets - 1);
  At(7, 1, 5);
  EXPECT_TRUE(RunEntry(47));
  EXPECT_EQ(lordCorps_->GetMuskets(), 9'999'999);
  // Pins the constant as well, since a changed limit has to be noticed here.
  EXPECT_EQ(CGundan::kMaxMuskets, 9'999'999);
}

TEST_F(MonthStartStepsTest, WithoutAPlayerCorpsTheBasesDeliverButNothingIsLogged) {
  world_.GameState().PlayerGundan = nullptr;
  At(7, 1, 5);
  const std::size_t before = LogSize();
  EXPECT_TRUE(RunEntry(47));
  // The stock still grows: the player's corps is needed for the report, not for the delivery.
  EXPECT_GT(lordCorps_->GetMuskets(), 0);
  EXPECT_EQ(LogSize(), before);
}

TEST_F(MonthStartStepsTest, ABaseWithoutACorpsDeliversToNobodyAndAddsNothing) {
  // The expected total leaves out the first base, whose amount is checked to be above zero;
  // otherwise its absence would prove nothing.
  const std::int32_t counted = CalcGunDelivery(secondBase_) + CalcGunDelivery(thirdBase_);
  ASSERT_GT(CalcGunDelivery(playerBase_), 0);
  playerBase_->SetGundan(nullptr);
  At(7, 1, 5);
  EXPECT_TRUE(RunEntry(47));
  EXPECT_EQ(lordCorps_->GetMuskets(), counted);
  ASSERT_EQ(Messages(19427), 1);
  for (const auto& m : GetHeadlessPresentation().messages) {
    if (m.msgId != 19427) continue;
    ASSERT_FALSE(m.args.empty());
    // The reported total must match the stock, so the amount of the base without a corps may not
    // slip into the message either.
    EXPECT_EQ(m.args[0].number, counted);
  }
}

TEST_F(MonthStartStepsTest, TheTurnOfTheFirstOfMarchClearsEveryRegionsWeatherCounts) {
  // Entry 3 has a gate of its own for the first of March, while the other four open at the start
  // of a month.
  EXPECT_EQ(GetMonthStepGate(3), MonthGate::MarchFirst);
  for (std::int32_t entry : {22, 39, 41, 47})
    EXPECT_EQ(GetMonthStepGate(entry), MonthGate::MonthStart);
  for (std::int32_t id = 0; id < 12; ++id) {
    CChihou* region = world_.World().GetChihou(id);
    ASSERT_NE(region, nullptr) << id;
    // Each region starts with counts above zero, the snow running from 1 to 12, so a region that
    // the step passes over is seen.
    region->SetRainCount(CChihou::kMaxRainCount);
    region->SetSnowCount(id + 1);
  }
  At(3, 1, 5);
  EXPECT_TRUE(RunEntry(3));
  for (std::int32_t id = 0; id < 12; ++id) {
    EXPECT_EQ(world_.World().GetChihou(id)->GetRainCount(), 0) << id;
    EXPECT_EQ(world_.World().GetChihou(id)->GetSnowCount(), 0) << id;
  }
}

TEST_F(MonthStartStepsTest, EntryTwentyTwoChangesNothingAndAllFiveAnswerTrue) {
  At(7, 1, 5);
  // An unchanged generator state shows that the entry draws no random number, which would shift
  // every later draw.
  const std::uint32_t random = GetRandomState();
  const std::size_t before = LogSize();
  EXPECT_TRUE(RunEntry(22));
  EXPECT_EQ(GetRandomState(), random);
  EXPECT_EQ(LogSize(), before);
  EXPECT_EQ(lordCorps_->GetMuskets(), 0);
  EXPECT_TRUE(GetHeadlessPresentation().messages.empty());
  // This comes last because entry 47 delivers firearms on this July date and would upset the
  // checks above that nothing changed.
  for (std::int32_t entry : {3, 22, 39, 41, 47}) EXPECT_TRUE(RunEntry(entry)) << entry;
}

}  // namespace
