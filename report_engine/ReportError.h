#pragma once

#include "report_engine/report_engine_export.h"

#include <QString>

#include <cstdint>
#include <stdexcept>

namespace pelrep {

/// Base of the automation error numbers the engine raises for its own failures.
inline constexpr std::int32_t vbObjectError = -2147221504;

/// Error numbers of the engine. The vbObjectError-based ones are the engine's own; the small
/// numbers are the run-time error numbers a host of the original object model already knows.
namespace ErrorNumber {
inline constexpr std::int32_t OutputFileMissing = vbObjectError + 1;  // "Output File is missing"
inline constexpr std::int32_t ReportFileMissing = vbObjectError + 3;  // "Report File is missing"
inline constexpr std::int32_t ReportNotFound = vbObjectError + 4;     // "Report does not exists"
inline constexpr std::int32_t InvalidPictureType = vbObjectError + 5; // "Invalid picture type - <type>"
inline constexpr std::int32_t PdfExportFailed = vbObjectError + 6;   // the converter refused a step
inline constexpr std::int32_t OutputWhileProcessing = 30000;
inline constexpr std::int32_t InvalidArgument = 5;
inline constexpr std::int32_t Overflow = 6;
inline constexpr std::int32_t SubscriptOutOfRange = 9;
inline constexpr std::int32_t ObjectNotSet = 91;
inline constexpr std::int32_t InvalidUseOfNull = 94;
inline constexpr std::int32_t BadFileFormat = 321;                    // "Invalid file format"
inline constexpr std::int32_t FileNotFound = 53;                      // a library file that cannot be loaded
inline constexpr std::int32_t EntryPointNotFound = 453;               // a library function that is missing
inline constexpr std::int32_t PrinterError = 482;
inline constexpr std::int32_t FileAlreadyOpen = 45601;
inline constexpr std::int32_t FileOpenFailed = 45602;
inline constexpr std::int32_t NoOpenFile = 45603;
inline constexpr std::int32_t SeekFailed = 45604;
inline constexpr std::int32_t ReadFailed = 45605;
inline constexpr std::int32_t WriteFailed = 45606;
} // namespace ErrorNumber

/// Source of the engine's own errors and of the page-store file errors.
inline constexpr const char *ReportObjectSource = "Report Object";
inline constexpr const char *FileObjectSource = "Win32File Object";

/// The one exception type the engine throws: an automation error with its number, description
/// and source. Exported so a host can catch it across the library boundary.
class REPORT_ENGINE_EXPORT ReportError : public std::runtime_error {
public:
    ReportError(std::int32_t number, const QString &description,
                const QString &source = QString::fromLatin1(ReportObjectSource));
    ~ReportError() override;

    std::int32_t number() const noexcept { return m_number; }
    const QString &description() const noexcept { return m_description; }
    const QString &source() const noexcept { return m_source; }

private:
    std::int32_t m_number;
    QString m_description;
    QString m_source;
};

} // namespace pelrep
