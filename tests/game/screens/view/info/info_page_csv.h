// Compares a page's layout with its CSV transcription field by field. The transcription has
// a header line, then one line a widget: part (frame, label, gauge, picture), index, x, y,
// w, h, then for labels the initial text, size and style, for pictures the image id. Every
// widget of the layout must have its line and every line its widget.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game/screens/view/info/info_page_base.h"

namespace info_test {

inline std::vector<std::string> SplitCsvLine(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, ',')) fields.push_back(field);
  if (!line.empty() && line.back() == ',') fields.emplace_back();
  return fields;
}

inline void ExpectRect(const layout_rect& rect, const std::vector<std::string>& f) {
  EXPECT_EQ(rect.x, std::stoi(f[2]));
  EXPECT_EQ(rect.y, std::stoi(f[3]));
  EXPECT_EQ(rect.width, std::stoi(f[4]));
  EXPECT_EQ(rect.height, std::stoi(f[5]));
}

inline void ExpectLayoutMatchesTranscription(const InfoPageLayout& layout, const char* csv) {
  std::istringstream in(csv);
  std::string line;
  std::getline(in, line);  // the raw string's first line break
  std::getline(in, line);  // the header
  std::map<std::string, std::int32_t> lines;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    const std::vector<std::string> f = SplitCsvLine(line);
    ASSERT_EQ(f.size(), 10u) << line;
    SCOPED_TRACE(line);
    const std::string& part = f[0];
    const std::size_t i = std::size_t(std::stoi(f[1]));
    ++lines[part];
    if (part == "frame") {
      ExpectRect(layout.frame, f);
    } else if (part == "label") {
      ASSERT_LT(i, layout.labelRects.size());
      ASSERT_LT(i, layout.labels.size());
      ExpectRect(layout.labelRects[i], f);
      EXPECT_EQ(std::string(layout.labels[i].text != nullptr ? layout.labels[i].text : ""), f[6]);
      EXPECT_EQ(layout.labels[i].flags, std::uint32_t(std::stoul(f[7])));
      EXPECT_EQ(layout.labels[i].style, std::stoi(f[8]));
    } else if (part == "gauge") {
      ASSERT_LT(i, layout.gaugeRects.size());
      ExpectRect(layout.gaugeRects[i], f);
    } else if (part == "picture") {
      ASSERT_LT(i, layout.pictureRects.size());
      ASSERT_LT(i, layout.pictureIds.size());
      ExpectRect(layout.pictureRects[i], f);
      EXPECT_EQ(layout.pictureIds[i], std::stoi(f[9]));
    } else {
      ADD_FAILURE() << "unknown part " << part;
    }
  }
  EXPECT_EQ(lines["frame"], 1);
  EXPECT_EQ(lines["label"], std::int32_t(layout.labelRects.size()));
  EXPECT_EQ(lines["label"], std::int32_t(layout.labels.size()));
  EXPECT_EQ(lines["gauge"], std::int32_t(layout.gaugeRects.size()));
  EXPECT_EQ(lines["picture"], std::int32_t(layout.pictureRects.size()));
  EXPECT_EQ(lines["picture"], std::int32_t(layout.pictureIds.size()));
}

// The gauges' bar images as the transcription's image column gives them ("alt": the
// alternative bar images), against the layout's bits.
inline void ExpectAltBarsMatch(const InfoPageLayout& layout, const char* csv) {
  std::istringstream in(csv);
  std::string line;
  std::getline(in, line);
  std::getline(in, line);
  while (std::getline(in, line)) {
    const std::vector<std::string> f = SplitCsvLine(line);
    if (f.size() != 10 || f[0] != "gauge") continue;
    const std::uint32_t i = std::uint32_t(std::stoul(f[1]));
    EXPECT_EQ((layout.altBarGauges >> i & 1u) != 0, f[9] == "alt") << "gauge " << i;
  }
}

}  // namespace info_test
