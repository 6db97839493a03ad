// The face list's rows and rules: one row per face with its number ("%04d" of the face + 1),
// its name ("Unnamed" for a nameless face in use, once refreshed) and its edit mark ("！" for a
// face changed or waiting in the temporary file, "○" for one in use), the six sort modes that
// column clicks step through, and the counter of faces in use. The list control shows these
// rows; a row names its face by its number, whatever the order.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "apps/portrait_editor/model/face_document.h"
#include "apps/portrait_editor/model/portrait_store.h"

namespace facetool {

inline constexpr const char* kChangedMark = "\xEF\xBC\x81";  // "！", CP932 0x81 0x49
inline constexpr const char* kInUseMark = "\xE2\x97\x8B";    // "○", CP932 0x81 0x9B

enum class FaceColumn : std::int32_t { Number = 0, Name = 1, Edit = 2 };

struct FaceRow {
  std::string number, name, edit;
};

class FaceListModel {
 public:
  FaceListModel(FaceDocument& document, PortraitStore& store)
      : document_(document), store_(store) {}

  // The rows in face order: numbers, names as stored (an empty one stays empty), no marks.
  void FillRows();
  // The row's name and mark from the document and the store.
  void RefreshListRow(std::int32_t row);
  void RefreshEditMark(std::int32_t row);
  void RefreshAllRows();
  void RefreshAllEditMarks();

  // The face the row's number names (0 for a row outside the list).
  std::int32_t FaceOfRow(std::int32_t row) const;
  std::int32_t RowOfFace(std::int32_t face) const;
  // A row chosen by the user: the document's current face becomes its face. True when the
  // current row changed (the main view then shows the face).
  bool ChooseRow(std::int32_t row);
  // Row 0 chosen and face 0 current.
  void SelectFirstRow();
  // A click on a column's title sorts by its mode; false (nothing done) while a job runs.
  bool ClickColumn(FaceColumn column);
  std::int32_t SortMode() const { return sortMode_; }
  std::int32_t CurrentRow() const { return currentRow_; }
  const FaceRow& Row(std::int32_t row) const { return rows_[std::size_t(row)]; }

  // "Portraits %04d/%04d" with the faces in use and 3000.
  std::string CounterText() const;

 private:
  std::string EditMark(std::int32_t face) const;

  FaceDocument& document_;
  PortraitStore& store_;
  std::array<FaceRow, kao_format::kFaces> rows_;
  std::int32_t sortMode_ = 0;
  std::int32_t currentRow_ = 0;
};

}  // namespace facetool
