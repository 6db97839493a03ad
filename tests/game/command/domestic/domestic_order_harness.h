// The world the domestic-order tests share: the player's clan with its lord corps and a
// second corps, a base of the lord corps with a leader standing there (30 work a day),
// the order registry, and the steps of the registry at a given day and hour.
#pragma once

#include "fixtures/world/doubles/game_rules_double.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/test_world.h"
#include "game/command/order_frame.h"
#include "game/save/archive.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/expense_ledger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace domestic_order_harness {

inline std::int32_t CommandPhaseScene() { return kCommandPhaseScene; }

class DomesticOrderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallMeireiManager();
    world_.World().Clear();
    GetKinLedger().Clear();
    GetHeadlessPresentation().Clear();
    GetHeadlessMapView().Clear();
    params_.Set(ParamId::KOKUJIN_H07_TOKUNOU_JINDATE, 2);
    SetDay(1, 0);
    player_ = &world_.Seiryoku(6);
    world_.MakeSeiryokuValid(player_);
    player_->SetPlayer(true);
    player_->SetSmallTable(4, 20);  // 40 work from the ability
    lordCorps_ = world_.Record<CGundan>(30);
    world_.MakeGundanValid(lordCorps_, player_);
    player_->AddGundan(lordCorps_, false);
    otherCorps_ = world_.Record<CGundan>(31);
    world_.MakeGundanValid(otherCorps_, player_);
    player_->AddGundan(otherCorps_, false);
    base_ = world_.PlaceKyoten(20, player_);
    leader_ = &world_.Bushou(10);
    leader_->SetSeiji(115);  // (40 + 0 + 115) / 5 - 1 = 30 a day
    leader_->SetLocationKyoten(base_);
    leader_->SetStatus(BushouStatus::General);
    UseCorps(lordCorps_);
  }
  void TearDown() override {
    SetSceneTypeSource(nullptr);
    GetKinLedger().Clear();
    GetHeadlessPresentation().Clear();
    GetHeadlessMapView().Clear();
  }

  void UseCorps(CGundan* corps) {
    base_->SetGundan(corps);
    corps->SetGold(10000);
    corps->SetFreeWorkers(100);
    leader_->SetGundan(corps);
  }
  void SetDay(std::int32_t day, std::int32_t hour) {
    CGameDate today;
    today.Set(1560, 5, day, hour);
    world_.StartGame(today);
  }
  // The registry's pass at the day and hour.
  void Pass(std::int32_t day, std::int32_t hour) {
    SetDay(day, hour);
    GetMeireiManager()->Update();
  }
  static std::int32_t CountMessages(std::int32_t msgId) {
    const auto& messages = GetHeadlessPresentation().messages;
    return static_cast<std::int32_t>(std::count_if(
        messages.begin(), messages.end(),
        [msgId](const CRecordingPresentation::Message& m) { return m.msgId == msgId; }));
  }
  static bool PlayedSe(std::int32_t id) {
    const auto& sounds = GetHeadlessPresentation().sounds;
    return std::any_of(sounds.begin(), sounds.end(),
                       [id](const CRecordingPresentation::Sound& s) { return s.id == id; });
  }
  bool RulesCalled(const std::string& call) const {
    return std::find(rules_.calls.begin(), rules_.calls.end(), call) != rules_.calls.end();
  }
  // The whole registry in its saved form.
  static std::vector<std::uint8_t> SaveRegistry() {
    CArchive archive;
    std::vector<std::uint8_t> buffer(200000);
    EXPECT_TRUE(archive.OpenFixedBuffer(buffer.data(), static_cast<std::int32_t>(buffer.size()),
                                        CArchive::kModeSave, false));
    EXPECT_TRUE(GetMeireiManager()->Serialize(archive));
    buffer.resize(static_cast<std::size_t>(archive.GetPosition()));
    return buffer;
  }
  // Saves the registry, loads it back and answers whether saving again gives the bytes.
  static bool SaveLoadSaveIsIdentical() {
    const std::vector<std::uint8_t> first = SaveRegistry();
    std::vector<std::uint8_t> copy = first;
    CArchive load;
    EXPECT_TRUE(load.OpenFixedBuffer(copy.data(), static_cast<std::int32_t>(copy.size()),
                                     CArchive::kModeLoad, false));
    EXPECT_TRUE(GetMeireiManager()->Serialize(load));
    return SaveRegistry() == first;
  }

  fixtures::TestWorld world_;
  fixtures::ParamOverride params_;
  fixtures::GameRulesDouble rules_;
  CSeiryoku* player_ = nullptr;
  CGundan* lordCorps_ = nullptr;
  CGundan* otherCorps_ = nullptr;
  CKyoten* base_ = nullptr;
  CBushou* leader_ = nullptr;
};

}  // namespace domestic_order_harness
