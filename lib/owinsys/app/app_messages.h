// The framework's 33 built-in message texts, with the driver advice and the support
// paragraph shown with the device messages. The texts are code page 932 bytes, as the
// program formats them; FrameworkText turns one (or a text formatted from one) into UTF-8
// before it reaches a window, the terminal or the log.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Index 0..32; an index outside that range gives the empty text.
const char* GetAppMessage(int32_t index);
const char* GetDriverAdviceText();
const char* GetSupportText();

// The UTF-8 form of a code page 932 text; a byte sequence that code page does not define
// becomes U+FFFD, so the result is always valid UTF-8.
std::string FrameworkText(std::string_view cp932);
