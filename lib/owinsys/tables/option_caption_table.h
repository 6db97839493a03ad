// Captions of the settings' values: a fixed table of 69 options x 5 values that the system
// configuration's caption lookup reads.
#pragma once

#include <cstdint>

inline constexpr int32_t kOptionCount = 69;
inline constexpr int32_t kOptionValueCount = 5;

// The setting-label lookup of the message texts (labels 3 and 4 caption option 68).
using SettingLabelFn = const char* (*)(int32_t index);
// Installs the label lookup; until one is installed option 68's captions are empty.
void SetSettingLabelSource(SettingLabelFn source);

// The table cell of (option, value); option 65 answers from its own list of seven.
// Indices outside the table give the empty text.
const char* GetOptionCaption(int32_t option, uint32_t value);
