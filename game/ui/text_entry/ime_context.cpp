// The text entry's input method calls.
#include "game/ui/text_entry/ime_context.h"

#include <array>

#include "game/ui/dialogs/text_input_window.h"

namespace win = plat::win;

namespace {

// Wraps the input method calls for one target window that every ime_context shares through a
// function-local static. Attach and Detach change that target, while the candidate list belongs to
// each object. The static calls work on whichever window is current and do nothing, or return an
// empty result, when there is none. Attach must therefore come before ApplyInputMode or any
// reading of strings and candidates.
win::HWND& ImeTargetWindow() {
  static win::HWND target = nullptr;
  return target;
}

// The sentence modes mode 1 tries, in order, when the current one is none or refused.
constexpr std::array<win::DWORD, 4> kImeSentenceModes = {
    win::IME_SMODE_AUTOMATIC, win::IME_SMODE_PHRASEPREDICT, win::IME_SMODE_PLAURALCLAUSE,
    win::IME_SMODE_SINGLECONVERT};

bool IsTargetAttribute(char attribute) {
  const auto a = static_cast<uint8_t>(attribute);
  return a == win::ATTR_TARGET_CONVERTED || a == win::ATTR_TARGET_NOTCONVERTED;
}

}  // namespace

win::HWND ime_context::GetTargetWindow() { return ImeTargetWindow(); }

void ime_context::Attach(win::HWND window) {
  // Runs before the target changes, so it closes the input method of the previous window; on a
  // first attach there is no target and it does nothing.
  SetImeOpen(false);
  list_ = {};
  ImeTargetWindow() = window;
}

void ime_context::Detach() {
  // Has to precede clearing the target, or the input method would stay open on the window being
  // left.
  SetImeOpen(false);
  list_ = {};
  ImeTargetWindow() = nullptr;
}

void ime_context::SetImeOpen(bool open) {
  const win::HWND target = ImeTargetWindow();
  if (target == nullptr) return;
  if (win::ImmGetOpenStatus(target) != open) win::ImmSetOpenStatus(target, open);
}

bool ime_context::ApplyInputMode(int32_t mode) {
  const win::HWND target = ImeTargetWindow();
  if (target == nullptr) return false;
  SetImeOpen(true);
  win::DWORD conversion = 0;
  win::DWORD sentence = 0;
  if (!win::ImmGetConversionStatus(target, &conversion, &sentence)) return false;
  if (mode == text_input_mode::kAny) {
    const win::DWORD wanted =
        win::IME_CMODE_FULLSHAPE | win::IME_CMODE_NATIVE | (conversion & win::IME_CMODE_ROMAN);
    // The user's current sentence mode is tried first, and the fixed list serves only when it is
    // none or refused.
    if (sentence != win::IME_SMODE_NONE && win::ImmSetConversionStatus(target, wanted, sentence))
      return true;
    for (const win::DWORD tried : kImeSentenceModes)
      if (win::ImmSetConversionStatus(target, wanted, tried)) return true;
    // Still true when every sentence mode was refused: false is kept for a missing target or an
    // unreadable status.
    return true;
  }
  if (mode == text_input_mode::kAlphanumeric) {
    win::ImmSetConversionStatus(target, win::IME_CMODE_ALPHANUMERIC, sentence);
    return true;
  }
  SetImeOpen(false);
  return true;
}

std::string ime_context::GetImeString(win::DWORD kind) {
  const win::HWND target = ImeTargetWindow();
  return target != nullptr ? win::ImmGetCompositionString(target, kind) : std::string();
}

ime_clause ime_context::GetTargetClause() {
  const std::string attributes = GetImeString(win::GCS_COMPATTR);
  ime_clause clause;
  if (attributes.empty()) return clause;
  const auto size = int32_t(attributes.size());
  int32_t first = 0;
  while (first < size && !IsTargetAttribute(attributes[size_t(first)])) ++first;
  if (first == size) return {0, size - 1, size};
  // For six attribute bytes with target ones at 2 and 3, the result is first 2, last 3, length 2;
  // a later separate run is ignored.
  int32_t last = first;
  while (last + 1 < size && IsTargetAttribute(attributes[size_t(last + 1)])) ++last;
  return {first, last, last - first + 1};
}

int32_t ime_context::FetchCandidateList() {
  // Cleared before the read, so a failed call cannot leave the previous candidates behind.
  // References from GetCandidateList see the new contents after this.
  list_ = {};
  const win::HWND target = ImeTargetWindow();
  if (target == nullptr || !win::ImmGetCandidateList(target, 0, &list_)) return 0;
  return int32_t(list_.candidates.size());
}
