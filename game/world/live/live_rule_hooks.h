// The program's answers to the small world rules (IWorldRuleHooks) and to the command-phase
// upkeep (ICommandPhaseUpkeepServices), installed with the other live contracts.
#pragma once

#include "game/world/rules/world_rule_hooks.h"
#include "game/world/turn/command_phase_upkeep.h"

// A base given up first leaves the corps' instructions, then the base rules abandon it; a
// map point belongs to the nearest base; the portrait sets are the portrait rules.
class CLiveWorldRuleHooks final : public IWorldRuleHooks {
 public:
  void RunKyotenChecks(CKyoten* base) override;
  void AbandonKyoten(CKyoten* base) override;
  CKyoten* FindKyotenAtPoint(const MapPoint& point) override;
  void ApplyPortraitSetA(bool apply) override;
  void ApplyPortraitSetB(bool apply) override;
  void RestoreMissingPortraits() override;
  void ApplyDlcPortraits() override;
};

// A player clan renews the policies it keeps, each paid for.
class CLiveUpkeepServices final : public ICommandPhaseUpkeepServices {
 public:
  void RenewSeisaku(CSeiryoku* clan) override;
};

CLiveWorldRuleHooks& GetLiveWorldRuleHooks();
CLiveUpkeepServices& GetLiveUpkeepServices();
