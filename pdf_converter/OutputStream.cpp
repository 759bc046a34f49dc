/*
 * Opens the converter's output stream. The names "stdout" and "stderr" map to the standard
 * streams, and any other path is opened for binary writing. A failed open is reported on standard
 * error.
 */
#include "pdf_converter/OutputStream.h"

#include "pdf_converter/Diagnostics.h"

#include <cstring>
#include <utility>

namespace pdfconv {

namespace {

/// Closes a stream it still holds when it goes away, except the two standard streams.
class OutputStreamHolder {
public:
    // Owns a stream until take() releases it; the standard streams are never closed.
    explicit OutputStreamHolder(std::FILE *stream) : m_stream(stream) {}
    ~OutputStreamHolder()
    {
        if (m_stream && m_stream != stdout && m_stream != stderr) {
            std::fflush(m_stream);
            std::fclose(m_stream);
        }
    }
    OutputStreamHolder(const OutputStreamHolder &) = delete;
    OutputStreamHolder &operator=(const OutputStreamHolder &) = delete;
    std::FILE *take() { return std::exchange(m_stream, nullptr); }

private:
    std::FILE *m_stream;
};

} // namespace

std::FILE *OpenOutputStream(const char *path)
{
    TraceCall("::OpenOutputStream");
    if (!path)
        return nullptr;
    if (std::strcmp(path, "stderr") == 0)
        return stderr;
    if (std::strcmp(path, "stdout") == 0)
        return stdout;
    // "wb" creates or truncates the file. The holder is emptied by take() on the next line, so its
    // destructor closes nothing here.
    OutputStreamHolder holder(std::fopen(path, "wb"));
    std::FILE *stream = holder.take();
    if (!stream)
        std::fputs("Error: Failed to open file\n", stderr);
    return stream;
}

} // namespace pdfconv
