#include "pdf_converter/CountingOutput.h"

namespace pdfconv {

CountingOutput::~CountingOutput()
{
    closeQuietly();
}

void CountingOutput::attach(std::FILE *stream)
{
    closeQuietly();
    m_stream = stream;
    m_count = 0;
}

bool CountingOutput::write(std::string_view bytes)
{
    return write(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size());
}

bool CountingOutput::write(const std::uint8_t *bytes, std::size_t size)
{
    if (!m_stream)
        return false;
    if (size == 0)
        return true;
    const std::size_t written = std::fwrite(bytes, 1, size, m_stream);
    m_count += static_cast<std::int64_t>(written);
    return written == size;
}

bool CountingOutput::flush()
{
    return m_stream && std::fflush(m_stream) == 0;
}

bool CountingOutput::close()
{
    if (!m_stream)
        return false;
    std::FILE *stream = m_stream;
    m_stream = nullptr;
    return std::fclose(stream) == 0;
}

void CountingOutput::closeQuietly() noexcept
{
    if (!m_stream)
        return;
    // An unfinished document is left as far as it was written; a failure to close it here has
    // no one to be reported to, and the handle is released either way.
    if (m_stream == stdout || m_stream == stderr)
        std::fflush(m_stream);
    else
        std::fclose(m_stream);
    m_stream = nullptr;
}

} // namespace pdfconv
