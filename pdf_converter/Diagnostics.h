#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace pdfconv {

/// Diagnostics of the converter. Every operation passes its name to TraceCall and each failure, in
/// fixed words, to EmitError or EmitWarning. None of it reaches a caller of the library: towards a
/// caller the only outcome is a result code. The messages end in DiagnosticSink, which drops them
/// unless a test (or a developer) installs a sink of its own. Not thread-safe: the converter runs on
/// one thread.

/// Receives "Class::method" of an operation that starts. Does nothing.
inline void TraceCall(const char *) noexcept {}

/// Passes "Error: " + text + "\n" to DiagnosticSink.
void EmitError(std::string_view text);

/// EmitError(text), then false: for a drawing call that fails with a message.
inline bool emitFailure(std::string_view text)
{
    EmitError(text);
    return false;
}

/// Passes "Warning: " + text + "\n" to DiagnosticSink.
void EmitWarning(std::string_view text);

/// Hands a finished message to the installed sink; without one the message is dropped.
void DiagnosticSink(const std::string &message);

using DiagnosticHandler = std::function<void(const std::string &message)>;

/// Installs a sink for finished messages (an empty function drops them again) and returns the
/// previous one. Meant for tests and debugging sessions.
DiagnosticHandler setDiagnosticHandler(DiagnosticHandler handler);

} // namespace pdfconv
