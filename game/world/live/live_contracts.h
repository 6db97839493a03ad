// The program's answers to the world, map and formula-object questions: one instance of
// each live implementation, installed at start-up once the world exists and removed at
// shut-down before it goes.
#pragma once

class CLiveFormulaObjects;
class CLiveMapContract;
class CLiveWorldContract;

CLiveWorldContract& GetLiveWorldContract();
CLiveMapContract& GetLiveMapContract();
CLiveFormulaObjects& GetLiveFormulaObjects();

// Installs the three (replacing whatever was installed).
void InstallLiveContracts();
// Removes those of the three that are still installed; others are left alone.
void RemoveLiveContracts();
