// The face list's rows: names and marks, the six sort modes of the column clicks, rows that
// keep naming their faces after any sort, and nothing done while a job runs.
#include "apps/portrait_editor/model/face_list_model.h"

#include <gtest/gtest.h>

#include <memory>

namespace facetool {
namespace {

class FaceListModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Face 0 "Sakura" in use, 1 nameless in use, 2 "Ａ" changed, 3 nameless free, 4 "Bob" in
    // the edit list, 5 "!x" free.
    document_.names[0] = "Sakura";
    document_.names[2] = "\xEF\xBC\xA1";  // "Ａ", CP932 0x82 0x60
    document_.names[4] = "Bob";
    document_.names[5] = "!x";
    store_.entries[0].inUse = store_.entries[1].inUse = 1;
    document_.changed[2] = 1;
    store_.editList[0] = 4;
    store_.editCount = 1;
    list_->FillRows();
    list_->RefreshAllRows();
  }
  std::vector<std::int32_t> FirstFaces(std::size_t count) const {
    std::vector<std::int32_t> faces;
    for (std::int32_t row = 0; row < std::int32_t(count); ++row)
      faces.push_back(list_->FaceOfRow(row));
    return faces;
  }
  std::vector<std::int32_t> LastFaces(std::size_t count) const {
    std::vector<std::int32_t> faces;
    for (std::int32_t row = kao_format::kFaces - std::int32_t(count); row < kao_format::kFaces;
         ++row)
      faces.push_back(list_->FaceOfRow(row));
    return faces;
  }

  FaceDocument document_;
  PortraitStore store_;
  std::unique_ptr<FaceListModel> list_ = std::make_unique<FaceListModel>(document_, store_);
};

TEST_F(FaceListModelTest, RowsShowNumbersNamesAndMarks) {
  const struct {
    std::int32_t row;
    const char *number, *name, *edit;
  } cases[] = {{0, "0001", "Sakura", kInUseMark},         {1, "0002", "Unnamed", kInUseMark},
               {2, "0003", "\xEF\xBC\xA1", kChangedMark}, {3, "0004", "", ""},
               {4, "0005", "Bob", kChangedMark},          {2999, "3000", "", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    EXPECT_EQ(list_->Row(c.row).number, c.number);
    EXPECT_EQ(list_->Row(c.row).name, c.name);
    EXPECT_EQ(list_->Row(c.row).edit, c.edit);
  }
  EXPECT_EQ(list_->CounterText(), "Portraits 0002/3000");
}

TEST_F(FaceListModelTest, ColumnClicksSortByTheirModes) {
  // The first "Number" click sorts descending.
  ASSERT_TRUE(list_->ClickColumn(FaceColumn::Number));
  EXPECT_EQ(list_->SortMode(), 1);
  EXPECT_EQ(FirstFaces(2), (std::vector<std::int32_t>{2999, 2998}));
  // Names in CP932 byte order, nameless faces last both ways.
  ASSERT_TRUE(list_->ClickColumn(FaceColumn::Name));
  EXPECT_EQ(list_->SortMode(), 2);
  EXPECT_EQ(FirstFaces(5), (std::vector<std::int32_t>{5, 4, 0, 1, 2}));
  EXPECT_TRUE(list_->Row(kao_format::kFaces - 1).name.empty());
  ASSERT_TRUE(list_->ClickColumn(FaceColumn::Name));
  EXPECT_EQ(FirstFaces(5), (std::vector<std::int32_t>{2, 1, 0, 4, 5}));
  EXPECT_TRUE(list_->Row(kao_format::kFaces - 1).name.empty());
  // "Number" after "Name" sorts ascending.
  ASSERT_TRUE(list_->ClickColumn(FaceColumn::Number));
  EXPECT_EQ(list_->SortMode(), 0);
  EXPECT_EQ(FirstFaces(3), (std::vector<std::int32_t>{0, 1, 2}));
  // "Edit": changed first ("！" 0x81 0x49), then in use ("○" 0x81 0x9B), then free; descending
  // swaps the first two groups and keeps the free faces last.
  ASSERT_TRUE(list_->ClickColumn(FaceColumn::Edit));
  EXPECT_EQ(FirstFaces(4), (std::vector<std::int32_t>{2, 4, 0, 1}));
  ASSERT_TRUE(list_->ClickColumn(FaceColumn::Edit));
  EXPECT_EQ(list_->SortMode(), 5);
  EXPECT_EQ(FirstFaces(4), (std::vector<std::int32_t>{0, 1, 2, 4}));
  EXPECT_EQ(list_->Row(kao_format::kFaces - 1).edit, "");
}

TEST_F(FaceListModelTest, ARowChoosesTheFaceItsNumberNamesAfterAnySort) {
  ASSERT_TRUE(list_->ChooseRow(4));
  EXPECT_EQ(document_.currentFace, 4);
  ASSERT_TRUE(list_->ClickColumn(FaceColumn::Name));
  EXPECT_EQ(list_->FaceOfRow(list_->CurrentRow()), 4);  // the selection follows its face
  ASSERT_TRUE(list_->ChooseRow(0));
  EXPECT_EQ(document_.currentFace, 5);
  EXPECT_FALSE(list_->ChooseRow(0));
  EXPECT_EQ(list_->RowOfFace(5), 0);
}

TEST_F(FaceListModelTest, ColumnClicksDoNothingWhileAJobRuns) {
  document_.busy = true;
  EXPECT_FALSE(list_->ClickColumn(FaceColumn::Number));
  EXPECT_EQ(list_->SortMode(), 0);
  EXPECT_EQ(list_->FaceOfRow(0), 0);
}

}  // namespace
}  // namespace facetool
