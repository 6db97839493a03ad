// The program's answers to the world, map and formula-object questions, its game rules, the
// trade rules and the services of army units, base sieges, base rules and corps: one instance
// of each live implementation, installed by the seam table (game/sim_seams.h).
#pragma once

class CLiveButaiServices;
class CLiveFormulaObjects;
class CLiveGameRules;
class CLiveGundanServices;
class CLiveKyotenServices;
class CLiveMapContract;
class CLiveSiegeServices;
class CLiveTradeMarket;
class CLiveWorldContract;

CLiveWorldContract& GetLiveWorldContract();
CLiveMapContract& GetLiveMapContract();
CLiveFormulaObjects& GetLiveFormulaObjects();
CLiveGameRules& GetLiveGameRules();
CLiveSiegeServices& GetLiveSiegeServices();
CLiveKyotenServices& GetLiveKyotenServices();
CLiveGundanServices& GetLiveGundanServices();
CLiveTradeMarket& GetLiveTradeMarket();
CLiveButaiServices& GetLiveButaiServices();
