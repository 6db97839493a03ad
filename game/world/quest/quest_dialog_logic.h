// The decisions of the quest dialogs that do not depend on drawing: the notice banner's
// jingle and map effect, the information dialog's quest lists, its deadline text and its
// quit action.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CQuest;

// The quest of the id when its slot holds a valid quest; null otherwise (also out of range).
const CQuest* FindValidQuest(std::int32_t id);

// What the banner of a quest's state change plays: the jingle (-1 none), the map effect
// (-1 none) and whether it shows a status label.
struct QuestNoticeSounds {
  std::int32_t jingle = -1;
  std::int32_t effect = -1;
  bool statusLabel = false;
};
// Kind 1 started, 2 accomplished, 3 failed; other kinds play nothing.
QuestNoticeSounds QuestNoticeSoundsFor(std::int32_t quest, std::int32_t kind, bool topLevel);

// The accept question's answer keys: Y accepts with sound 35, N declines with sound 37.
struct QuestAcceptKey {
  bool handled = false;
  bool accept = false;
  std::int32_t sound = -1;
};
QuestAcceptKey QuestAcceptKeyFor(std::int32_t virtualKey);

// The information dialog's two lists: top-level quests of state 1 (running) and of states
// 2..4 (ended), grouped by category in the order 0, 3, 1, 2, quest ids ascending within a
// category; quests of other categories are left out.
struct QuestLists {
  std::vector<std::int32_t> running;
  std::vector<std::int32_t> ended;
};
QuestLists BuildQuestLists();

// The deadline of a started quest as shown: "MON YEAR", or nothing for a quest without a
// time limit (shown as "None").
std::optional<std::string> QuestDeadlineText(std::int32_t quest);

// Quitting a running quest: it and its running or not-started sub-quests end in state 4,
// and the quest targets are collected once. False when the quest is not running.
bool QuitQuest(std::int32_t quest);
