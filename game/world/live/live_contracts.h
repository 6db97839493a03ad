// The program's answers to the world, map and formula-object questions, its game rules, the
// trade rules, the services of army units, base sieges, base rules, tribes and corps, the
// disloyal officers' offer, the personnel commands' clan and base rules, the diplomacy tie
// rules and the hand-over's follow-up: one instance of each live implementation, installed at
// start-up once the world exists and removed at shut-down before it goes.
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

// Installs the live contracts and services (replacing whatever was installed).
void InstallLiveContracts();
// Removes those of them that are still installed; others are left alone.
void RemoveLiveContracts();
