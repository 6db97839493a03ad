// The text input window's factory seam and its recorder.
#include "game/ui/dialogs/text_input_window.h"

#include <utility>

namespace {

// The window the recorder hands out: closes at once with its scripted answer.
class recorded_text_input_window final : public text_input_window {
 public:
  explicit recorded_text_input_window(CTextInputRecorder::answer answer)
      : answer_(std::move(answer)) {}
  int32_t DoModal() override { return 0; }
  const std::string& GetResultText() const override { return answer_.text; }
  bool GetContinueFlag() const override { return answer_.continue_flag; }
  bool IsFinalized() const override { return finalized_; }
  void Finalize() override { finalized_ = true; }

 private:
  CTextInputRecorder::answer answer_;
  bool finalized_ = false;
};

ITextInputWindowFactory* g_text_input_factory = nullptr;

CTextInputRecorder& TextInputProcessRecorder() {
  static CTextInputRecorder recorder;
  return recorder;
}

}  // namespace

std::unique_ptr<text_input_window> CTextInputRecorder::CreateTextInputWindow(
    const text_input_request& request) {
  requests.push_back(request);
  if (fail_creation) return nullptr;
  answer next{request.text, false};
  if (!script.empty()) {
    next = std::move(script.front());
    script.pop_front();
  }
  return std::make_unique<recorded_text_input_window>(std::move(next));
}

ITextInputWindowFactory* SetTextInputWindowFactory(ITextInputWindowFactory* factory) {
  ITextInputWindowFactory* previous = g_text_input_factory;
  g_text_input_factory = factory;
  return previous;
}

ITextInputWindowFactory& GetTextInputWindowFactory() {
  return g_text_input_factory != nullptr ? *g_text_input_factory : TextInputProcessRecorder();
}
