// The demo data's words: a help page a command opens the first time it is used
// carries the command's name as the command menu shows it, and no message of the demo data is
// a generated stand-in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <regex>
#include <string>
#include <vector>

#include "fixtures/msg/demo_messages.h"
#include "fixtures/msg/named_messages.h"
#include "game/save/help_pages.h"
#include "game/screens/command/strategy_cmd_ctrl.h"
#include "game/screens/hud/menu/command_menu_tables.h"

namespace {

// The titles of a page's steps.
std::vector<std::string> PageTitles(std::int32_t page) {
  std::vector<std::string> titles;
  for (const HelpPageStep& step : HelpPageTable)
    if (step.page == page) titles.push_back(fixtures::DemoMessageText(step.title));
  return titles;
}

// The menu's names for a command: its row's caption, and its category's when the category
// button opens the command itself or every row of the category opens the same page.
std::vector<std::string> MenuCaptions(std::int32_t command, std::int32_t page) {
  std::vector<std::string> captions;
  for (const command_menu::CategoryRecord& category : command_menu::kCategories) {
    bool listed = false;
    bool shared = !category.rows.empty();
    for (const command_menu::CommandRow& row : category.rows) {
      if (row.command == command) {
        listed = true;
        captions.push_back(fixtures::DemoMessageText(row.caption));
      }
      shared = shared && strategy_cmd_ctrl::HelpPageOf(row.command) == page;
    }
    if (category.directCommand == command || (listed && shared))
      captions.push_back(fixtures::DemoMessageText(category.caption));
  }
  return captions;
}

TEST(DemoWords, ACommandsFirstTimePageIsTitledByItsNameInTheMenu) {
  std::int32_t pages = 0;
  for (std::int32_t command = 0; command < command_menu::kNoCommand; ++command) {
    const std::int32_t page = strategy_cmd_ctrl::HelpPageOf(command);
    if (page < 0) continue;
    ++pages;
    SCOPED_TRACE(testing::Message() << "command " << command << ", page " << page);
    const std::vector<std::string> captions = MenuCaptions(command, page);
    ASSERT_FALSE(captions.empty());
    const std::vector<std::string> titles = PageTitles(page);
    const bool named = std::any_of(captions.begin(), captions.end(), [&](const std::string& c) {
      return std::find(titles.begin(), titles.end(), c) != titles.end();
    });
    EXPECT_TRUE(named) << testing::PrintToString(titles) << " vs "
                       << testing::PrintToString(captions);
  }
  EXPECT_EQ(pages, std::int32_t(strategy_cmd_ctrl::kHelpPages.size()) + 1);
}

TEST(DemoWords, NoMessageIsAGeneratedStandIn) {
  // The patterns the demo data's builders once filled the texts with.
  const std::regex standIns[] = {
      std::regex("what the player learns here"),
      std::regex("^Help page [0-9]+$"),
      std::regex("^Page [0-9]+, step [0-9]+"),
      std::regex("^Tip [0-9]+: "),
      std::regex("\\(tip [0-9]+\\)$"),
      std::regex("^Loyalty (remark|factor) [0-9]+\\.$"),
      std::regex("^Achievement [0-9]+$"),
      std::regex("^How record [0-9]+ is earned$"),
      std::regex("^Outline of ending [0-9]+$"),
      std::regex("^(What tribes of type|More on type) [0-9]+"),
      std::regex("^Movie [0-9]+$"),
      std::regex("^(Track|Situation|Music guide) [0-9]+$"),
  };
  const std::vector<fixtures::MsgSourceFile> files = fixtures::DemoMessageFiles();
  ASSERT_FALSE(files.empty());
  for (const fixtures::MsgSourceFile& file : files)
    for (std::size_t i = 0; i < file.texts.size(); ++i)
      for (const std::regex& pattern : standIns)
        EXPECT_FALSE(std::regex_search(file.texts[i], pattern))
            << "message " << file.tag.firstId + std::int32_t(i) << ": " << file.texts[i];
}

}  // namespace

TEST(DemoWords, TheLinesOfABattlesPrisonersHaveTheirWords) {
  // Which of them a battle shows depends on how it went: an officer killed or taken by either
  // side, a captured lord's words and choice, prisoners taken in, set free or put to death and
  // the treasures they hand over.
  struct Line {
    std::int32_t id;
    const char* tag;
  };
  constexpr Line kLines[] = {{16430, "{B2}"}, {16473, "{B2}"}, {16474, "{B2}"}, {16476, "{B2}"},
                             {16477, "{B2}"}, {16479, ""},     {16480, "{B1}"}, {16481, ""},
                             {16483, "{B2}"}, {18708, ""},     {18709, "{B1}"}, {18710, "{N1}"},
                             {18770, "{B1}"}, {18772, "{N1}"}, {18832, ""},     {18833, "{B1}"},
                             {18834, "{K1}"}, {18835, "{K1}"}, {18836, "{K1}"}, {18837, "{K1}"},
                             {18884, "{B1}"}, {18886, ""},     {18889, "{B1}"}};
  for (const Line& line : kLines) {
    const std::string text = fixtures::DemoMessageText(line.id);
    EXPECT_FALSE(text.empty()) << "message " << line.id;
    EXPECT_NE(text.find(line.tag), std::string::npos) << "message " << line.id << ": " << text;
  }
}

TEST(DemoWords, AnAllysSuppliesSayWhoSentWhatAndHowMuch) {
  // The messenger's words name the sending clan, the giver's speak to the player's lord, the
  // list and log lines name the clan and the amount: rice, muskets and horses, in a good
  // harvest or a war, from an ally or a bound house (the muskets' and horses' lines and the
  // harvest's were once empty, the others said "our ally" and no amount).
  struct Line {
    std::int32_t id;
    const char* tags[2];
  };
  constexpr Line kLines[] = {
      {15746, {"{B2}", "{K1}"}}, {15747, {"{B2}", "{K1}"}}, {15748, {"{B2}", "{K1}"}},
      {15970, {"{B2}", ""}},     {15971, {"{B2}", ""}},     {15972, {"{B2}", ""}},
      {15973, {"{B2}", ""}},     {15974, {"{B2}", ""}},     {15975, {"{B2}", ""}},
      {17961, {"{K1}", "{N1}"}}, {17962, {"{K1}", "{N1}"}}, {17963, {"{K1}", "{N1}"}},
      {17964, {"{K1}", "{N1}"}}, {17965, {"{K1}", "{N1}"}}, {17966, {"{K1}", "{N1}"}}};
  for (const Line& line : kLines) {
    const std::string text = fixtures::DemoMessageText(line.id);
    EXPECT_FALSE(text.empty()) << "message " << line.id;
    for (const char* tag : line.tags)
      EXPECT_NE(text.find(tag), std::string::npos) << "message " << line.id << ": " << text;
  }
}

TEST(DemoWords, TheTablesMessagesNameWhatTheirCallsFill) {
  // Messages the game names through tables: each text carries the tags its call fills (the
  // talks' failures the other clan, a stratagem's question the leader, the lord and the
  // target, a tribe's delivery the amount, a picker's reason the asked clan where it passes
  // it) and no tag its call leaves empty.
  struct Line {
    std::int32_t id;
    std::vector<std::string> tags;
    std::vector<std::string> absent;
  };
  const Line kLines[] = {
      {15650, {"{B2}", "{N1}"}, {"{K1}"}},          // a tribe's delivery, its report
      {17100, {"{N1}"}, {"{B1}"}},                  // and its title
      {15669, {"{B2}", "{M1}"}, {"{K1}"}},          // a tribe's support after a base changed
      {15686, {"{N1}"}, {"{B1}"}},                  // the secret talks' fee
      {15692, {"{B1}", "{B2}", "{B3}"}, {}},        // the secret talks' outcome
      {15734, {"{B1}", "{B2}", "{B3}"}, {"{K1}"}},  // the pledge's question
      {15737, {"{B1}", "{B2}", "{B3}"}, {"{K1}"}},  // the defection's question at 100
      {15699, {"{B1}", "{B2}", "{K1}"}, {}},        // the enemy's talks rumoured
      {16071, {"{B1}", "{B2}", "{K1}"}, {"{B3}"}},  // the envoy's question
      {16903, {"{B2}", "{M1}"}, {"{K1}"}},          // a design that lost its building
      {19387, {"{M1}"}, {"{B1}"}},                  // and its title
      {17152, {"{B1}"}, {"{K1}"}},                  // a stratagem ordered
      {17186, {"{B1}", "{B2}", "{T1}"}, {"{K1}"}},  // a stratagem ripened
      {17335, {"{B1}", "{M1}"}, {"{K1}"}},          // a mine found on patrol
      {18124, {"{K1}"}, {"{B1}"}},                  // the envoy's milestone in the log
      {18145, {"{K1}"}, {"{T1}"}},                  // the alliance talks failed
      {18439, {"{K1}"}, {"{T1}"}},                  // joining a coalition failed
      {18191, {"{B1}"}, {"{N1}"}},                  // a house's service proposed
      {18039, {"{K1}"}, {}},                        // a reason with the asked clan
      {18040, {}, {"{K1}"}},                        // and one without
      {18167, {}, {"{B1}", "{K1}"}},                // a proposal's refusal
      {16009, {}, {"{B1}", "{K1}"}},                // an alliance broken off
  };
  for (const Line& line : kLines) {
    const std::string text = fixtures::DemoMessageText(line.id);
    EXPECT_FALSE(text.empty()) << "message " << line.id;
    for (const std::string& tag : line.tags)
      EXPECT_NE(text.find(tag), std::string::npos) << "message " << line.id << ": " << text;
    for (const std::string& tag : line.absent)
      EXPECT_EQ(text.find(tag), std::string::npos) << "message " << line.id << ": " << text;
  }
}

TEST(DemoWords, TheNamedMessagesCarryTheTagsTheirCallsFill) {
  // Messages the code names by constants without a kMsg or kLog name and by tables of tables:
  // each text carries the tags its call fills, and an id two calls share carries only the tags
  // both fill (a clan's fall titles it by its lord, a vassal's absorption logs it by the clan;
  // a move's refusal names the base, the summons' guide passes none).
  struct Line {
    std::int32_t id;
    std::vector<std::string> tags;
    std::vector<std::string> absent;
  };
  const Line kLines[] = {
      {16068, {"{B2}", "{N1}"}, {"{K1}"}},                            // an envoy's cost refused
      {16062, {"{B1}", "{B2}", "{K1}"}, {}},                          // a marriage tie broken
      {17355, {}, {"{B1}", "{K1}"}},                                  // a fall's title, a log text
      {17357, {"{B1}", "{B2}", "{N1}", "{N2}"}, {"{K1}"}},            // a clan's fall, dated
      {18604, {"{K1}", "{K2}", "{N1}", "{N2}"}, {"{B1}"}},            // a vassal taken in
      {18122, {"{K1}"}, {"{B1}"}},                                    // an envoy's work ended
      {15901, {"{B1}", "{B2}", "{M1}", "{T1}", "{T2}"}, {"{K1}"}},    // a road opened
      {18872, {"{N1}", "{N2}", "{N3}", "{T1}", "{T2}", "{T3}"}, {}},  // a transport asked
      {18776, {"{T1}", "{T2}"}, {"{B1}"}},                            // a trait given up
      {15648, {"{B1}", "{B2}", "{M1}", "{N1}"}, {"{K1}"}},            // a tribe's fee asked again
      {18275, {"{K1}", "{K2}"}, {}},                                  // a mediator at war
      {18460, {"{K1}", "{K2}"}, {"{B1}"}},                            // a coalition's invitation
      {16508, {"{B2}", "{K1}"}, {}},                                  // castellans: all in battle
      {16448, {"{B2}"}, {"{K1}"}},                                    // castellans: no candidate
      {18627, {"{M1}"}, {"{B1}"}},                                    // a base in battle
      {18763, {}, {"{M1}"}},                                          // nobody to move there
      {16730, {"{B1}", "{B2}", "{B3}"}, {}},                          // the enemy's aid arrives
      {19040, {"{N1}", "{N2}"}, {}},                                  // an engagement's troops
      {17185, {"{B1}"}, {"{K1}"}},                                    // a stratagem ripened
      {17193, {"{B1}"}, {"{K1}"}},                                    // a pacification ended
      {17184, {"{B1}"}, {"{K1}"}},                                    // a poaching ended
      {17172, {"{B1}"}, {"{K1}"}},                                    // a pacification given up
  };
  for (const Line& line : kLines) {
    const std::string text = fixtures::DemoMessageText(line.id);
    EXPECT_FALSE(text.empty()) << "message " << line.id;
    for (const std::string& tag : line.tags)
      EXPECT_NE(text.find(tag), std::string::npos) << "message " << line.id << ": " << text;
    for (const std::string& tag : line.absent)
      EXPECT_EQ(text.find(tag), std::string::npos) << "message " << line.id << ": " << text;
  }
}

TEST(DemoWords, EveryNamedMessagesTextIsTheOneTheDemoDataHolds) {
  // A builder's text for an id another builder words first is dropped, while the words check,
  // reading the builders' sources, counts the id as worded.
  for (const auto& [id, text] : fixtures::NamedMessages())
    EXPECT_EQ(fixtures::DemoMessageText(id), text) << "message " << id;
}
