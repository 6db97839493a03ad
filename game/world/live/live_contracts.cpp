// The installed live implementations.
#include "game/world/live/live_contracts.h"

#include "game/ai/plan/ai_turn.h"
#include "game/army/butai_services.h"
#include "game/world/bases/kyoten_rules.h"
#include "game/world/bases/kyoten_siege.h"
#include "game/world/corps/gundan_services.h"
#include "game/world/game_rules.h"
#include "game/world/live/live_butai_services.h"
#include "game/world/live/live_formula_objects.h"
#include "game/world/live/live_gaikou_rules.h"
#include "game/world/live/live_game_rules.h"
#include "game/world/live/live_gundan_services.h"
#include "game/world/live/live_hand_over.h"
#include "game/world/live/live_kokujin_services.h"
#include "game/world/live/live_kyoten_services.h"
#include "game/world/live/live_map_contract.h"
#include "game/world/live/live_marriage_ties.h"
#include "game/world/live/live_personnel_change_rules.h"
#include "game/world/live/live_quest_services.h"
#include "game/world/live/live_rengou_rules.h"
#include "game/world/live/live_rule_hooks.h"
#include "game/world/live/live_siege_services.h"
#include "game/world/live/live_stratagem_services.h"
#include "game/world/live/live_trade_market.h"
#include "game/world/live/live_world_contract.h"
#include "game/world/rules/lifecycle/officer_death.h"
#include "game/world/rules/world_rule_hooks.h"
#include "game/world/turn/command_phase_upkeep.h"

CLiveWorldContract& GetLiveWorldContract() {
  static CLiveWorldContract contract;
  return contract;
}

CLiveMapContract& GetLiveMapContract() {
  static CLiveMapContract contract;
  return contract;
}

CLiveFormulaObjects& GetLiveFormulaObjects() {
  static CLiveFormulaObjects objects;
  return objects;
}

CLiveGameRules& GetLiveGameRules() {
  static CLiveGameRules rules;
  return rules;
}

CLiveSiegeServices& GetLiveSiegeServices() {
  static CLiveSiegeServices services;
  return services;
}

CLiveKyotenServices& GetLiveKyotenServices() {
  static CLiveKyotenServices services;
  return services;
}

CLiveGundanServices& GetLiveGundanServices() {
  static CLiveGundanServices services;
  return services;
}

CLiveTradeMarket& GetLiveTradeMarket() {
  static CLiveTradeMarket market;
  return market;
}

CLiveButaiServices& GetLiveButaiServices() {
  static CLiveButaiServices services;
  return services;
}

void InstallLiveContracts() {
  SetWorldContract(&GetLiveWorldContract());
  SetMapContract(&GetLiveMapContract());
  SetFormulaObjects(&GetLiveFormulaObjects());
  SetGameRules(&GetLiveGameRules());
  SetKeiryakuPassServices(&GetLiveKeiryakuPassServices());
  SetNegaeriServices(&GetLiveNegaeriServices());
  SetDisloyalOfferServices(&GetLiveDisloyalOfferServices());
  SetKokujinServices(&GetLiveKokujinServices());
  SetSiegeServices(&GetLiveSiegeServices());
  SetButaiServices(&GetLiveButaiServices());
  SetKyotenRuleServices(&GetLiveKyotenServices());
  SetGundanServices(&GetLiveGundanServices());
  SetDeathRules(&GetLiveDeathRules());
  SetRengouFormationRules(&GetLiveRengouFormationRules());
  SetMarriageTieRules(&GetLiveMarriageTieRules());
  SetGaikouRules(&GetLiveGaikouRules());
  SetPersonnelChangeRules(&GetLivePersonnelChangeRules());
  SetTradeMarket(&GetLiveTradeMarket());
  SetWorldRuleHooks(&GetLiveWorldRuleHooks());
  SetCommandPhaseUpkeepServices(&GetLiveUpkeepServices());
  SetHandOverServices(&GetLiveHandOverServices());
  SetQuestFailureServices(&GetLiveQuestFailureServices());
  SetDayChangeListener(&GetLiveQuestDayListener());
  GetLiveHandOverServices().SetAiTurnRunner(
      [](CGundan* corps, std::int32_t phase, bool a, bool b) { AiTurn(corps, phase, a, b); });
}

void RemoveLiveContracts() {
  IDayChangeListener* day = SetDayChangeListener(nullptr);
  if (day != &GetLiveQuestDayListener()) SetDayChangeListener(day);
  // The failure services' setter answers the previous ones: put back any that are not ours.
  IQuestFailureServices* failures = SetQuestFailureServices(nullptr);
  if (failures != &GetLiveQuestFailureServices()) SetQuestFailureServices(failures);
  // The hand-over's setter answers the previous services: put back any that are not ours.
  GetLiveHandOverServices().SetAiTurnRunner(nullptr);
  IHandOverServices* handOver = SetHandOverServices(nullptr);
  if (handOver != &GetLiveHandOverServices()) SetHandOverServices(handOver);
  if (GetCommandPhaseUpkeepServices() == &GetLiveUpkeepServices())
    SetCommandPhaseUpkeepServices(nullptr);
  if (GetWorldRuleHooks() == &GetLiveWorldRuleHooks()) SetWorldRuleHooks(nullptr);
  if (GetRengouFormationRules() == &GetLiveRengouFormationRules()) SetRengouFormationRules(nullptr);
  if (GetMarriageTieRules() == &GetLiveMarriageTieRules()) SetMarriageTieRules(nullptr);
  if (GetGaikouRules() == &GetLiveGaikouRules()) SetGaikouRules(nullptr);
  if (GetPersonnelChangeRules() == &GetLivePersonnelChangeRules()) SetPersonnelChangeRules(nullptr);
  // The trade rules' setter answers the previous ones: put back any that are not ours.
  ITradeMarket* market = SetTradeMarket(nullptr);
  if (market != &GetLiveTradeMarket()) SetTradeMarket(market);
  if (GetDeathRules() == &GetLiveDeathRules()) SetDeathRules(nullptr);
  if (GetSiegeServices() == &GetLiveSiegeServices()) SetSiegeServices(nullptr);
  if (GetButaiServices() == &GetLiveButaiServices()) SetButaiServices(nullptr);
  if (GetKyotenRuleServices() == &GetLiveKyotenServices()) SetKyotenRuleServices(nullptr);
  if (GetGundanServices() == &GetLiveGundanServices()) SetGundanServices(nullptr);
  if (GetNegaeriServices() == &GetLiveNegaeriServices()) SetNegaeriServices(nullptr);
  if (GetDisloyalOfferServices() == &GetLiveDisloyalOfferServices())
    SetDisloyalOfferServices(nullptr);
  if (GetKokujinServices() == &GetLiveKokujinServices()) SetKokujinServices(nullptr);
  if (GetKeiryakuPassServices() == &GetLiveKeiryakuPassServices()) SetKeiryakuPassServices(nullptr);
  if (GetGameRules() == &GetLiveGameRules()) SetGameRules(nullptr);
  if (GetWorldContract() == &GetLiveWorldContract()) SetWorldContract(nullptr);
  if (GetMapContract() == &GetLiveMapContract()) SetMapContract(nullptr);
  // The resolver has no reader; put back whatever is installed when it is not ours.
  IFormulaObjects* installed = SetFormulaObjects(nullptr);
  if (installed != &GetLiveFormulaObjects()) SetFormulaObjects(installed);
}
