// The program's answers to what the stratagem rules ask of the map, the field battle and the
// officer moves: hostile clans near an army unit, the field battle's units, a defector's
// move and effect, the disloyal officers' move into the player's service. Installed with the
// live contracts.
#pragma once

#include "game/world/stratagems/disloyal_offer.h"
#include "game/world/stratagems/keiryaku_pass_services.h"
#include "game/world/stratagems/negaeri.h"

class CLiveKeiryakuPassServices final : public IKeiryakuPassServices {
 public:
  // The clans of the hostile units and bases the route search reaches from the unit's
  // element within the steps.
  std::vector<CSeiryoku*> ListHostileClansNear(const CButai* unit, std::int32_t steps) override;
  // The field battle lists a battle unit for the army unit.
  bool HasBattleUnit(const CButai* unit) override;
  // The target's clan the secret-talk order recorded at its setup.
  CSeiryoku* GetMitsudanTargetClan(const CMeirei* order) override;
  // The same clan's id: the order's second byte holds the clan of the leader's place, and
  // a target never serves that clan, so testing the target against it would end every
  // talk at once; a target that changed clans already ends silently.
  std::int32_t GetMitsudanSecondClanId(const CMeirei* order) override;
};

class CLiveNegaeriServices final : public INegaeriServices {
 public:
  // The engagement is the field-battle mode's engagement while a field battle runs.
  bool IsFoughtAsFieldBattle(const CKaisen* kaisen) override;
  // The field battle has no event list of defections and pledges, and moves no soldiers or
  // officers between its units for the world: no rule of the battle handles either, so a
  // defection during a field battle leaves the battle's units as they are.
  void PostBattleEvent(std::int32_t, CBushou*, CSeiryoku*) override {}
  // The battle unit standing for the army unit is out of play (beaten or withdrawn).
  bool IsBattleUnitHeldBack(const CButai* unit) override;
  void ShiftBattleUnit(CButai*, CButai*, CBushou*, std::int32_t, bool) override {}
  // The officer joins the corps of the destination and goes there.
  void MoveBushouTo(CBushou* officer, CMapObject* destination) override;
  void PlayEffectAt(CMapObject* object, std::int32_t effect, float cameraDistance) override;
};

class CLiveDisloyalOfferServices final : public IDisloyalOfferServices {
 public:
  // MoveBushou into the corps with the base as destination (serving).
  void MoveBushouTo(CBushou* officer, CGundan* corps, CKyoten* destination) override;
  // His service starts today and his clan-standing loyalty factors take their new-member
  // values (the service factor 0 among them).
  void SetNewlyJoined(CBushou* officer) override;
  // Every treasure the player's clan owns or one of its officers carries is marked in the
  // treasure collection (while records may be updated).
  void UpdateTreasureRecords() override;
};

CLiveKeiryakuPassServices& GetLiveKeiryakuPassServices();
CLiveDisloyalOfferServices& GetLiveDisloyalOfferServices();
CLiveNegaeriServices& GetLiveNegaeriServices();
