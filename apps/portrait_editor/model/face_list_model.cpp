// The face list's rows and sorting.
#include "apps/portrait_editor/model/face_list_model.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace facetool {
namespace {

// Builds the rows that a list control shows from the document and the portrait store, and keeps
// the chosen row, the sort mode and the document's current face. FillRows lays the rows out in
// face order first; the refresh methods then update names and marks in place, whatever the order.
// ClickColumn permutes the rows, so a row index stops being a face index, and FaceOfRow and
// RowOfFace translate through the row's number text. The counter is taken from the store, not from
// the rows.
std::string FaceNumberText(std::int32_t face) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d", int(face + 1));
  return text;
}

// The cell a sort mode compares.
const std::string& SortCell(const FaceRow& row, std::int32_t mode) {
  // Modes 0 and 1 compare numbers, 2 and 3 names, 4 and 5 edit marks; the even one of each pair
  // ascends.
  return mode <= 1 ? row.number : mode <= 3 ? row.name : row.edit;
}

}  // namespace

void FaceListModel::FillRows() {
  for (std::int32_t face = 0; face < kao_format::kFaces; ++face)
    rows_[std::size_t(face)] =
        FaceRow{FaceNumberText(face), document_.names[std::size_t(face)], ""};
  sortMode_ = 0;
}

// A changed or edited face shows the changed mark even when it is also in use, because that test
// comes first.
std::string FaceListModel::EditMark(std::int32_t face) const {
  if (document_.changed[std::size_t(face)] != 0 || FindEditedFace(store_, face) >= 0)
    return kChangedMark;
  return store_.entries[std::size_t(face)].inUse != 0 ? kInUseMark : "";
}

void FaceListModel::RefreshEditMark(std::int32_t row) {
  if (row < 0 || row >= kao_format::kFaces) return;
  rows_[std::size_t(row)].edit = EditMark(FaceOfRow(row));
}

void FaceListModel::RefreshListRow(std::int32_t row) {
  if (row < 0 || row >= kao_format::kFaces) return;
  const std::int32_t face = FaceOfRow(row);
  RefreshEditMark(row);
  const std::string& name = document_.names[std::size_t(face)];
  rows_[std::size_t(row)].name = !name.empty()                                  ? name
                                 : store_.entries[std::size_t(face)].inUse != 0 ? "Unnamed"
                                                                                : "";
}

void FaceListModel::RefreshAllRows() {
  for (std::int32_t row = 0; row < kao_format::kFaces; ++row) RefreshListRow(row);
}

void FaceListModel::RefreshAllEditMarks() {
  for (std::int32_t row = 0; row < kao_format::kFaces; ++row) RefreshEditMark(row);
}

std::int32_t FaceListModel::FaceOfRow(std::int32_t row) const {
  if (row < 0 || row >= kao_format::kFaces) return 0;
  // The text counts from 1, so "0042" gives face 41. Text without a number makes atoi return 0,
  // hence -1, which the range check turns into face 0.
  const std::int32_t face = std::atoi(rows_[std::size_t(row)].number.c_str()) - 1;
  return face >= 0 && face < kao_format::kFaces ? face : 0;
}

std::int32_t FaceListModel::RowOfFace(std::int32_t face) const {
  const std::string number = FaceNumberText(face);
  const auto found = std::find_if(rows_.begin(), rows_.end(),
                                  [&](const FaceRow& row) { return row.number == number; });
  return found == rows_.end() ? -1 : std::int32_t(found - rows_.begin());
}

bool FaceListModel::ChooseRow(std::int32_t row) {
  if (row < 0 || row >= kao_format::kFaces || row == currentRow_) return false;
  currentRow_ = row;
  document_.currentFace = FaceOfRow(row);
  return true;
}

void FaceListModel::SelectFirstRow() {
  document_.currentFace = 0;
  currentRow_ = 0;
}

bool FaceListModel::ClickColumn(FaceColumn column) {
  if (document_.busy) return false;
  const std::int32_t ascending = std::int32_t(column) * 2;
  // The Name column has modes 2 and 3: a first click gives 2, the next 3, another 2 again. Coming
  // from another column starts ascending.
  sortMode_ = sortMode_ == ascending ? ascending + 1 : ascending;
  const std::int32_t mode = sortMode_;
  const bool descending = mode % 2 == 1;
  // Names and marks compare as the program's code page orders them.
  std::array<std::string, kao_format::kFaces> keys;
  std::array<std::int32_t, kao_format::kFaces> order{};
  for (std::int32_t row = 0; row < kao_format::kFaces; ++row) {
    keys[std::size_t(row)] = NameToCp932(SortCell(rows_[std::size_t(row)], mode));
    order[std::size_t(row)] = row;
  }
  std::stable_sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
    const std::string& ka = keys[std::size_t(a)];
    const std::string& kb = keys[std::size_t(b)];
    // Rows with an empty name or mark go last in both directions; two empty ones compare equal,
    // and the stable sort leaves them in their previous order.
    if (mode >= 2 && (ka.empty() || kb.empty())) return !ka.empty() && kb.empty();
    return descending ? kb < ka : ka < kb;
  });
  std::array<FaceRow, kao_format::kFaces> sorted;
  std::int32_t current = 0;
  for (std::int32_t i = 0; i < kao_format::kFaces; ++i) {
    sorted[std::size_t(i)] = std::move(rows_[std::size_t(order[std::size_t(i)])]);
    // The chosen row is followed to its new index, so the same face stays selected.
    if (order[std::size_t(i)] == currentRow_) current = i;
  }
  rows_ = std::move(sorted);
  currentRow_ = current;
  return true;
}

std::string FaceListModel::CounterText() const {
  char text[32];
  std::snprintf(text, sizeof text, "Portraits %04d/%04d", int(CountPortraitsInUse(store_)),
                int(kao_format::kFaces));
  return text;
}

}  // namespace facetool
