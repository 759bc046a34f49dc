/*
 * Formats diagnostics and routes them to one function-local handler: EmitError and EmitWarning add
 * a prefix and a trailing newline, and DiagnosticSink forwards the result, dropping it while no
 * handler is installed.
 */
#include "pdf_converter/Diagnostics.h"

#include <utility>

namespace pdfconv {

namespace {

DiagnosticHandler &handler()
{
    static DiagnosticHandler s_handler;
    return s_handler;
}

void emitWithPrefix(std::string_view prefix, std::string_view text)
{
    std::string message;
    message.reserve(prefix.size() + text.size() + 1);
    message.append(prefix).append(text).push_back('\n');
    DiagnosticSink(message);
}

} // namespace

void EmitError(std::string_view text)
{
    emitWithPrefix("Error: ", text);
}

void EmitWarning(std::string_view text)
{
    emitWithPrefix("Warning: ", text);
}

void DiagnosticSink(const std::string &message)
{
    if (handler())
        handler()(message);
}

DiagnosticHandler setDiagnosticHandler(DiagnosticHandler next)
{
    // Returning the old handler lets a test put it back after installing its own.
    return std::exchange(handler(), std::move(next));
}

} // namespace pdfconv
