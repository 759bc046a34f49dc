#pragma once

#include "pdf_converter/FontTypes.h"
#include "pdf_converter/SimplePDFWriter.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace pdfconv::test {

/// A fresh folder under the system's temporary folder, removed with everything in it. Before
/// that, every finished PDF in it goes through the content-stream check (ContentStreamCheck.h),
/// so each document the converter's tests write is checked.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    std::string file(const std::string &name) const { return (m_path / name).string(); }
    const std::filesystem::path &path() const { return m_path; }
    /// For tests that write single operators out of any drawing order on purpose.
    void skipContentCheck() { m_checkContent = false; }

private:
    std::filesystem::path m_path;
    bool m_checkContent = true;
};

std::string readFile(const std::string &path);

/// Collects every diagnostic emitted while it lives.
class DiagnosticCapture {
public:
    DiagnosticCapture();
    ~DiagnosticCapture();
    const std::vector<std::string> &messages() const { return m_messages; }
    bool contains(const std::string &message) const;

private:
    std::vector<std::string> m_messages;
};

/// The bytes of the stream of object `number` (between "stream\n" and "endstream").
std::string streamOf(const std::string &pdf, int number);
/// The text of object `number`, from its header line to "endobj".
std::string objectText(const std::string &pdf, int number);

/// A writer on a temporary file with one A4 page open.
class OnePage {
public:
    OnePage();
    SimplePDFWriter writer;
    /// Closes page and document; returns the file.
    std::string finish();
    /// Closes page and document; returns the page's content stream.
    std::string content();
    std::string path() const { return m_path; }
    /// The test writes operators one by one, not as a drawing would: no content-stream check.
    void writesRawOperators() { m_dir.skipContentCheck(); }

private:
    TempDir m_dir;
    std::string m_path;
};

/// Metrics of a TrueType face as GDI would report them for a 12-point font (lfHeight -16).
FontMetrics trueTypeMetrics(bool bold = false, bool italic = false);
/// Metrics of a font without outlines (a stock bitmap font such as "System").
FontMetrics bitmapFontMetrics();
/// 256 widths of 500 thousandths.
CharWidths flatWidths(float width = 500);

/// Selects `face` at 12 points through the text state, as the drawing context does.
bool selectFont(SimplePDFWriter &writer, const std::string &face, bool bold = false, bool italic = false,
    const FontMetrics *metrics = nullptr, double size = 12);

/// BITMAPINFO bytes: a 40-byte header followed by `extra` (palette or colour masks).
std::vector<std::uint8_t> bitmapInfo(std::int32_t width, std::int32_t height, std::uint16_t bitCount,
    std::uint32_t compression = 0, const std::vector<std::uint8_t> &extra = {}, std::uint32_t colorsUsed = 0,
    std::uint16_t planes = 1);

/// Runs a shell command; returns its exit status and standard output.
int runCommand(const std::string &command, std::string *output = nullptr);
bool toolAvailable(const char *tool);

} // namespace pdfconv::test
