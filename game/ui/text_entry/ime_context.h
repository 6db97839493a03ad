// ime_context: a text entry's handle on the input method. Every call goes to the input method
// of one process-wide target window (the main window while an entry is attached to it): its
// open state, the conversion mode an input mode asks for, the composition and result
// strings, the target clause of the composition and the candidate list last read.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win/window.h"

// The target clause of a composition: its first and last byte and its length (0 when the
// composition has no attributes).
struct ime_clause {
  int32_t first = 0;
  int32_t last = -1;
  int32_t length = 0;
};

class ime_context {
 public:
  ime_context() = default;
  ime_context(const ime_context&) = delete;
  ime_context& operator=(const ime_context&) = delete;

  // Closes the input method, forgets the candidate list and makes the window the target.
  void Attach(plat::win::HWND window);
  // Closes the input method, forgets the candidate list and clears the target.
  void Detach();
  // Opens or closes the target's input method when its state differs.
  static void SetImeOpen(bool open);
  // Opens the input method and sets the conversion of an input mode (text_input_mode): mode 1
  // full-width native (with roman input kept), trying the sentence modes in turn; mode 3
  // alphanumeric; modes 0 and 2 close it again. False when the conversion status cannot be
  // read (the input method then stays open).
  static bool ApplyInputMode(int32_t mode);
  // The composition (GCS_COMPSTR) or the committed result (GCS_RESULTSTR); empty without one.
  static std::string GetImeString(plat::win::DWORD kind);
  // The first run of bytes whose attribute is a target one (converted or not); the whole
  // composition when none is.
  static ime_clause GetTargetClause();
  // Reads candidate list 0; the number of candidates (0 without a list).
  int32_t FetchCandidateList();
  const plat::win::CandidateList& GetCandidateList() const { return list_; }

  // The window every input method call goes to; null while no entry is attached.
  static plat::win::HWND GetTargetWindow();

 private:
  plat::win::CandidateList list_;
};
