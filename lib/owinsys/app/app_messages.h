// The framework's 33 built-in message texts, with the driver advice and the support
// paragraph shown with the device messages. Texts are kept in UTF-8.
#pragma once

#include <cstdint>

// Index 0..32; an index outside that range gives the empty text.
const char* GetAppMessage(int32_t index);
const char* GetDriverAdviceText();
const char* GetSupportText();
