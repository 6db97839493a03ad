// The coalition corps instruction (command 67): the leader of a coalition tells a corps of
// another member clan to march on a base or unit of the rival coalition. The steps, the plan
// and the commit are the corps instructions'; what differs is which corps may be chosen
// (the member clans' corps that can send a unit against a rival target), the availability
// and the texts.
#pragma once

#include "game/command/diplomacy/pick_guide.h"
#include "game/command/military/gundan_shiji.h"

#include <string>

class CRengouShijiCommand final : public CGundanShijiCommand {
 public:
  CRengouShijiCommand() : CGundanShijiCommand(kCommandGundanAttack) {}

  // The targets of the rival coalition in the member corps' key provinces.
  std::int32_t CollectTargets(const CGundan* player, const CGundan* corps,
                              GameList<CMapObject*>* out) const override;
  std::int32_t RequiredStrengthOfBase(CKyoten* base) const override;
  std::int32_t RequiredStrengthOfUnit(const CButai* unit) const override;
  std::int32_t AssessPlan(const CShijiPlan& plan) const override;
  // The first that applies: no coalitions 16353, the player's clan in none 16354, not its
  // leader 16355, no member base it may use 16356, no member corps that can act 16656 (the
  // adviser speaks).
  CommandRefusal CheckAvailable() const override;
  // Refused with 16358, spoken by the corps' commander.
  bool AcceptsCorps(CGundan* corps) override;
  bool SetsGoal() const override { return true; }
  bool MarksUnits() const override { return true; }
  // The member bases the leader may use whose corps can act.
  void CollectCorpsCandidateBases(const CGundan* player, std::vector<CKyoten*>& out) const override;
  // The instruction goes to another clan's corps: carrying it out asks 18561 and dropping it
  // 18562, each naming the lord of the chosen corps' clan.
  bool ConfirmPlan(bool cancelling) const override;

  // The guide of step n: 16344 + n for 0..8, none (0) for any other step.
  static std::int32_t GetStepText(std::int32_t step);
  // The guide text of an object hovered while a member corps is picked.
  std::string ExplainMemberHover(const CMapObject* object) const;
  // The guide of an object hovered while the target is picked, for the player's clan and the
  // chosen corps' targets: for a base or a unit on the map 17425 when the clan may not attack
  // it, 17929 when it is none of the targets, else a pick with 17750 against a rival
  // coalition's clan and 17935 otherwise; a unit off the map 17915; anything else 17925.
  PickGuide ExplainTargetHover(const CMapObject* object) const;
  static PickGuide ExplainTargetHover(const CSeiryoku* clan, const GameList<CMapObject*>& targets,
                                      const CMapObject* object);

 private:
  // The corps has a sortie base and a target of the rival coalition.
  bool CanAct(const CGundan* player, const CGundan* corps) const;
};
