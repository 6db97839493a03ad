// The option caption table as data: one row of up to five captions per option.
#include "lib/owinsys/tables/option_caption_table.h"

#include <array>
#include <cstddef>

namespace {

using Row = std::array<const char*, kOptionValueCount>;

// Empty strings rather than null pointers, so a cell without a caption can be handed out like any
// other text.
constexpr Row kNone{"", "", "", "", ""};
// The position in a row is the setting's value: 0 reads "OFF" and 1 reads "ON".
constexpr Row kOffOn{"OFF", "ON", "", "", ""};
// The same words for options whose value 0 means on. Swapping this row with kOffOn would show such
// a setting the wrong way round without any error.
constexpr Row kOnOff{"ON", "OFF", "", "", ""};
constexpr Row kEasyNormalHard{"Easy", "Normal", "Hard", "", ""};
constexpr Row kSmallMiddleBig{"Small", "Middle", "Big", "", ""};
constexpr Row kLowMiddleHigh{"Low", "Middle", "High", "", ""};

// Option 14's first caption is stored with a trailing 0xD2 byte.
constexpr char kDirectXCaption[] = "DirectX\xD2";

// The row's position is the option number, so inserting or removing a row shifts the captions of
// all later options; append new ones and raise kOptionCount with them. If there were fewer rows
// than kOptionCount, the rest would hold null pointers instead of empty texts. Rows 65 and 68 only
// keep the numbering, since the lookup answers those options before it reads the table.
constexpr std::array<Row, kOptionCount> kCaptions = {{
    kNone,                                              // 0
    kNone,                                              // 1
    {"OFF", "Slow", "Mid", "Fast", "Fastest"},          // 2
    {"Slow", "Normal", "Fast", "Fast", ""},             // 3
    kEasyNormalHard,                                    // 4
    {"Ageless", "Historical", "Longevity", "", ""},     // 5
    kOffOn,                                             // 6
    {"Slow", "Mid", "Fast", "OFF", ""},                 // 7
    kOffOn,                                             // 8
    kOffOn,                                             // 9
    kSmallMiddleBig,                                    // 10
    kSmallMiddleBig,                                    // 11
    kSmallMiddleBig,                                    // 12
    {"Speed", "Standard", "Quality", "", ""},           // 13
    {kDirectXCaption, "Hardware", "Software", "", ""},  // 14
    {"COPY_VSYNC", "FLIP", "DISCARD", "", ""},          // 15
    {"None", "Simple", "Detailed", "", ""},             // 16
    {"High", "Low", "", "", ""},                        // 17
    kLowMiddleHigh,                                     // 18
    kLowMiddleHigh,                                     // 19
    {"Abbreviated", "Show All", "", "", ""},            // 20
    kOffOn,                                             // 21
    kOffOn,                                             // 22
    {"Low", "High", "", "", ""},                        // 23
    kLowMiddleHigh,                                     // 24
    kOffOn,                                             // 25
    kOffOn,                                             // 26
    kOffOn,                                             // 27
    kOffOn,                                             // 28
    kOffOn,                                             // 29
    {"Window", "Full Screen", "No Frame", "", ""},      // 30
    {"Normal", "Reverse", "", "", ""},                  // 31
    kOnOff,                                             // 32
    kOffOn,                                             // 33
    kNone,                                              // 34
    kNone,                                              // 35
    kNone,                                              // 36
    kNone,                                              // 37
    kNone,                                              // 38
    kOffOn,                                             // 39
    {"Detailed", "Simple", "", "", ""},                 // 40
    kNone,                                              // 41
    kNone,                                              // 42
    kOffOn,                                             // 43
    kOffOn,                                             // 44
    {"Common", "True", "", "", ""},                     // 45
    kOffOn,                                             // 46
    kOffOn,                                             // 47
    kOffOn,                                             // 48
    kOffOn,                                             // 49
    kOffOn,                                             // 50
    kOffOn,                                             // 51
    kOffOn,                                             // 52
    kOffOn,                                             // 53
    {"Space", "Tab", "", "", ""},                       // 54
    kOffOn,                                             // 55
    kOffOn,                                             // 56
    kOffOn,                                             // 57
    kOffOn,                                             // 58
    kOffOn,                                             // 59
    kOffOn,                                             // 60
    kOffOn,                                             // 61
    kOffOn,                                             // 62
    kOnOff,                                             // 63
    kOnOff,                                             // 64
    kEasyNormalHard,                                    // 65 (the lookup uses its own list)
    kOffOn,                                             // 66
    kOffOn,                                             // 67
    kNone,                                              // 68: setting labels 3 and 4
}};

// Compared after the range test in GetOptionCaption, so this number has to stay below
// kOptionCount.
constexpr int32_t kLanguageOption = 68;
constexpr int32_t kDifficultyOption = 65;
// Indexed by the option's value and holding label numbers: value 0 asks the source for label 3 and
// value 1 for label 4.
constexpr std::array<int32_t, 2> kLanguageLabels = {3, 4};
// Seven values do not fit a table row of five, hence the separate list. Values 4, 5 and 6 share
// the caption "Edit", so a caption cannot be turned back into a value.
constexpr std::array<const char*, 7> kDifficultyCaptions = {"Easy", "Normal", "Hard", "Extreme",
                                                            "Edit", "Edit",   "Edit"};

SettingLabelFn g_settingLabel = nullptr;

}  // namespace

// Passing null removes the source, after which option 68 reads as empty again.
void SetSettingLabelSource(SettingLabelFn source) { g_settingLabel = source; }

// The result is never null. For most options it is a string literal that stays valid for good, but
// for option 68 it is the pointer the label source returned, so it lasts only as long as that
// source keeps it.
const char* GetOptionCaption(int32_t option, uint32_t value) {
  // Has to come before the range test, which would refuse this option's values 5 and 6. Value 5
  // gives "Edit" here and value 7 gives the empty text.
  if (option == kDifficultyOption)
    return value < kDifficultyCaptions.size() ? kDifficultyCaptions[value] : "";
  // The option is signed and needs both bounds. The value is unsigned, so a caller's -1 arrives as
  // 4,294,967,295 and fails the single upper test.
  if (option < 0 || option >= kOptionCount || value >= uint32_t(kOptionValueCount)) return "";
  if (option == kLanguageOption) {
    // Values 2 to 4 pass the general range test but have no label, so the list's own size is
    // checked as well.
    if (value >= kLanguageLabels.size() || g_settingLabel == nullptr) return "";
    const char* label = g_settingLabel(kLanguageLabels[value]);
    // A source that knows no such label may return null; callers still get a text.
    return label != nullptr ? label : "";
  }
  // Both indices are known to be in range by now, which matters because operator[] does not check
  // them. Option 17 with value 0 gives "High", while option 23 with value 0 gives "Low".
  return kCaptions[std::size_t(option)][value];
}
