#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace pelrep {

/// The records of a report definition file (".pgd") as plain values. Texts are decoded from
/// Windows-1252; booleans are the -1/0 flags of the file.
struct FieldRecord {
    std::int32_t backColor = 0;
    bool bold = false;
    QString defaultValue;
    bool fieldBox = false;
    std::int32_t height = 0;
    std::int32_t left = 0;
    QString name;
    std::int32_t top = 0;
    std::int32_t fieldType = 0;
    std::int32_t width = 0;
    QString font;
    std::int32_t foreColor = 0;
    bool italic = false;
    std::int16_t justification = 0;
    bool limitSize = false;
    std::int16_t lineWidth = 0;
    float fontSize = 0;
    bool underline = false;
    std::int16_t dataLabelType = 0;
    std::int16_t legend = 0;
    bool wordWrap = false;
    std::int16_t lineAxis = 0;
    std::int16_t borderStyle = 0;
    bool autoSizeImage = false;
    std::int32_t backStyle = 0;
};

struct SectionRecord {
    QString name;
    std::int32_t height = 0;
    std::int32_t width = 0;
    bool expandable = false;
    bool keepOnPage = false;
    std::vector<FieldRecord> fields;
};

struct DefinitionData {
    QString version = QStringLiteral("1.01");
    QString reportName;
    std::int16_t topMargin = 0;
    std::int16_t bottomMargin = 0;
    std::int16_t leftMargin = 0;
    std::int16_t rightMargin = 0;
    std::int16_t orientation = 0;
    std::int32_t pageHeight = 15120;
    std::int32_t pageWidth = 11520;
    std::vector<SectionRecord> sections;
};

enum class DefinitionError : std::uint8_t {
    None = 0,
    Truncated,        // a record runs past the end of the file
    TooManySections,  // SectionCount above 32767
    TooManyFields,    // FieldCount above 32767
    BadFontSize,      // a field's FontSize is not a number, or its height in twips passes 32 bits
};

struct DefinitionReadResult {
    DefinitionError error = DefinitionError::None;
    qsizetype offset = 0; // where the failing record starts
    DefinitionData data;
};

/// Parses a whole file. Bytes after the last field record are ignored (a file saved over a longer
/// one keeps the old tail); a negative count reads no entries for that list.
DefinitionReadResult readDefinition(const QByteArray &bytes);
/// Serialises with version "1.01" (whatever data.version holds) and zero reserved bytes.
QByteArray writeDefinition(const DefinitionData &data);
QString describe(DefinitionError error);

} // namespace pelrep
