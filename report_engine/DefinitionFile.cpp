/*
 * Reads and writes report definition files: a version text, a header of page settings with a
 * section count, then each section with its field count, followed by its field records. Numbers
 * are little-endian, and a text is a 16-bit byte count followed by Windows-1252 bytes; each record
 * ends in a reserved run of zeros. readDefinition reads a whole record and then tests the reader
 * once, so a failure reports the offset where that record began. writeDefinition emits the same
 * layout in the same order, so the two must change together.
 */
#include "report_engine/DefinitionFile.h"

#include "report_engine/ByteReader.h"
#include "report_engine/Cp1252.h"

#include <cmath>
#include <limits>

namespace pelrep {

namespace {

// Reserved tails of the records, written as zeros and skipped on reading.
constexpr int HeaderReserved = 16;
constexpr int SectionReserved = 12;
constexpr int FieldReserved = 58;
// Counts above 32767 are refused on reading.
constexpr std::int32_t MaxCount = std::numeric_limits<std::int16_t>::max();

QString readText(ByteReader &in)
{
    // If the count cannot be read, n is 0 and the reader has failed, so take() returns empty; a
    // truncated text reads as "" and the fault shows at the next ok() test.
    const std::uint16_t n = in.u16le();
    return fromCp1252(in.take(n));
}

bool readFlag(ByteReader &in)
{
    // Any nonzero value reads as true; writeFlag stores true as -1.
    return in.i16le() != 0;
}

void writeText(ByteWriter &out, const QString &text)
{
    // The count is 16 bits: a longer text is cut rather than written with a wrong count.
    const QByteArray bytes = toCp1252(text).left(std::numeric_limits<std::uint16_t>::max());
    // After left() the size is at most 65535, so the cast keeps it exact.
    out.u16le(static_cast<std::uint16_t>(bytes.size()));
    out.bytes(bytes);
}

void writeFlag(ByteWriter &out, bool v)
{
    out.i16le(v ? -1 : 0);
}

FieldRecord readField(ByteReader &in)
{
    // These reads follow the on-disk order and must match writeField step for step.
    FieldRecord f;
    f.backColor = in.i32le();
    f.bold = readFlag(in);
    f.defaultValue = readText(in);
    f.fieldBox = readFlag(in);
    f.height = in.i32le();
    f.left = in.i32le();
    f.name = readText(in);
    f.top = in.i32le();
    f.fieldType = in.i32le();
    f.width = in.i32le();
    f.font = readText(in);
    f.foreColor = in.i32le();
    f.italic = readFlag(in);
    f.justification = in.i16le();
    f.limitSize = readFlag(in);
    f.lineWidth = in.i16le();
    f.fontSize = in.f32le();
    f.underline = readFlag(in);
    f.dataLabelType = in.i16le();
    f.legend = in.i16le();
    f.wordWrap = readFlag(in);
    f.lineAxis = in.i16le();
    f.borderStyle = in.i16le();
    f.autoSizeImage = readFlag(in);
    f.backStyle = in.i32le();
    // The reserved tail is skipped so the next record starts at its own offset; a tail cut short
    // fails the reader like any other read.
    in.skip(FieldReserved);
    return f;
}

void writeField(ByteWriter &out, const FieldRecord &f)
{
    out.i32le(f.backColor);
    writeFlag(out, f.bold);
    writeText(out, f.defaultValue);
    writeFlag(out, f.fieldBox);
    out.i32le(f.height);
    out.i32le(f.left);
    writeText(out, f.name);
    out.i32le(f.top);
    out.i32le(f.fieldType);
    out.i32le(f.width);
    writeText(out, f.font);
    out.i32le(f.foreColor);
    writeFlag(out, f.italic);
    out.i16le(f.justification);
    writeFlag(out, f.limitSize);
    out.i16le(f.lineWidth);
    out.f32le(f.fontSize);
    writeFlag(out, f.underline);
    out.i16le(f.dataLabelType);
    out.i16le(f.legend);
    writeFlag(out, f.wordWrap);
    out.i16le(f.lineAxis);
    out.i16le(f.borderStyle);
    writeFlag(out, f.autoSizeImage);
    out.i32le(f.backStyle);
    out.zeros(FieldReserved);
}

// The character height, FontSize x 20 twips, is a 32-bit number on the page.
bool printableFontSize(float points)
{
    // For example, 12.5 points is 250 twips. NaN, the infinities and sizes above about 107 million
    // points do not fit and are refused.
    return std::isfinite(points) && std::abs(double(points) * 20.0) <= std::numeric_limits<std::int32_t>::max();
}

DefinitionReadResult failure(DefinitionError error, qsizetype offset)
{
    DefinitionReadResult r;
    r.error = error;
    r.offset = offset;
    return r;
}

} // namespace

DefinitionReadResult readDefinition(const QByteArray &bytes)
{
    ByteReader in(bytes);
    DefinitionReadResult result;
    DefinitionData &d = result.data;
    d.version = readText(in);
    // Error offsets for the header start after the version text, where the report name begins.
    const qsizetype headerStart = in.offset();
    d.reportName = readText(in);
    d.topMargin = in.i16le();
    d.bottomMargin = in.i16le();
    d.leftMargin = in.i16le();
    d.rightMargin = in.i16le();
    d.orientation = in.i16le();
    d.pageHeight = in.i32le();
    d.pageWidth = in.i32le();
    const std::int32_t sectionCount = in.i32le();
    in.skip(HeaderReserved);
    // The header is tested only once it has been read whole; a failed read yields zeros until this
    // test.
    if (!in.ok())
        return failure(DefinitionError::Truncated, headerStart);
    // A negative count passes this test, and the loop below then runs zero times.
    if (sectionCount > MaxCount)
        return failure(DefinitionError::TooManySections, headerStart);
    // The earliest files had no KeepOnPage of their own: every section kept its text together.
    const bool legacyKeepOnPage = d.version == QLatin1String("1.00");
    for (std::int32_t s = 0; s < sectionCount; ++s) {
        const qsizetype sectionStart = in.offset();
        SectionRecord section;
        section.name = readText(in);
        section.height = in.i32le();
        section.width = in.i32le();
        const std::int32_t fieldCount = in.i32le();
        section.expandable = readFlag(in);
        section.keepOnPage = readFlag(in) || legacyKeepOnPage;
        in.skip(SectionReserved);
        if (!in.ok())
            return failure(DefinitionError::Truncated, sectionStart);
        if (fieldCount > MaxCount)
            return failure(DefinitionError::TooManyFields, sectionStart);
        for (std::int32_t f = 0; f < fieldCount; ++f) {
            const qsizetype fieldStart = in.offset();
            // The field is appended before the checks, but a failure returns early and drops the
            // whole result.
            section.fields.push_back(readField(in));
            if (!in.ok())
                return failure(DefinitionError::Truncated, fieldStart);
            if (!printableFontSize(section.fields.back().fontSize))
                return failure(DefinitionError::BadFontSize, fieldStart);
        }
        d.sections.push_back(std::move(section));
    }
    return result;
}

QByteArray writeDefinition(const DefinitionData &d)
{
    ByteWriter out;
    // The version read is never written back: output is always "1.01", so a "1.00" file saves its
    // keepOnPage flags explicitly.
    writeText(out, QStringLiteral("1.01"));
    writeText(out, d.reportName);
    out.i16le(d.topMargin);
    out.i16le(d.bottomMargin);
    out.i16le(d.leftMargin);
    out.i16le(d.rightMargin);
    out.i16le(d.orientation);
    out.i32le(d.pageHeight);
    out.i32le(d.pageWidth);
    // A count above 32767 written here would be refused as TooManySections or TooManyFields when
    // read back.
    out.i32le(static_cast<std::int32_t>(d.sections.size()));
    out.zeros(HeaderReserved);
    for (const SectionRecord &section : d.sections) {
        writeText(out, section.name);
        out.i32le(section.height);
        out.i32le(section.width);
        out.i32le(static_cast<std::int32_t>(section.fields.size()));
        writeFlag(out, section.expandable);
        writeFlag(out, section.keepOnPage);
        out.zeros(SectionReserved);
        for (const FieldRecord &field : section.fields)
            writeField(out, field);
    }
    return out.data();
}

QString describe(DefinitionError error)
{
    // Every enumerator returns inside the switch; the empty string after it answers only a value
    // outside the enumeration.
    switch (error) {
    case DefinitionError::None:
        return QStringLiteral("no error");
    case DefinitionError::Truncated:
        return QStringLiteral("the file ends inside a record");
    case DefinitionError::TooManySections:
        return QStringLiteral("more than 32767 sections");
    case DefinitionError::TooManyFields:
        return QStringLiteral("more than 32767 fields in a section");
    case DefinitionError::BadFontSize:
        return QStringLiteral("a font size that is not a number of points");
    }
    return QString();
}

} // namespace pelrep
