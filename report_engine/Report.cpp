/*
 * Implements the report's definition side and the hand-off to the printer and PDF targets.
 * LoadReport parses a definition file completely, applyDefinition then replaces the sections and
 * page settings, and StartReportRun begins a run; SaveReport writes the same values back through
 * toDefinition. toRecord and fromRecord map a Field to its file record and back. The printer and
 * PDF paths delegate to PrinterOutput and PdfExport and close the processing dialog whether they
 * succeed or throw.
 */
#include "report_engine/Report.h"

#include "report_engine/DefinitionFile.h"
#include "report_engine/PageStore.h"
#include "report_engine/PdfExport.h"
#include "report_engine/PrinterOutput.h"
#include "report_engine/ProcessingDialog.h"
#include "report_engine/ReportError.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPrinter>
#include <QScreen>

#include <limits>

namespace pelrep {

namespace {

// Compared with the trimmed, lower-cased name, so " <Dynamic> " selects the dynamic report too.
const QString DynamicReport = QStringLiteral("<dynamic>");

// Copies the field's properties into its file record; the record takes DefaultValue, and no
// current Value is copied here.
FieldRecord toRecord(const Field &f)
{
    FieldRecord r;
    r.backColor = f.BackColor();
    r.bold = f.Bold();
    r.defaultValue = f.DefaultValue();
    r.fieldBox = f.Border();
    r.height = f.Height();
    r.left = f.Left();
    r.name = f.Name();
    r.top = f.Top();
    r.fieldType = f.FieldType();
    r.width = f.Width();
    r.font = f.Font();
    r.foreColor = f.ForeColor();
    r.italic = f.Italic();
    r.justification = f.Justification();
    r.limitSize = f.LimitSize();
    r.lineWidth = f.LineWidth();
    r.fontSize = f.FontSize();
    r.underline = f.Underline();
    r.wordWrap = f.WordWrap();
    r.lineAxis = f.LineAxis();
    r.borderStyle = f.BorderStyle();
    r.autoSizeImage = f.AutoSizeImage();
    r.backStyle = f.BackStyle();
    return r;
}

// Rebuilds a field from its record; its value starts as the record's default value, except for
// type 6.
std::shared_ptr<Field> fromRecord(const FieldRecord &r)
{
    auto f = std::make_shared<Field>();
    f->setName(r.name);
    f->setBackColor(r.backColor);
    f->setBold(r.bold);
    f->setDefaultValue(r.defaultValue);
    f->setBorder(r.fieldBox);
    f->setHeight(r.height);
    f->setLeft(r.left);
    f->setTop(r.top);
    f->setFieldType(r.fieldType);
    f->setWidth(r.width);
    f->setFont(r.font);
    f->setForeColor(r.foreColor);
    f->setItalic(r.italic);
    f->setJustification(r.justification);
    f->setLimitSize(r.limitSize);
    f->setLineWidth(r.lineWidth);
    // A stored axis of 0 is read as cLineHorizontal; any other value is kept as stored.
    f->setLineAxis(r.lineAxis == 0 ? static_cast<std::int16_t>(cLineHorizontal) : r.lineAxis);
    f->setBorderStyle(r.borderStyle);
    f->setFontSize(r.fontSize);
    f->setWordWrap(r.wordWrap);
    f->setUnderline(r.underline);
    if (r.fieldType == 6) {
        // An older picture kind: a picture field holding an empty picture reference.
        f->setFieldType(cFieldPicture);
        f->setValue(QVariant::fromValue<QObject *>(nullptr));
    } else {
        f->setValue(r.defaultValue);
    }
    f->setAutoSizeImage(r.autoSizeImage);
    f->setBackStyle(r.backStyle);
    return f;
}

} // namespace

ReportListener::~ReportListener() = default;
void ReportListener::NewPage(Report &) {}
void ReportListener::PrintFooter(Report &) {}


Report::Report(std::unique_ptr<PageBackend> backend)
    : m_backend(std::move(backend))
    , m_store(std::make_unique<PageStore>())
{
}

Report::~Report()
{
    // The host may be half destroyed: no event may reach it any more.
    m_listener = nullptr;
    m_reportCancelled = true;
    try {
        CloseWindow();
    } catch (...) {
        // Nothing can be reported from a destructor; the page store below still removes the
        // run's temporary files.
    }
    // Runs even when CloseWindow threw, so the run's temporary files are still removed.
    m_store->removeFiles();
}

void Report::applyDefinition(const DefinitionData &data, const QString &path)
{
    // Sections are cleared first, so loading replaces them rather than appending. Orientation is
    // set before the loop, so AddSection's default width follows the loaded orientation, although
    // each record's width then overrides it.
    m_sections.clear();
    m_reportName = path;
    m_topMargin = data.topMargin;
    m_bottomMargin = data.bottomMargin;
    m_leftMargin = data.leftMargin;
    m_rightMargin = data.rightMargin;
    m_orientation = data.orientation;
    m_definitionPageHeight = data.pageHeight;
    m_definitionPageWidth = data.pageWidth;
    for (const SectionRecord &record : data.sections) {
        auto section = AddSection(record.name);
        section->setHeight(record.height);
        section->setWidth(record.width);
        section->setExpandable(record.expandable);
        section->setKeepOnPage(record.keepOnPage);
        for (const FieldRecord &field : record.fields)
            section->appendField(fromRecord(field));
    }
}

DefinitionData Report::toDefinition() const
{
    DefinitionData data;
    data.reportName = m_reportName;
    data.topMargin = m_topMargin;
    data.bottomMargin = m_bottomMargin;
    data.leftMargin = m_leftMargin;
    data.rightMargin = m_rightMargin;
    data.orientation = m_orientation;
    data.pageHeight = m_definitionPageHeight;
    data.pageWidth = m_definitionPageWidth;
    for (const auto &section : m_sections) {
        SectionRecord record;
        record.name = section->Name();
        record.height = section->Height();
        record.width = section->Width();
        record.expandable = section->Expandable();
        record.keepOnPage = section->KeepOnPage();
        for (const auto &field : section->fields())
            record.fields.push_back(toRecord(*field));
        data.sections.push_back(std::move(record));
    }
    return data;
}

bool Report::LoadReport(const QString &ReportName)
{
    const bool dynamic = ReportName.trimmed().toLower() == DynamicReport;
    DefinitionData data;
    // The dynamic case skips the file and keeps the sections already built in code.
    if (!dynamic) {
        QFile file(ReportName);
        if (!file.open(QIODevice::ReadOnly))
            throw ReportError(ErrorNumber::ReportNotFound, QStringLiteral("Report does not exists"));
        // Parsed completely before anything changes, so a damaged file leaves the report as it was.
        const DefinitionReadResult read = readDefinition(file.readAll());
        if (read.error != DefinitionError::None)
            throw ReportError(ErrorNumber::BadFileFormat,
                              QStringLiteral("Invalid file format: '%1', %2 at byte %3")
                                  .arg(ReportName, describe(read.error))
                                  .arg(read.offset));
        data = read.data;
    }
    // Any exception from applyDefinition or StartReportRun leaves ReportLoaded false and is
    // rethrown unchanged.
    try {
        if (!dynamic)
            applyDefinition(data, ReportName);
        m_reportLoaded = StartReportRun();
    } catch (...) {
        m_reportLoaded = false;
        throw;
    }
    return m_reportLoaded;
}

bool Report::SaveReport(const QString &ReportName)
{
    // A non-empty argument replaces the name before the blank check, so SaveReport("   ") stores "
    // " as ReportName and then throws ReportFileMissing.
    if (!ReportName.isEmpty())
        m_reportName = ReportName;
    if (m_reportName.trimmed().isEmpty())
        throw ReportError(ErrorNumber::ReportFileMissing, QStringLiteral("Report File is missing"));
    // Written in place from the start, without truncating: a shorter file keeps the old tail,
    // which the readers never reach.
    QFile file(m_reportName);
    if (!file.open(QIODevice::ReadWrite))
        throw ReportError(75, QStringLiteral("Path/File access error: '%1'").arg(m_reportName));
    const QByteArray bytes = writeDefinition(toDefinition());
    // A short write throws, but the bytes already written stay in the file.
    if (file.write(bytes) != bytes.size())
        throw ReportError(61, QStringLiteral("Disk full: '%1'").arg(m_reportName));
    return true;
}

ObjectRef<Section> Report::Section(const QVariant &vSectionIndex) const
{
    // Only a QString variant is taken as a name: Section(QString("2")) looks for a section named
    // "2", while Section(2) goes through checkedListIndex to the second section.
    if (vSectionIndex.metaType().id() == QMetaType::QString) {
        const QString name = vSectionIndex.toString();
        for (const auto &section : m_sections) {
            // With duplicate names, the first matching section in insertion order is returned.
            if (section->Name() == name)
                return section;
        }
        return {nullptr, QStringLiteral("the report has no section named \"%1\"").arg(name)};
    }
    return m_sections[checkedListIndex(vSectionIndex, m_sections.size())];
}

std::shared_ptr<Section> Report::AddSection(const QString &SectionName)
{
    auto section = std::make_shared<pelrep::Section>();
    section->setName(SectionName);
    section->setExpandable(false);
    section->setHeight(1440);
    // Any orientation other than cPortrait gets the wider 15840 twips.
    section->setWidth(m_orientation != cPortrait ? 15840 : 12240);
    m_sections.push_back(section);
    return section;
}

void Report::setOrientation(std::int32_t v)
{
    // Checked before narrowing, so 40000 throws Overflow instead of wrapping into a 16-bit value.
    if (v < std::numeric_limits<std::int16_t>::min() || v > std::numeric_limits<std::int16_t>::max())
        throw ReportError(ErrorNumber::Overflow, QStringLiteral("Overflow"));
    m_orientation = static_cast<std::int16_t>(v);
    SetupOutputDevice();
}

void Report::setPrinterName(const QString &v)
{
    // The name is stored before the check, so a rejected name still remains as PrinterName. An
    // empty name skips both the check and SetupOutputDevice.
    m_printerName = v;
    if (v.isEmpty())
        return;
    // Pages keep the fixed reference device's layout on every printer (EmfPageBackend); the
    // printer only has to exist.
    if (!PrinterOutput::isInstalled(v))
        throw ReportError(ErrorNumber::PrinterError, PrinterOutput::unknownPrinterMessage(v, m_previewerLanguage));
    SetupOutputDevice();
}

float Report::TwipsPerPixelX() const
{
    // A screen is used only under a QGuiApplication; otherwise the fixed 15 applies. At 120
    // logical dpi the result is 1440 / 120 = 12.
    const QScreen *screen = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
        ? QGuiApplication::primaryScreen() : nullptr;
    return screen ? static_cast<float>(1440.0 / screen->logicalDotsPerInchX()) : 15.0f;
}

float Report::TwipsPerPixelY() const
{
    const QScreen *screen = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
        ? QGuiApplication::primaryScreen() : nullptr;
    return screen ? static_cast<float>(1440.0 / screen->logicalDotsPerInchY()) : 15.0f;
}

QString Report::GetTmpPath() const
{
    // The path always ends with a native separator, so a file name can be appended to it directly.
    return QDir::toNativeSeparators(QDir::tempPath()) + QDir::separator();
}

QString Report::GetTmpName(const QString &sPath) const
{
    // An empty sPath means the temporary folder; if that is empty too, the current directory "."
    // is used.
    QString folder = sPath.isEmpty() ? GetTmpPath() : sPath;
    if (folder.isEmpty())
        folder = QStringLiteral(".");
    const QString name = makeTempFile(folder, QStringLiteral("pg"));
    // When makeTempFile gives no name, the fixed name "pgtmp.tmp" inside that folder is returned
    // instead.
    return name.isEmpty() ? QDir(folder).filePath(QStringLiteral("pgtmp.tmp")) : name;
}

QVariant Report::ByteArray(const QString &FileName) const
{
    QFile file(FileName);
    // An unreadable file yields an invalid QVariant rather than a thrown error.
    if (!file.open(QIODevice::ReadOnly))
        return QVariant();
    QByteArray bytes = file.readAll();
    bytes.append('\0'); // the array always had one element more than the file has bytes
    return bytes;
}

int Report::storedPageCount() const
{
    return m_store->pageCount();
}

QString Report::ExtractPageFromStore(int n)
{
    return m_store->extractPage(n);
}

QByteArray Report::storedPage(int n) const
{
    return m_store->readPage(n);
}

void Report::PrintPagesToPrinter(int first, int last, int copies, bool collate)
{
    // The printer comes from PrinterName, the orientation and the language; the unique_ptr frees
    // it after printing, even when printing throws.
    const std::unique_ptr<QPrinter> printer = PrinterOutput::makePrinter(m_printerName, m_orientation, m_previewerLanguage);
    PrintPagesToPrinter(*printer, first, last, copies, collate);
}

void Report::PrintPagesToPrinter(QPrinter &printer, int first, int last, int copies, bool collate)
{
    // The processing dialog is closed on both paths, and any exception is rethrown unchanged after
    // closing.
    try {
        PrinterOutput::printPages(*this, printer, first, last, copies, collate);
    } catch (...) {
        closeProcessingDialog();
        throw;
    }
    closeProcessingDialog();
}

void Report::ExportPagesToPdf(int first, int last)
{
    try {
        // The target path is OutputFilename as it stands when this is called.
        PdfExport::exportPages(*this, m_outputFilename, first, last);
    } catch (...) {
        closeProcessingDialog();
        throw;
    }
    closeProcessingDialog();
}

} // namespace pelrep
