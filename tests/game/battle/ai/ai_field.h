// A battle field for the battle AI's tests: the unit test field with a world of officers,
// battle formulas 1 and 2 of our own (the subject's troops in hundreds and in fifties), units
// placed with officers by id, contact lists filled by hand, and a listener that records the
// passes a think starts.
#pragma once

#include "fixtures/formula/formula_file_builder.h"
#include "fixtures/world/checks/counting_allocator.h"
#include "fixtures/world/test_world.h"
#include "game/battle/ai/kaisen_ai.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/kaisen_scene.h"
#include "game/core/formula.h"
#include "game/core/formula_file.h"
#include "game/save/system_config.h"
#include "game/world/formula_values.h"
#include "game/world/live/live_formula_objects.h"
#include "tests/game/battle/units/battle_field.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace ai_test {

// evalA = troops / 100 (formula 1), evalB = troops / 50 (formula 2).
inline constexpr std::int32_t kAiEvalADivisor = 100;
inline constexpr std::int32_t kAiEvalBDivisor = 50;

// The AI's two formulas loaded into a store of `formulas` entries (fewer than 3 leave
// formula 2 out, fewer than 2 both).
class AiFormulas {
 public:
  explicit AiFormulas(std::int32_t formulas = kFormulaStoreFormulas) {
    folder_ = std::filesystem::path(::testing::TempDir()) /
              ("ai_formulas_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    using fixtures::FormulaOp;
    using fixtures::FormulaValue;
    fixtures::FormulaFileBuilder file;
    file.Record(1, {FormulaOp(4), FormulaValue(223), 0, kAiEvalADivisor});
    file.Record(2, {FormulaOp(4), FormulaValue(223), 0, kAiEvalBDivisor});
    ok_ = GetFormulaStore().Init(formulas, kFormulaStoreNodes, &allocator_) &&
          file.EndMark().WriteFormulaFile(folder_.string(), 0) &&
          fixtures::FormulaFileBuilder().EndMark().WriteFormulaFile(folder_.string(), 1);
    if (!ok_) return;
    LoadFormulaFilesFrom(folder_.string());
    InstallFormulaValueTable();
    previous_ = SetFormulaObjects(&objects_);
    installed_ = true;
  }
  ~AiFormulas() {
    if (installed_) {
      SetFormulaObjects(previous_);
      GetFormulaStore().SetValueTable(nullptr);
    }
    GetFormulaStore().Release();
    ResetFormulaArgs();
    std::filesystem::remove_all(folder_);
  }
  AiFormulas(const AiFormulas&) = delete;
  AiFormulas& operator=(const AiFormulas&) = delete;
  bool Ok() const { return ok_; }

 private:
  fixtures::CountingAllocator allocator_;
  std::filesystem::path folder_;
  CLiveFormulaObjects objects_;
  IFormulaObjects* previous_ = nullptr;
  bool installed_ = false;
  bool ok_ = false;
};

// Records every pass a thinker starts, with the side it was given.
class PassLog final : public IKaisenAiPassListener {
 public:
  void OnPass(KaisenAiPass pass, std::int32_t side) override { passes.emplace_back(pass, side); }
  std::int32_t Count(KaisenAiPass pass) const {
    std::int32_t n = 0;
    for (const auto& entry : passes) n += entry.first == pass ? 1 : 0;
    return n;
  }
  std::vector<std::pair<KaisenAiPass, std::int32_t>> passes;
};

// Game setting 13 at a value for a test's length.
class ScopedSetting13 {
 public:
  explicit ScopedSetting13(std::int32_t value)
      : previous_(CSystemConfig::GetInstance().GetOptions().GetSetting2(13)) {
    CSystemConfig::GetInstance().GetOptions().SetSetting2(13, value);
  }
  ~ScopedSetting13() { CSystemConfig::GetInstance().GetOptions().SetSetting2(13, previous_); }
  ScopedSetting13(const ScopedSetting13&) = delete;
  ScopedSetting13& operator=(const ScopedSetting13&) = delete;

 private:
  std::int32_t previous_;
};

class AiFieldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(field_.Up());
    ASSERT_TRUE(formulas_.Ok());
  }
  void TearDown() override {
    GetKaisenAi(1).passListener = nullptr;
    GetKaisenAi(0).passListener = nullptr;
    SetSecondKaisenAi(false);
    CKaisenButaiManager& manager = GetUnitManager();
    manager.sideRecord = {};
    manager.castle = nullptr;
    manager.castleSide = 0;
    manager.conditions = {};
    manager.lightPreset = 0;
    GetSetupBlock().specialState = 0;
    GetSetupBlock().setupRecord.id = 0;
  }

  // A unit of `troops` at a point, led by the officers of the ids (none by default).
  CKaisenButai& Unit(std::int32_t index, std::int32_t side, battle_math::IntVec at,
                     std::vector<std::int32_t> officerIds = {}, std::int32_t troops = 20000) {
    battle_test::UnitPlan plan;
    plan.index = index;
    plan.side = side;
    plan.at = at;
    plan.troops = troops;
    for (std::int32_t id : officerIds) plan.officers.push_back(&world_.Bushou(id));
    return field_.Place(plan);
  }
  // A contact entry of `list` (0 friends near, 1 enemies near, 2 engaged, 3 engaged by).
  static void Contact(CKaisenButai& unit, std::int32_t list, CKaisenButai& other) {
    auto* node = unit.contacts[list].Take(true);
    node->payload = {&other, 0, battle_math::SquaredDistance(unit.position, other.position), 0, 0};
  }
  // `a` engages `b`: a's engaged list and b's engaged-by list.
  static void Engage(CKaisenButai& a, CKaisenButai& b) {
    Contact(a, 2, b);
    Contact(b, 3, a);
  }
  static KaisenUnitEval& Eval(const CKaisenButai& unit) {
    return GetKaisenAi().unitEval[std::size_t(unit.index)];
  }
  static KaisenTickRecord& Tick(const CKaisenButai& unit, std::int32_t side = 1) {
    return GetKaisenAi(side).tick[std::size_t(unit.index)];
  }

  fixtures::TestWorld world_;
  battle_test::BattleField field_;
  AiFormulas formulas_;
};

}  // namespace ai_test
