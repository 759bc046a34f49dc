#include "report_engine/PdfExport.h"

#include "report_engine/Report.h"
#include "report_engine/ReportError.h"

#include "platform/files/StagedFile.h"
#include "platform/gdi/Gdi.h"

#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

#include <cstdint>

namespace pelrep {

namespace {

// The converter's flat interface: 32-bit results, 0 for success.
using SetFaultCallbackFn = std::int32_t (*)(std::int32_t (*)(const char *));
using CreateFn = std::int32_t (*)(std::int32_t *);
using OpenFn = std::int32_t (*)(std::int32_t, const char *);
using ConvertFn = std::int32_t (*)(std::int32_t, gdi::HENHMETAFILE, std::int32_t);
using HandleFn = std::int32_t (*)(std::int32_t);

// The third argument of the page conversion; the converter does not use it.
constexpr std::int32_t ConvertFlags = 0;

std::int32_t faultCallback(const char *)
{
    return 0; // the converter reports through its result codes; nothing to do with the text
}

struct Converter {
    SetFaultCallbackFn setFaultCallback = nullptr;
    CreateFn create = nullptr;
    OpenFn open = nullptr;
    ConvertFn convert = nullptr;
    HandleFn close = nullptr;
    HandleFn remove = nullptr;
};

template <typename Fn>
Fn bind(void *library, const char *name)
{
    void *symbol = dlsym(library, name);
    if (!symbol)
        throw ReportError(ErrorNumber::EntryPointNotFound,
                          QStringLiteral("The PDF converter %1 has no function %2.")
                              .arg(PdfExport::converterPath(), QLatin1String(name)));
    return reinterpret_cast<Fn>(symbol);
}

// Loaded once and kept: the converter keeps process-wide state between its calls.
const Converter &converter()
{
    static Converter bound;
    static void *library = nullptr;
    if (library)
        return bound;
    const QString path = PdfExport::converterPath();
    void *handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        throw ReportError(ErrorNumber::FileNotFound,
                          QStringLiteral("The PDF converter cannot be loaded from %1: %2")
                              .arg(path, QString::fromLocal8Bit(dlerror())));
    Converter c;
    try {
        c.setFaultCallback = bind<SetFaultCallbackFn>(handle, "DRAVIKSETFAULTCALLBACK");
        c.create = bind<CreateFn>(handle, "DRAVIKCREATE");
        c.open = bind<OpenFn>(handle, "DRAVIKOPEN");
        c.convert = bind<ConvertFn>(handle, "DRAVIKCONVERTTOPDF");
        c.close = bind<HandleFn>(handle, "DRAVIKCLOSE");
        c.remove = bind<HandleFn>(handle, "DRAVIKDELETE");
    } catch (...) {
        dlclose(handle);
        throw;
    }
    bound = c;
    library = handle;
    return bound;
}

[[noreturn]] void refused(const QString &what, std::int32_t code)
{
    throw ReportError(ErrorNumber::PdfExportFailed, QStringLiteral("%1 (converter result %2).").arg(what).arg(code));
}

/// The error of an export that found the disk full, in the engine's language.
[[noreturn]] void diskFull(const QString &path, std::int32_t language)
{
    throw ReportError(ErrorNumber::PdfExportFailed,
                      language == cLanguageFrench
                          ? QStringLiteral("Le disque est plein : le fichier PDF « %1 » n'a pas pu être écrit. Libérez "
                                           "de l'espace sur le disque, puis réessayez.")
                                .arg(path)
                          : QStringLiteral("The disk is full: the PDF file \"%1\" could not be written. Free some "
                                           "space on the disk, then try again.")
                                .arg(path));
}

/// `sentence` names the PDF file as %1; the system's words for `error` follow it. A full disk is
/// named as such.
[[noreturn]] void fileRefused(const QString &sentence, const QString &path, int error, std::int32_t language)
{
    if (files::isDiskFull(error))
        diskFull(path, language);
    throw ReportError(ErrorNumber::PdfExportFailed,
                      sentence.arg(path) + QStringLiteral(" (%1).").arg(qt_error_string(error)));
}

// One converter handle: closed and deleted on every way out, so a failed export leaves no handle
// behind. The close result only counts on the success path (closeFile).
class ConverterHandle {
public:
    explicit ConverterHandle(const Converter &c) : m_c(c)
    {
        if (const std::int32_t rc = m_c.create(&m_handle); rc != 0)
            refused(QStringLiteral("The PDF converter could not start"), rc);
        m_created = true;
    }
    ~ConverterHandle()
    {
        if (m_open)
            m_c.close(m_handle); // already failing: the first error is the one reported
        if (m_created)
            m_c.remove(m_handle);
    }
    ConverterHandle(const ConverterHandle &) = delete;
    ConverterHandle &operator=(const ConverterHandle &) = delete;

    /// Opens the file `staged` for the PDF file `path`, the name errors speak of.
    void open(const QString &staged, const QString &path)
    {
        if (const std::int32_t rc = m_c.open(m_handle, QFile::encodeName(staged).constData()); rc != 0)
            refused(QStringLiteral("The PDF file \"%1\" cannot be written. Check that the folder exists and that "
                                   "you may write there")
                        .arg(path),
                    rc);
        m_open = true;
    }
    void convert(gdi::HENHMETAFILE metafile, int page)
    {
        if (const std::int32_t rc = m_c.convert(m_handle, metafile, ConvertFlags); rc != 0)
            refused(QStringLiteral("Page %1 could not be written to the PDF file").arg(page), rc);
    }
    void closeFile(const QString &path)
    {
        m_open = false;
        if (const std::int32_t rc = m_c.close(m_handle); rc != 0)
            refused(QStringLiteral("The PDF file \"%1\" could not be completed").arg(path), rc);
    }

private:
    const Converter &m_c;
    std::int32_t m_handle = 0;
    bool m_created = false;
    bool m_open = false;
};

void convertPage(Report &report, ConverterHandle &handle, int page)
{
    // Straight from the store: no page file written only to be read back.
    const QByteArray bytes = report.storedPage(page);
    gdi::HENHMETAFILE metafile =
        gdi::SetEnhMetaFileBits(static_cast<gdi::UINT>(bytes.size()), reinterpret_cast<const gdi::BYTE *>(bytes.constData()));
    if (!metafile)
        throw ReportError(ErrorNumber::PdfExportFailed,
                          QStringLiteral("Page %1 of the report cannot be read, so no PDF file was made.").arg(page));
    try {
        handle.convert(metafile, page);
    } catch (...) {
        gdi::DeleteEnhMetaFile(metafile);
        throw;
    }
    gdi::DeleteEnhMetaFile(metafile);
}

} // namespace

QString PdfExport::converterPath()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&PdfExport::converterPath), &info) == 0 || !info.dli_fname)
        return QStringLiteral("libpelreppdf.so");
    return QFileInfo(QFile::decodeName(info.dli_fname)).canonicalPath() + QStringLiteral("/libpelreppdf.so");
}

/// A report holds customer data, and the user may keep an earlier report under the chosen name:
/// the pages are written into a file of the owner's only beside it, which takes the name once
/// whole. Until then an earlier file of that name stays as it was, and a failed or killed export
/// leaves no half file under the name; the next export removes what a killed one left beside it.
void PdfExport::exportPages(Report &report, const QString &path, int first, int last)
{
    if (path.trimmed().isEmpty())
        throw ReportError(ErrorNumber::OutputFileMissing, QStringLiteral("Output File is missing"));
    if (first > last)
        throw ReportError(ErrorNumber::PdfExportFailed,
                          QStringLiteral("The report has no page, so no PDF file was made at %1.").arg(path));
    const Converter &c = converter();
    c.setFaultCallback(&faultCallback);
    files::sweepStagedFiles(path);
    const std::int32_t language = report.PreviewerLanguage();
    // Declared before the converter's handle, so the handle closes its file before this removes it.
    files::StagedFile staged;
    if (const int error = staged.create(path))
        fileRefused(QStringLiteral("The PDF file \"%1\" cannot be written. Check that the folder exists and that "
                                   "you may write there"),
                    path, error, language);
    try {
        ConverterHandle handle(c);
        handle.open(staged.name(), path);
        for (int page = first; page <= last; ++page)
            convertPage(report, handle, page);
        handle.closeFile(path);
    } catch (const ReportError &) {
        // The converter writes through its own stream and tells only that it failed: a disk with
        // no room left where its file lies is why.
        if (files::noRoomLeftAt(staged.name()))
            diskFull(path, language);
        throw;
    }
    if (const int error = staged.flush())
        fileRefused(QStringLiteral("The PDF file \"%1\" could not be completed"), path, error, language);
    if (const int error = staged.moveTo(path))
        fileRefused(QStringLiteral("The PDF file \"%1\" could not be saved under its name"), path, error, language);
}

} // namespace pelrep
