/*
 * Maps the settings screens' rows to system option values through two constant tables: a row names
 * a span of consecutive choices, and a choice holds one option number with the value it stands
 * for. Reading walks from row to span and compares each choice with the options record, while
 * writing goes straight from a choice number to its option. Lookups by number share bounds checks
 * that turn a bad index into null, which the callers turn into "", 0, -1 or no action. The repair
 * functions at the end keep quests from being on without events.
 */
#include "game/save/game_settings.h"

#include "game/save/system_config.h"
#include "game/save/system_options.h"

#include <array>

namespace {

constexpr std::int32_t kSettingQuestsOption = 39;
constexpr std::int32_t kSettingEventsOption = 9;

// A choice's number is its position here, and the row table refers to those positions, so
// inserting or moving an entry means adjusting the rows too.
constexpr std::array<GameSettingChoice, kGameSettingChoices> kGameSettingChoiceTable = {{
    {"ON", 19502, 19521, 29, 1},        {"OFF", 19501, -1, 29, 0},
    {"ON", 19504, 19674, 39, 1},        {"OFF", 19503, -1, 39, 0},
    {"ON", 19518, 19675, 9, 1},         {"OFF", 19519, -1, 9, 0},
    {"Historical", 19512, 19676, 5, 1}, {"Longevity", 19511, 19676, 5, 2},
    {"Ageless", 19513, -1, 5, 0},       {"ON", 19514, -1, 6, 1},
    {"OFF", 19515, -1, 6, 0},           {"ON", 19516, -1, 8, 1},
    {"OFF", 19517, -1, 8, 0},           {"Common", 19582, -1, 45, 0},
    {"True", 19583, -1, 45, 1},         {"ON", 19830, -1, 60, 1},
    {"OFF", 19831, -1, 60, 0},          {"ON", 19902, 17758, 63, 1},
    {"OFF", 19903, -1, 63, 0},
}};

struct GameSettingRow {
  const char* label;
  std::int32_t first;
  std::int32_t count;
};

// The spans follow one another without gaps: the last starts at 17 and holds 2, which ends at the
// 19 choices of the table.
constexpr std::array<GameSettingRow, kGameSettingRows> kGameSettingRowTable = {{
    {"Created Officers", 0, 2},
    {"Quests", 2, 2},
    {"Events", 4, 2},
    {"Lifespan", 6, 3},
    {"Battle Death", 9, 2},
    {"Fictional Maiden", 11, 2},
    {"Officer Name", 13, 2},
    {"Maiden Officers", 15, 2},
    {"In-Game Edit", 17, 2},
}};

const GameSettingRow* SettingRowAt(std::int32_t row) {
  return row >= 0 && row < kGameSettingRows ? &kGameSettingRowTable[static_cast<std::size_t>(row)]
                                            : nullptr;
}

}  // namespace

const GameSettingChoice* GetGameSettingChoice(std::int32_t c) {
  return c >= 0 && c < kGameSettingChoices ? &kGameSettingChoiceTable[static_cast<std::size_t>(c)]
                                           : nullptr;
}

const char* GetGameSettingValueLabel(std::int32_t option, std::int32_t value) {
  for (const GameSettingChoice& choice : kGameSettingChoiceTable)
    if (choice.option == option && choice.value == value) return choice.label;
  return nullptr;
}

const char* GetGameSettingRowLabel(std::int32_t row) {
  const GameSettingRow* r = SettingRowAt(row);
  return r != nullptr ? r->label : "";
}

std::int32_t GetGameSettingFirstChoice(std::int32_t row) {
  const GameSettingRow* r = SettingRowAt(row);
  return r != nullptr ? r->first : -1;
}

std::int32_t GetGameSettingChoiceCount(std::int32_t row) {
  const GameSettingRow* r = SettingRowAt(row);
  return r != nullptr ? r->count : 0;
}

std::int32_t GetSelectedGameSetting(const CSystemOptions& options, std::int32_t row) {
  const GameSettingRow* r = SettingRowAt(row);
  if (r == nullptr) return -1;
  // With option 5 at 2, the Lifespan row (first 6, count 3) passes choice 6, whose value is 1, and
  // returns 7, "Longevity".
  for (std::int32_t c = r->first; c < r->first + r->count; ++c) {
    const GameSettingChoice& choice = *GetGameSettingChoice(c);
    if (options.Get(choice.option) == choice.value) return c;
  }
  return -1;
}

const char* GetGameSettingText(const CSystemOptions& options, std::int32_t row) {
  // A selection of -1 needs no test of its own, since the choice lookup answers null for it.
  const GameSettingChoice* choice = GetGameSettingChoice(GetSelectedGameSetting(options, row));
  return choice != nullptr ? choice->label : "";
}

void ApplyGameSettingChoice(CSystemOptions& options, std::int32_t c) {
  if (const GameSettingChoice* choice = GetGameSettingChoice(c))
    options.Set(choice->option, choice->value);
}

bool RepairQuestsImplyEvents(CSystemOptions& options) {
  if (options.Get(kSettingQuestsOption) == 0 || options.Get(kSettingEventsOption) != 0)
    return false;
  options.Set(kSettingEventsOption, 1);
  return true;
}

bool RepairStoredQuestsImplyEvents(CSystemConfig& config) {
  // The repair works on a copy, so the stored options are written back only when something
  // changed.
  CSystemOptions copy = config.GetStoredOptions();
  if (!RepairQuestsImplyEvents(copy)) return false;
  config.SetStoredOptions(copy);
  return true;
}
