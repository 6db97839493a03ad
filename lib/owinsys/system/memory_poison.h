// Marks memory the program keeps but no object owns, so that AddressSanitizer reports a read
// or write of it as it would one of freed memory. Without the sanitizer both do nothing. They
// are out of line: code built without the sanitizer's checks calls the same functions (the
// game heap keeps its own inline forms: it calls them for every block).
#pragma once

#include <cstddef>

void PoisonMemory(const void* p, std::size_t bytes);
void UnpoisonMemory(const void* p, std::size_t bytes);
