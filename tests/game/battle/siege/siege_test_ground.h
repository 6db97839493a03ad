// What the structure tests stand on: a table of placed objects as the battle ground lists
// them (placed at battle points, the map's unit scale 1,024), the battle formulas of the
// fixture, and the siege's pools on the test field's heap.
#pragma once

#include "fixtures/formula/formula_file_builder.h"
#include "fixtures/world/checks/counting_allocator.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/siege/kaisen_siege_structures.h"
#include "game/core/formula.h"
#include "game/core/formula_file.h"
#include "game/world/formula_values.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace siege_test {

inline constexpr std::int32_t kUnitScale = 1024;

// The world x (or z) of a battle coordinate at the default unit scale: the inverse of the
// placed-object conversion, exact for even coordinates.
inline float WorldOfBattle(std::int32_t b) {
  return static_cast<float>(kKaisenGridOriginMap + b / 2) * 5.0f / kUnitScale;
}

class PlacedObjectsTable final : public IKaisenPlacedObjects {
 public:
  struct Record {
    std::int32_t type;
    Vector4 position;
    float rotation;
    std::uint8_t variant;
    bool shown;
  };
  struct Move {
    std::int32_t index;
    Vector4 position;
    float rotation;
  };

  // An object at a battle point, `height` above the flat ground.
  std::int32_t Add(std::int32_t type, battle_math::IntVec at, float rotation = 0.0f,
                   float height = 0.0f, std::uint8_t variant = 0) {
    records.push_back(
        {type, {WorldOfBattle(at.x), height, WorldOfBattle(at.y), 1.0f}, rotation, variant, false});
    return static_cast<std::int32_t>(records.size()) - 1;
  }

  std::vector<std::int32_t> ObjectsOfType(std::int32_t type) const override {
    std::vector<std::int32_t> out;
    for (std::size_t i = 0; i < records.size(); ++i)
      if (records[i].type == type) out.push_back(static_cast<std::int32_t>(i));
    return out;
  }
  std::int32_t TypeOf(std::int32_t i) const override { return At(i).type; }
  Vector4 PositionOf(std::int32_t i) const override { return At(i).position; }
  float RotationOf(std::int32_t i) const override { return At(i).rotation; }
  std::uint8_t VariantOf(std::int32_t i) const override { return At(i).variant; }
  bool IsShown(std::int32_t i) const override { return At(i).shown; }
  void SetShown(std::int32_t i, bool shown) override { records[std::size_t(i)].shown = shown; }
  void MoveObject(std::int32_t i, const Vector4& position, float rotation) override {
    records[std::size_t(i)].position = position;
    records[std::size_t(i)].rotation = rotation;
    moves.push_back({i, position, rotation});
  }
  void RefreshObjects() override { ++refreshes; }
  std::int32_t UnitScale() const override { return kUnitScale; }

  std::vector<Record> records;
  std::vector<Move> moves;
  std::int32_t refreshes = 0;

 private:
  const Record& At(std::int32_t i) const { return records[std::size_t(i)]; }
};

// The manager's battle conditions that the structure tests change, back at their defaults
// (the manager outlives every test, so none leaks into the next).
inline void ResetSiegeConditions(CKaisenButaiManager& manager) {
  manager.castle = nullptr;
  manager.castleStrength = 0;
  manager.castleSide = 0;
  manager.sceneryDirty = 0;
  manager.conditions = {};
}

// The fixture's battle formulas (26 the tower's fire 60, 28 the core's 80, 30 a block's
// damage to a structure 40) loaded into the formula store for a test's length.
class SiegeFormulas {
 public:
  SiegeFormulas() {
    folder_ =
        std::filesystem::path(::testing::TempDir()) /
        ("siege_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    ok_ = GetFormulaStore().Init(kFormulaStoreFormulas, kFormulaStoreNodes, &allocator_) &&
          fixtures::WriteBattleFormulaFiles(folder_.string());
    if (ok_) LoadFormulaFilesFrom(folder_.string());
  }
  ~SiegeFormulas() {
    GetFormulaStore().Release();
    ResetFormulaArgs();
    std::filesystem::remove_all(folder_);
  }
  SiegeFormulas(const SiegeFormulas&) = delete;
  SiegeFormulas& operator=(const SiegeFormulas&) = delete;
  bool Ok() const { return ok_; }

 private:
  fixtures::CountingAllocator allocator_;
  std::filesystem::path folder_;
  bool ok_ = false;
};

// The formula's constant value in the fixture.
inline std::int32_t FormulaConstant(std::int32_t id) {
  for (const auto& c : fixtures::kBattleFormulaConstants)
    if (c.id == id) return c.value;
  return 0;
}

}  // namespace siege_test
