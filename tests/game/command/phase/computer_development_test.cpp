// A computer corps' development over one month of command phases: the phase's upkeep gives
// the corps its workers (a corps read from a scenario comes without workers and without its
// active flag), the corps' planner turn then marks one development at each of its bases with
// a development officer, and the next phase's development step raises each marked value by
// the development formula's gain for that officer and season, and no other value.
#include "game/ai/plan/ai_turn.h"
#include "game/command/phase/command_phase_rules.h"

#include "fixtures/world/ai/ai_province_world.h"
#include "fixtures/world/doubles/kyoten_rule_services_double.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/turn/command_phase_upkeep.h"
#include "game/world/turn/game_state.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

constexpr std::int32_t kComputerDevelopmentKinds = 3;

class ComputerDevelopmentTest : public ::testing::Test {
 protected:
  ComputerDevelopmentTest() : world_(1) {
    CSeiryoku* clan = world_.Clan(1);
    CKyoten* castle = world_.PlaceIn(100, clan, 0);
    corps_ = castle->GetGundan();
    bases_ = {castle, world_.PlaceIn(101, clan, 0, false, corps_)};
    for (CKyoten* base : bases_) {
      base->SetKokudakaMax(3000);
      base->SetShougyouMax(3000);
      base->SetHeishitsuMax(3000);
      base->SetKokudaka(800);
      base->SetShougyou(600);
      base->SetHeishitsu(400);
      base->SetJinkou(20000);
      world_.AddGeneral(base);
    }
    corps_->SetGold(20000);
    corps_->SetFreeWorkers(0);
    world_.World().World().RelinkAllRecords();
    // The planners' month gates are open on the game's first day.
    world_.World().GameState().ElapsedDays = 0;
    world_.Params().Set(ParamId::H07NUMWOKER_CMDNAISEIKAIHATSU, 2);
  }

  // The kinds marked at the base.
  static std::vector<std::int32_t> MarkedKinds(const CKyoten* base) {
    std::vector<std::int32_t> kinds;
    for (std::int32_t kind = 0; kind < kComputerDevelopmentKinds; ++kind)
      if (base->TestKaihatsuFlag(kind)) kinds.push_back(kind);
    return kinds;
  }
  // A month's gain of the kind at the base under its development officer.
  static std::int32_t FormulaGain(const CKyoten* base, std::int32_t kind) {
    std::array<std::int32_t, kComputerDevelopmentKinds> gain{};
    CalcDevelopment(&gain[0], &gain[1], &gain[2], base->GetKaihatsuBushou(), base->GetSeiryoku(),
                    GetKyotenProvince(base), base, kind == 0, kind == 1, kind == 2,
                    GetWorld()->GetGameState()->GetSeason(),
                    GetParam(ParamId::NAISEI_H07_PER_MONTH), true);
    return gain[static_cast<std::size_t>(kind)];
  }
  void PlannerTurn() {
    AiTurn(corps_, 0, 0, 1);
    AiTurn(corps_, 1, 0, 1);
  }

  fixtures::AiProvinceWorld world_;
  fixtures::KyotenRuleServicesDouble services_;
  CGundan* corps_ = nullptr;
  std::vector<CKyoten*> bases_;
};

TEST_F(ComputerDevelopmentTest, ThePlannerTurnMarksADevelopmentTheNextPhaseRaisesItByTheFormula) {
  ASSERT_FALSE(corps_->IsActive());
  // Without workers the planner marks nothing.
  PlannerTurn();
  for (const CKyoten* base : bases_) EXPECT_TRUE(MarkedKinds(base).empty()) << base->GetIndex();

  StartCommandPhaseUpkeep();
  ASSERT_GT(corps_->GetFreeWorkers(), 0);
  PlannerTurn();
  struct Marked {
    CKyoten* base;
    std::int32_t kind;
    std::array<std::int32_t, kComputerDevelopmentKinds> before;
    std::int32_t gain;
  };
  std::vector<Marked> marked;
  for (CKyoten* base : bases_) {
    SCOPED_TRACE(base->GetIndex());
    const std::vector<std::int32_t> kinds = MarkedKinds(base);
    ASSERT_EQ(kinds.size(), 1u);
    ASSERT_NE(base->GetKaihatsuBushou(), nullptr);
    Marked m{base, kinds.front(), {}, FormulaGain(base, kinds.front())};
    for (std::int32_t kind = 0; kind < kComputerDevelopmentKinds; ++kind)
      m.before[static_cast<std::size_t>(kind)] = base->GetDevelopment(kind);
    ASSERT_GT(m.gain, 0);
    marked.push_back(m);
  }

  CCommandPhaseRules().ChargeDevelopmentUpkeep();
  for (const Marked& m : marked) {
    SCOPED_TRACE(m.base->GetIndex());
    for (std::int32_t kind = 0; kind < kComputerDevelopmentKinds; ++kind)
      EXPECT_EQ(m.base->GetDevelopment(kind),
                m.before[static_cast<std::size_t>(kind)] + (kind == m.kind ? m.gain : 0))
          << kind;
  }
}

}  // namespace
