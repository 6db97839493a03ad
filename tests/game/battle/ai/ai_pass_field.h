// The field of the battle AI's pass tests (repositioning, per-unit decisions, tactic
// selection): the AI test field with the scoring formulas added, the commands read back
// from the battle command queue, and the prepared battles the passes treat apart.
#pragma once

#include "fixtures/battle/battle_ai_files.h"
#include "fixtures/formula/battle_ai_formulas.h"
#include "game/battle/ai/kaisen_ai.h"
#include "game/battle/commands/kaisen_command_queue.h"
#include "game/battle/kaisen_scene.h"
#include "game/core/formula_file.h"
#include "tests/game/battle/ai/ai_field.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace ai_test {

constexpr battle_math::IntVec Cells(std::int32_t x, std::int32_t y) { return {x * 1024, y * 1024}; }

class AiPassTest : public AiFieldTest {
 protected:
  void SetUp() override {
    AiFieldTest::SetUp();
    const fixtures::FormulaFileBuilder file = fixtures::BattleAiFormulaFile();
    ASSERT_TRUE(DefineFormulasFromBytes(file.Bytes().data(),
                                        static_cast<std::uint32_t>(file.Bytes().size())));
  }

  void TearDown() override {
    GetSetupBlock().setupRecord = {};
    GetSetupBlock().fromEngagement = 0;
    AiFieldTest::TearDown();
  }

  // The commands waiting in a side's queue, in order.
  static std::vector<KaisenCommand> Queued(std::int32_t side) {
    std::vector<KaisenCommand> out;
    const auto& list = GetKaisenCommandQueue().Commands();
    for (auto* n = list.Head(std::uint32_t(side)); n != nullptr; n = n->next)
      out.push_back(n->payload);
    return out;
  }
  static std::size_t QueuedCount() { return Queued(0).size() + Queued(1).size(); }
  // The command of `kind` a side's queue holds for the unit; kind 255 in the result when
  // there is none.
  static KaisenCommand QueuedOf(std::int32_t side, const CKaisenButai& unit,
                                KaisenCommandKind kind) {
    for (const KaisenCommand& c : Queued(side))
      if (c.unit == unit.index && c.kind == static_cast<std::uint8_t>(kind)) return c;
    KaisenCommand none;
    none.kind = kKaisenNoArg;
    return none;
  }
  // A prepared battle of the record's id runs.
  static void RunPreparedBattle(std::int32_t recordId) {
    KaisenSetupBlock& block = GetSetupBlock();
    block.setupRecord = fixtures::BattleAiSetupRecord(recordId);
    block.specialState = 2;
    block.fromEngagement = 0;
  }
};

}  // namespace ai_test
