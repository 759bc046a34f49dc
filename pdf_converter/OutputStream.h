#pragma once

#include <cstdio>

namespace pdfconv {

/// Opens the writer's output: null for a null path (no message); "stderr" and "stdout" (exact,
/// case-sensitive) give the standard streams; any other path is created or truncated in binary
/// mode. When that fails, "Error: Failed to open file\n" goes straight to standard error (the one
/// diagnostic the library writes) and the result is null.
std::FILE *OpenOutputStream(const char *path);

} // namespace pdfconv
