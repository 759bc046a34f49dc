#pragma once

#include <cstdint>
#include <cstdio>
#include <string_view>

namespace pdfconv {

/// The writer's output device: a stdio stream and the number of bytes written through it since it
/// was attached. Cross-reference offsets and stream lengths come from that count as objects are
/// written, so they also hold for standard output, where ftell has no answer.
/// Owns the stream: the destructor closes a file it still holds (standard output and standard
/// error are only flushed). Not thread-safe.
class CountingOutput {
public:
    CountingOutput() = default;
    ~CountingOutput();
    CountingOutput(const CountingOutput &) = delete;
    CountingOutput &operator=(const CountingOutput &) = delete;

    /// Takes over `stream` (closing a stream held before) and starts counting at 0.
    void attach(std::FILE *stream);
    bool isOpen() const { return m_stream != nullptr; }

    /// Writes all bytes or reports false; the count grows by what the stream accepted.
    bool write(std::string_view bytes);
    bool write(const std::uint8_t *bytes, std::size_t size);

    /// Bytes written since attach: the offset of the next byte in the file.
    std::int64_t position() const { return m_count; }

    bool flush();
    /// Closes the stream, whatever it is (standard streams too); false when fclose fails.
    /// The device holds no stream afterwards either way.
    bool close();

private:
    void closeQuietly() noexcept;

    std::FILE *m_stream = nullptr;
    std::int64_t m_count = 0;
};

} // namespace pdfconv
