// The coalition corps instruction: the order of its refusals, the member bases it offers,
// the refusal of a member corps that cannot act, and the step guides.
#include "game/command/military/rengou_shiji.h"

#include "fixtures/world/screens/message_id_presentation.h"
#include "game/army/butai.h"
#include "game/world/clans/rengou.h"
#include "tests/game/command/diplomacy/line_clans.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

class RengouShijiTest : public ::testing::Test {
 public:
  RengouShijiTest() {
    bases_ = line_clans::PlaceLineClans(world_, params_, ParamId::GAIKOU_H07_KOUSHOU_SPEED,
                                        {0, 3, 6, 9, 12});
    for (CKyoten* base : bases_) base->GetGundan()->SetActive(true);
  }

  CSeiryoku& Clan(std::int32_t id) { return world_.Seiryoku(id); }
  // Coalition 0 led by the given clan with clans 0 and 1; coalition 1 around clan 2.
  void FormCoalitions(std::int32_t leader) {
    CRengou* anti = world_.World().GetRengou(0);
    CRengou* pro = world_.World().GetRengou(1);
    world_.MakeRengouValid(anti, &Clan(leader));
    world_.MakeRengouValid(pro, &Clan(2));
    for (std::int32_t id : {0, 1}) {
      if (!anti->HasMember(&Clan(id))) anti->Members().push_back(&Clan(id));
      Clan(id).SetRengou(anti);
    }
    if (!pro->HasMember(&Clan(2))) pro->Members().push_back(&Clan(2));
    Clan(2).SetRengou(pro);
  }

  fixtures::TestWorld world_;
  fixtures::ParamOverride params_;
  fixtures::MessageIdPresentation ui_;
  std::vector<CKyoten*> bases_;
  CRengouShijiCommand command_;
};

TEST_F(RengouShijiTest, TheRefusalsComeInTheirOrder) {
  EXPECT_EQ(command_.CheckAvailable().msgId, 16353) << "no coalitions";
  world_.MakeRengouValid(world_.World().GetRengou(0), &Clan(1));
  world_.MakeRengouValid(world_.World().GetRengou(1), &Clan(2));
  EXPECT_EQ(command_.CheckAvailable().msgId, 16354) << "the player's clan in none";
  FormCoalitions(1);
  EXPECT_EQ(command_.CheckAvailable().msgId, 16355) << "not the leader";
  FormCoalitions(0);
  world_.World().GetRengou(0)->Members().remove(&Clan(1));
  EXPECT_EQ(command_.CheckAvailable().msgId, 16356) << "no member base";
  FormCoalitions(0);
  // Clan 1's corps has bases but none that can send a unit against a rival target.
  const CommandRefusal refusal = command_.CheckAvailable();
  EXPECT_EQ(refusal.msgId, 16656);
  EXPECT_EQ(refusal.args.size(), 1U) << "the adviser alone";
}

TEST_F(RengouShijiTest, TheCandidatesKeepOnlyCorpsThatCanAct) {
  FormCoalitions(0);
  std::vector<CKyoten*> out;
  command_.CollectCorpsCandidateBases(world_.CorpsOf(&Clan(0)), out);
  EXPECT_TRUE(out.empty()) << "the member's corps has no sortie base";
}

TEST_F(RengouShijiTest, AMemberCorpsThatCannotActIsRefusedWith16358) {
  FormCoalitions(0);
  CGundan* member = bases_[1]->GetGundan();
  EXPECT_FALSE(command_.AcceptsCorps(member));
  EXPECT_EQ(ui_.sounds, (std::vector<std::int32_t>{37}));
  EXPECT_NE(std::find(ui_.msgIds.begin(), ui_.msgIds.end(), 16358), ui_.msgIds.end());
}

// Carrying out and dropping the instruction ask the coalition's own questions, not the
// corps instructions' 17728 and 18965; a no keeps the plan.
TEST_F(RengouShijiTest, ItsConfirmationsAreItsOwnQuestions) {
  EXPECT_TRUE(command_.ConfirmPlan(false));
  EXPECT_TRUE(command_.ConfirmPlan(true));
  EXPECT_EQ(ui_.questions, (std::vector<std::int32_t>{18561, 18562}));
  ui_.refused = {18561, 18562};
  EXPECT_FALSE(command_.ConfirmPlan(false));
  EXPECT_FALSE(command_.ConfirmPlan(true));
}

TEST_F(RengouShijiTest, TheTargetHoverExplainsEachObject) {
  FormCoalitions(0);
  // Clan 2 leads the rival coalition, clan 3 is in none; units of clan 2 on and off the map.
  CButai* onMap = world_.PlaceButai(5, &Clan(2));
  CButai* offMap = world_.PlaceButai(6, &Clan(2));
  world_.SetInactive(offMap);
  const GameList<CMapObject*> targets = {bases_[2], bases_[3], onMap};
  const struct {
    const char* what;
    const CMapObject* object;
    bool selectable;
    std::int32_t msgId;
  } cases[] = {
      {"nothing", nullptr, false, 17925},
      {"a base of the own clan", bases_[0], false, 17425},
      {"a base that is none of the targets", bases_[4], false, 17929},
      {"a target of the rival coalition", bases_[2], true, 17750},
      {"a target outside the coalitions", bases_[3], true, 17935},
      {"a rival unit among the targets", onMap, true, 17750},
      {"a unit off the map", offMap, false, 17915},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const PickGuide guide = CRengouShijiCommand::ExplainTargetHover(&Clan(0), targets, c.object);
    EXPECT_EQ(guide.selectable, c.selectable);
    EXPECT_EQ(guide.msgId, c.msgId);
  }
  // Before a corps is chosen the command has no targets.
  EXPECT_EQ(command_.ExplainTargetHover(bases_[2]).msgId, 17929);
}

TEST_F(RengouShijiTest, EachStepUpToEightHasItsGuide) {
  EXPECT_EQ(CRengouShijiCommand::GetStepText(0), 16344);
  EXPECT_EQ(CRengouShijiCommand::GetStepText(8), 16352);
  EXPECT_EQ(CRengouShijiCommand::GetStepText(9), 0);
  EXPECT_EQ(CRengouShijiCommand::GetStepText(-1), 0);
}

}  // namespace
