// One instance of each live implementation of the world's, the map's and the rules' questions.
#include "game/world/live/live_contracts.h"

#include "game/world/live/live_butai_services.h"
#include "game/world/live/live_formula_objects.h"
#include "game/world/live/live_game_rules.h"
#include "game/world/live/live_gundan_services.h"
#include "game/world/live/live_kyoten_services.h"
#include "game/world/live/live_map_contract.h"
#include "game/world/live/live_siege_services.h"
#include "game/world/live/live_trade_market.h"
#include "game/world/live/live_world_contract.h"

// Each accessor holds its object in a function-local static, so the object is built on the first
// call, whatever the initialization order of other source files, and later calls return the same
// one. Callers get a reference and must not delete it.
CLiveWorldContract& GetLiveWorldContract() {
  static CLiveWorldContract contract;
  return contract;
}

CLiveMapContract& GetLiveMapContract() {
  static CLiveMapContract contract;
  return contract;
}

CLiveFormulaObjects& GetLiveFormulaObjects() {
  // This instance keeps state: its maps gain one view per record asked for and drop none, so view
  // pointers handed out stay valid until program exit.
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
  // The class declares no fields of its own.
  static CLiveButaiServices services;
  return services;
}
