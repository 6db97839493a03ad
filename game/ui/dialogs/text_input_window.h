// The game's text input window (the entry window that takes the system's input method) as the
// text fields see it: opened over a field with a byte limit, a line count, the current text and
// an input mode, run modally, then read for its text and its continue flag (the player left it
// to go on to the next field). The text-entry screen installs the factory that makes the real
// window; until then a recorder answers with scripted texts.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

// Input modes of the window.
namespace text_input_mode {
inline constexpr int32_t kKana = 0;
inline constexpr int32_t kAny = 1;
inline constexpr int32_t kPassword = 2;
inline constexpr int32_t kAlphanumeric = 3;
}  // namespace text_input_mode

struct text_input_request {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t max_length = 0;
  int32_t lines = 0;
  std::string text;
  int32_t mode = text_input_mode::kAny;
};

class text_input_window {
 public:
  virtual ~text_input_window() = default;
  virtual int32_t DoModal() = 0;
  // The text the player left the window with.
  virtual const std::string& GetResultText() const = 0;
  virtual bool GetContinueFlag() const = 0;
  virtual bool IsFinalized() const = 0;
  virtual void Finalize() = 0;
};

class ITextInputWindowFactory {
 public:
  // Null when the window cannot be made.
  virtual std::unique_ptr<text_input_window> CreateTextInputWindow(
      const text_input_request& request) = 0;

 protected:
  ~ITextInputWindowFactory() = default;
};

// Records every request and answers from its script, one entry an opened window (the text
// unchanged and no continue flag once the script is used up); fails every creation when
// told to.
class CTextInputRecorder final : public ITextInputWindowFactory {
 public:
  struct answer {
    std::string text;
    bool continue_flag = false;
  };
  std::unique_ptr<text_input_window> CreateTextInputWindow(
      const text_input_request& request) override;

  std::vector<text_input_request> requests;
  std::deque<answer> script;
  bool fail_creation = false;
};

// Installs the factory (null: the process's recorder); the previous one (null for the
// recorder).
ITextInputWindowFactory* SetTextInputWindowFactory(ITextInputWindowFactory* factory);
ITextInputWindowFactory& GetTextInputWindowFactory();
