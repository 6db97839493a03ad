// The layouts of the own base, unit, field-battle unit, foreign base, base name and corps
// relations pages and of the portrait cards equal their transcriptions (one CSV a page,
// under this folder) field by field: the frame, every label's rectangle and record, every
// gauge's rectangle and bar images, every picture's rectangle and image.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "game/screens/view/info/info_page_butai.h"
#include "game/screens/view/info/info_page_kao.h"
#include "game/screens/view/info/info_page_kyoten.h"
#include "game/screens/view/info/info_page_kyoten_other.h"

namespace {

constexpr const char* kKyotenPageCsv =
#include "tests/game/screens/view/info/info_page_kyoten.csv"
    ;
constexpr const char* kButaiPageCsv =
#include "tests/game/screens/view/info/info_page_butai.csv"
    ;
constexpr const char* kKaisenButaiPageCsv =
#include "tests/game/screens/view/info/info_page_kaisen_butai.csv"
    ;
constexpr const char* kKyotenOtherPageCsv =
#include "tests/game/screens/view/info/info_page_kyoten_other.csv"
    ;
constexpr const char* kKyotenNamePageCsv =
#include "tests/game/screens/view/info/info_page_kyoten_name.csv"
    ;
constexpr const char* kGundanKankeiPageCsv =
#include "tests/game/screens/view/info/info_page_gundan_kankei.csv"
    ;
constexpr const char* kKaoPageCsv =
#include "tests/game/screens/view/info/info_page_kao.csv"
    ;

struct PageLayoutCsvRow {
  std::string element;
  std::size_t index = 0;
  layout_rect rect;
  std::string text;
  std::string flags;
  std::string style;
  std::string image;
};

std::vector<PageLayoutCsvRow> ReadPageLayoutCsv(const char* csv) {
  std::vector<PageLayoutCsvRow> rows;
  std::istringstream in(csv);
  std::string line;
  std::getline(in, line);  // the raw string's first line break
  std::getline(in, line);  // the header
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    std::vector<std::string> f;
    std::istringstream fields(line);
    for (std::string field; std::getline(fields, field, ',');) f.push_back(field);
    f.resize(10);
    rows.push_back({f[0],
                    std::size_t(std::stoul(f[1])),
                    {std::stoi(f[2]), std::stoi(f[3]), std::stoi(f[4]), std::stoi(f[5])},
                    f[6],
                    f[7],
                    f[8],
                    f[9]});
  }
  return rows;
}

void ExpectPageRect(const layout_rect& table, const layout_rect& csv) {
  EXPECT_EQ(table.x, csv.x);
  EXPECT_EQ(table.y, csv.y);
  EXPECT_EQ(table.width, csv.width);
  EXPECT_EQ(table.height, csv.height);
}

void ExpectLayoutMatches(const InfoPageLayout& layout, const char* csv) {
  std::size_t labels = 0, gauges = 0, pictures = 0, frames = 0;
  for (const PageLayoutCsvRow& row : ReadPageLayoutCsv(csv)) {
    SCOPED_TRACE(row.element + " " + std::to_string(row.index));
    if (row.element == "frame") {
      ++frames;
      ExpectPageRect(layout.frame, row.rect);
    } else if (row.element == "label") {
      ++labels;
      ASSERT_LT(row.index, layout.labelRects.size());
      ASSERT_LT(row.index, layout.labels.size());
      ExpectPageRect(layout.labelRects[row.index], row.rect);
      const label_record& record = layout.labels[row.index];
      EXPECT_EQ(std::string(record.text != nullptr ? record.text : ""), row.text);
      EXPECT_EQ(record.flags, std::stoul(row.flags));
      EXPECT_EQ(record.style, std::stoi(row.style));
    } else if (row.element == "gauge") {
      ++gauges;
      ASSERT_LT(row.index, layout.gaugeRects.size());
      ExpectPageRect(layout.gaugeRects[row.index], row.rect);
      EXPECT_EQ((layout.altBarGauges >> row.index & 1u) != 0, row.image == "alt");
    } else if (row.element == "picture") {
      ++pictures;
      ASSERT_LT(row.index, layout.pictureRects.size());
      ExpectPageRect(layout.pictureRects[row.index], row.rect);
      EXPECT_EQ(layout.pictureIds[row.index], std::stoi(row.image));
    } else {
      ADD_FAILURE() << "unknown element";
    }
  }
  EXPECT_EQ(frames, 1u);
  EXPECT_EQ(labels, layout.labelRects.size());
  EXPECT_EQ(labels, layout.labels.size());
  EXPECT_EQ(gauges, layout.gaugeRects.size());
  EXPECT_EQ(pictures, layout.pictureRects.size());
  EXPECT_EQ(pictures, layout.pictureIds.size());
}

TEST(OwnPageLayouts, EqualTheirTranscriptions) {
  struct Page {
    const char* name;
    const InfoPageLayout& layout;
    const char* csv;
  };
  const Page pages[] = {
      {"own base", kyoten_page::kPage, kKyotenPageCsv},
      {"army unit", butai_page::kPage, kButaiPageCsv},
      {"field-battle unit", kaisen_butai_page::kPage, kKaisenButaiPageCsv},
      {"foreign base", kyoten_other_page::kPage, kKyotenOtherPageCsv},
      {"base name", kyoten_name_page::kPage, kKyotenNamePageCsv},
      {"corps relations", gundan_kankei_page::kPage, kGundanKankeiPageCsv},
      {"portrait card", kao_page::kPage, kKaoPageCsv},
  };
  for (const Page& page : pages) {
    SCOPED_TRACE(page.name);
    ExpectLayoutMatches(page.layout, page.csv);
  }
}

}  // namespace
