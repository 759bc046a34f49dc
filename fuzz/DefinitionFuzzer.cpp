// Feeds arbitrary bytes to the report definition (.pgd) reader. What it accepts must come back
// unchanged when written and read again; then the file is loaded into a Report and its first
// sections are printed onto real EMF pages with the texts the file gives its fields, so that the
// layout and drawing code meets every value the reader lets through. Refusals (ReportError) are
// fine; a difference, a crash or undefined behaviour is a finding.

#include "report_engine/DefinitionFile.h"
#include "report_engine/Field.h"
#include "report_engine/Report.h"
#include "report_engine/ReportError.h"
#include "report_engine/Section.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace pelrep;

namespace {

// Longer texts only repeat what a short one exercises, and would make each input slow.
constexpr qsizetype MaxFuzzedText = 200;
constexpr int MaxSectionsRun = 4;

bool sameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0; // a NaN must come back as the same NaN
}

bool sameField(const FieldRecord &a, const FieldRecord &b)
{
    return a.backColor == b.backColor && a.bold == b.bold && a.defaultValue == b.defaultValue
        && a.fieldBox == b.fieldBox && a.height == b.height && a.left == b.left && a.name == b.name && a.top == b.top
        && a.fieldType == b.fieldType && a.width == b.width && a.font == b.font && a.foreColor == b.foreColor
        && a.italic == b.italic && a.justification == b.justification && a.limitSize == b.limitSize
        && a.lineWidth == b.lineWidth && sameBits(a.fontSize, b.fontSize) && a.underline == b.underline
        && a.dataLabelType == b.dataLabelType && a.legend == b.legend && a.wordWrap == b.wordWrap
        && a.lineAxis == b.lineAxis && a.borderStyle == b.borderStyle && a.autoSizeImage == b.autoSizeImage
        && a.backStyle == b.backStyle;
}

bool sameDefinition(const DefinitionData &a, const DefinitionData &b)
{
    if (a.reportName != b.reportName || a.topMargin != b.topMargin || a.bottomMargin != b.bottomMargin
        || a.leftMargin != b.leftMargin || a.rightMargin != b.rightMargin || a.orientation != b.orientation
        || a.pageHeight != b.pageHeight || a.pageWidth != b.pageWidth || a.sections.size() != b.sections.size())
        return false;
    for (std::size_t s = 0; s < a.sections.size(); ++s) {
        const SectionRecord &x = a.sections[s];
        const SectionRecord &y = b.sections[s];
        if (x.name != y.name || x.height != y.height || x.width != y.width || x.expandable != y.expandable
            || x.keepOnPage != y.keepOnPage || x.fields.size() != y.fields.size())
            return false;
        for (std::size_t f = 0; f < x.fields.size(); ++f) {
            if (!sameField(x.fields[f], y.fields[f]))
                return false;
        }
    }
    return true;
}

void runSections(const QByteArray &definition)
{
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("fuzzed.pgd"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(definition) != definition.size())
            std::abort();
    }
    try {
        Report report;
        report.setShowProcessingDialog(false);
        report.LoadReport(path);
        report.setOutputTo(cOutputToUnknown);
        int run = 0;
        for (std::int32_t i = 1; i <= report.Count() && run < MaxSectionsRun; ++i, ++run) {
            const auto section = report.Section(i);
            for (const auto &field : section->fields()) {
                // Picture fields name files: nothing of this machine is read on the file's word.
                if (field->FieldType() == cFieldPicture) {
                    field->setDefaultValue(QString());
                    field->setValue(QString());
                } else {
                    field->setValue(field->DefaultValue().left(MaxFuzzedText));
                }
            }
            if (i == 2)
                report.SetPageFooter(section->Name());
            report.PrintSection(section->Name());
            if (i == 1)
                report.PrintNewPage();
        }
        report.EndReport();
    } catch (const ReportError &) {
        // a refusal is an answer
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const DefinitionReadResult first = readDefinition(bytes);
    if (first.error != DefinitionError::None)
        return 0;
    const QByteArray written = writeDefinition(first.data);
    const DefinitionReadResult second = readDefinition(written);
    if (second.error != DefinitionError::None || !sameDefinition(first.data, second.data)
        || writeDefinition(second.data) != written)
        std::abort();
    runSections(written);
    return 0;
}
