// The program's answers to the world, map and formula-object questions and its game rules:
// one instance of each live implementation, installed at start-up once the world exists
// and removed at shut-down before it goes.
#pragma once

class CLiveFormulaObjects;
class CLiveGameRules;
class CLiveMapContract;
class CLiveWorldContract;

CLiveWorldContract& GetLiveWorldContract();
CLiveMapContract& GetLiveMapContract();
CLiveFormulaObjects& GetLiveFormulaObjects();
CLiveGameRules& GetLiveGameRules();

// Installs the four and the stratagem services (replacing whatever was installed).
void InstallLiveContracts();
// Removes those of them that are still installed; others are left alone.
void RemoveLiveContracts();
