// CKokujin: a tribe.
#include "game/world/tribes/kokujin.h"

#include "game/world/record_table.h"
#include "lib/owinsys/text/text_buffer_ring.h"

#include <algorithm>
#include <cstring>

std::int32_t CKokujin::GetIndex() const { return RecordIdOf(this); }

const char* CKokujin::GetName() const { return ScratchPrintf("%s Tribe", name); }

const char* CKokujin::GetNameTwoLines() const { return ScratchPrintf("%s\nTribe", name); }

void CKokujin::Reset() {
  ResetMapObject();
  std::memset(name, 0, sizeof name);
  std::fill(std::begin(supports_), std::end(supports_), KokujinSupport{});
  head_ = nullptr;
  owner_ = nullptr;
  residents_.clear();
}

void CKokujin::SetName(const char* text) {
  std::memset(name, 0, sizeof name);
  if (text != nullptr) std::strncpy(name, text, sizeof name - 1);
}
