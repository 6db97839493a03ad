// CLiveKyotenServices: the program's answers to what the base rules ask of the engagements,
// the officers, the relation cache, the hostility test, the AI's sortie estimate, the unit
// limits, the expansion command's candidate tests, the construction and renovation orders,
// the action log and the play records.
#pragma once

#include "game/world/bases/kyoten_rules.h"

class CLiveKyotenServices final : public IKyotenRuleServices {
 public:
  bool IsInKaisen(const CKyoten* base) override;
  bool IsBushouAvailable(const CBushou* officer, std::int32_t predicateArg) override;
  std::int32_t EvaluateSortieSoldiers(const CKyoten* base, std::int32_t a, std::int32_t b) override;
  GameList<CMapObject*> CollectRelatedObjects(const CKyoten* base) override;
  bool IsHostileToObject(const CKyoten* base, const CMapObject* object) override;
  std::int32_t CheckArmyUnitLimit(const CGundan* corps) override;
  bool IsDistrictCommandTarget(const CKukaku* district) override;
  bool IsBaseCommandTarget(const CKyoten* base, std::int32_t a, std::int32_t b) override;

  std::unique_ptr<IKyotenDisplay> MakeKyotenDisplay() override;
  bool IsOrderOnKind4State3(const CButai* unit) override;

  std::int32_t GetConstructionFacilityKind(const CMeirei* order) override;
  const CKaishuuDesign* GetRenovationDesign(const CMeirei* order, std::int32_t* slot) override;
  bool HasShisetsuUpgrades(std::int32_t kind, const CKyoten* base,
                           const CKukaku* district) override;
};
