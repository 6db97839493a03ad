// CLiveGundanServices: the program's answers to what the corps logic asks of the AI
// evaluations, the order data, the corps' names and the player. The player's notices, help
// and questions go to the presentation.
#pragma once

#include "game/world/corps/gundan_services.h"

class CLiveGundanServices final : public IGundanServices {
 public:
  std::int32_t CorpsSoldierNeed(const CGundan* corps, std::int32_t flag) override;
  std::int32_t SumRelationIncome(const CSeiryoku* player, std::int32_t flag) override;
  std::int32_t CollectRivalCandidates(const CGundan* corps, std::vector<CGundan*>* out) override;
  std::int32_t CollectFrontRivals(const CGundan* corps, std::vector<CGundan*>* out) override;
  std::int32_t CollectCooperationCandidates(const CGundan* corps,
                                            std::vector<CGundan*>* out) override;
  void ListAgreementTargetBases(const CSeiryoku* clan, GameList<CKyoten*>& out) override;
  bool IsAttackTargetAllowed(const CGundan* corps, const CKyoten* base,
                             const GameList<CKyoten*>& agreed) override;
  bool IsFartherThan(const CMapObject* a, const CMapObject* b, std::int32_t days) override;

  std::int32_t GetConstructionInnovationChange(const CMeirei* order) override;
  bool GetPolicyInnovationBounds(std::int32_t policy, std::int32_t& lower,
                                 std::int32_t& upper) override;
  const char* GetGundanNameFor(const CBushou* officer, const CGundan* corps) override;

  void ShowBushouNotice(const char* text, const CBushou* officer) override;
  void ShowFirstTimeHelp(std::int32_t page) override;
  bool AskYesNo(const char* text) override;
  bool AskBushouYesNo(const char* text, const CBushou* officer) override;
};
