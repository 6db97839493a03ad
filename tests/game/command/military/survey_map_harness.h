// The map the survey-order and mission-target tests share: six bases 20..25 at places
// 1,000 apart on one road through one province (map nodes 100..105), and a free place far
// beyond them (node 106 at 20,000). Bases 20..22 belong to the player's lord corps, 23..25
// to clan 7's corps. Road records 30 + i join node 100 + i and node 101 + i (the map's
// own links carry the road map's one open road). The player's leader (officer 10) stands
// at base 20, clan 7's leader (officer 11) at base 23. The passes keep the player's corps
// as the game state's player corps.
#pragma once

#include "fixtures/world/map/road_map.h"
#include "game/world/bases/chihou.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "tests/game/command/domestic/domestic_order_harness.h"

#include <array>
#include <memory>
#include <vector>

namespace survey_map_harness {

class SurveyMapTest : public domestic_order_harness::DomesticOrderTest {
 protected:
  static constexpr std::int32_t kBases = 6;
  static constexpr std::int32_t kFirstBase = 20;
  static constexpr std::int32_t kFirstNode = 100;
  static constexpr std::int32_t kFarNode = kFirstNode + kBases;
  static constexpr MapPoint kFarPoint{20000, 0};

  void SetUp() override {
    DomesticOrderTest::SetUp();
    params_.Set(ParamId::CHOUSA_H07_CHIRYAKU_MID, 60)
        .Set(ParamId::CHOUSA_H07_CHIRYAKU_HI, 80)
        .Set(ParamId::CHOUSA_H07_KAKURITSU, 100)
        .Set(ParamId::CHOUSA_H07_NODE_MID, 1)
        .Set(ParamId::CHOUSA_H07_NODE_HI, 3)
        .Set(ParamId::H07_JUNSATSU_COST, 100)
        .Set(ParamId::H07_TEISATSU_COST, 50)
        .Set(ParamId::SEICHOU_EXP_CHOUSA, 5);
    rival_ = &world_.Seiryoku(7);
    world_.MakeSeiryokuValid(rival_);
    rivalCorps_ = world_.Record<CGundan>(40);
    world_.MakeGundanValid(rivalCorps_, rival_);
    rival_->AddGundan(rivalCorps_, false);
    map_ = std::make_unique<fixtures::RoadMap>(world_);
    kuni_ = map_->Province(6);
    std::vector<fixtures::RoadMap::Handle> places;
    for (std::int32_t i = 0; i < kBases; ++i) places.push_back(map_->Place(kuni_, PointOf(i)));
    for (std::size_t i = 0; i + 1 < places.size(); ++i) map_->Road(places[i], places[i + 1]);
    map_->Road(places.back(), map_->Place(kuni_, kFarPoint));
    map_->Build(100, 30000);
    for (std::int32_t i = 0; i < kBases; ++i) {
      const bool own = i < 3;
      CKyoten* base = map_->PlaceBase(kFirstBase + i, own ? player_ : rival_,
                                      places[static_cast<std::size_t>(i)]);
      CGundan* corps = own ? lordCorps_ : rivalCorps_;
      world_.CorpsOf(own ? player_ : rival_)->RemoveMemberBase(base);
      base->SetGundan(corps);
      corps->AddMemberBase(base);
      bases_[static_cast<std::size_t>(i)] = base;
      CKaidou* road = Road(i);
      road->ends[0] = world_.World().GetMapNode(kFirstNode + i);
      road->ends[1] = world_.World().GetMapNode(kFirstNode + i + 1);
    }
    base_->Residents(0)->push_back(leader_);
    leader_->SetChiryaku(50);
    rivalLeader_ = &world_.Bushou(11);
    rivalLeader_->SetLocationKyoten(Base(3));
    rivalLeader_->SetStatus(BushouStatus::General);
    rivalLeader_->SetGundan(rivalCorps_);
    rivalLeader_->SetChiryaku(50);
    Base(3)->Residents(0)->push_back(rivalLeader_);
    rivalCorps_->SetGold(10000);
    Day(1, 0);
  }
  void TearDown() override {
    map_.reset();
    DomesticOrderTest::TearDown();
  }

  static MapPoint PointOf(std::int32_t i) { return {1000 * i, 0}; }
  CKyoten* Base(std::int32_t i) { return bases_[static_cast<std::size_t>(i)]; }
  CKaidou* Road(std::int32_t i) { return world_.World().GetKaidou(30 + i); }
  CMapGraphVertex* Point(std::int32_t i) {
    return CMapGraph::GetInstance().NodeVertices().Get(static_cast<std::uint32_t>(i));
  }
  // The day and hour, with the player's corps in the game state unless there is no player.
  void Day(std::int32_t day, std::int32_t hour) {
    SetDay(day, hour);
    if (withPlayer_) world_.GameState().SetPlayerGundan(lordCorps_);
  }
  // The registry's pass at the day and hour.
  void Step(std::int32_t day, std::int32_t hour = 8) {
    Day(day, hour);
    GetMeireiManager()->Update();
  }
  // Every morning from day `from` to day `to`.
  void Mornings(std::int32_t from, std::int32_t to) {
    for (std::int32_t day = from; day <= to; ++day) Step(day);
  }
  static bool Posted(std::int32_t msgId) { return CountMessages(msgId) > 0; }

  std::unique_ptr<fixtures::RoadMap> map_;
  CSeiryoku* rival_ = nullptr;
  CGundan* rivalCorps_ = nullptr;
  CKuni* kuni_ = nullptr;
  CBushou* rivalLeader_ = nullptr;
  std::array<CKyoten*, kBases> bases_{};
  bool withPlayer_ = true;
};

}  // namespace survey_map_harness
