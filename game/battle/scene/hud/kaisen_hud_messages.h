// The battle's recorded view calls that the battle HUD answers in the program: the officer
// message line (the officers' messages, the tactics' names, the panic messages and the panic,
// defeat and unit alerts), the officers' faces on the battle unit tray, the battle-tutorial
// flag and the strategy command screen's enable flag. The program's battle view calls these
// after its recorder has noted the call.
#pragma once

#include <cstdint>
#include <string>

#include "game/world/sim_presentation.h"

class CBushou;

void PostKaisenOfficerMessage(const WorldPoint& at, const CBushou* speaker, const char* text);
// The tactic's name over the block of the officer who uses it.
void ShowKaisenTacticName(std::uint16_t block, std::int32_t tacticId);
void ShowKaisenPanicMessage(std::uint16_t block, const std::string& text, std::int32_t officerId);
// The alerts name their officer at the point; the unit alert says its text.
void RaiseKaisenPanicAlert(const WorldPoint& at, std::int32_t leaderId);
void RaiseKaisenDefeatAlert(const WorldPoint& at, std::int32_t officerId);
void RaiseKaisenUnitAlert(std::int32_t officerId, const WorldPoint& at, const char* text);
// The battle unit tray reads its unit again when it shows the officer.
void RefreshKaisenOfficerFace(const CBushou* officer);
void SetKaisenBattleTutorialFlag(bool on);
// The strategy command part of the HUD is enabled with the command screen.
void SetKaisenCommandScreenEnabled(bool enabled);
