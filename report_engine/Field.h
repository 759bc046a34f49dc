#pragma once

#include "report_engine/ReportTypes.h"
#include "report_engine/report_engine_export.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <cstdint>

namespace pelrep {

/// Layout counters the run keeps per text field so that a long word-wrapped text can continue
/// on the following pages. Internal to the engine; exposed only through the hidden properties.
struct FieldLayoutState {
    std::int32_t numLinePrinted = 0;
    std::int32_t totalLineCount = 0;
    bool calcTotalLineCount = false;
    std::int32_t pageHeight = 0; // page position below which no line is printed; 0 = no limit
};

/// One positioned item of a section: a text, a filled rectangle ("square"), a picture or a line.
/// Lengths are twips, font sizes and line widths points, colours 0x00BBGGRR. Obtained from
/// Section::AddField or a loaded definition; owned by its section's list (and by any host that
/// keeps the shared pointer). Properties are stored without checks, as the object model always did;
/// only Justification and Value convert and may throw ReportError.
class REPORT_ENGINE_EXPORT Field {
public:
    Field();
    ~Field();
    Field(const Field &) = delete;
    Field &operator=(const Field &) = delete;

    std::int32_t BackColor() const { return m_backColor; }
    void setBackColor(std::int32_t v) { m_backColor = v; }
    std::int32_t BackStyle() const { return m_backStyle; }
    void setBackStyle(std::int32_t v) { m_backStyle = v; }
    bool Bold() const { return m_bold; }
    void setBold(bool v) { m_bold = v; }
    QString DefaultValue() const { return m_defaultValue; }
    void setDefaultValue(const QString &v) { m_defaultValue = v; }
    bool Border() const { return m_fieldBox; }
    void setBorder(bool v) { m_fieldBox = v; }
    std::int16_t BorderWidth() const { return m_lineWidth; }
    void setBorderWidth(std::int16_t v) { m_lineWidth = v; }
    std::int32_t Height() const { return m_height; }
    void setHeight(std::int32_t v) { m_height = v; }
    std::int32_t Left() const { return m_left; }
    void setLeft(std::int32_t v) { m_left = v; }
    QString Name() const { return m_name; }
    void setName(const QString &v) { m_name = v; }
    std::int32_t Top() const { return m_top; }
    void setTop(std::int32_t v) { m_top = v; }
    std::int32_t FieldType() const { return m_fieldType; }
    void setFieldType(std::int32_t v) { m_fieldType = v; }
    std::int32_t Width() const { return m_width; }
    void setWidth(std::int32_t v) { m_width = v; }
    QString Font() const { return m_font; }
    void setFont(const QString &v) { m_font = v; }
    std::int32_t ForeColor() const { return m_foreColor; }
    void setForeColor(std::int32_t v) { m_foreColor = v; }
    bool Italic() const { return m_italic; }
    void setItalic(bool v) { m_italic = v; }
    std::int16_t Justification() const { return m_justification; }
    /// Stored in 16 bits; a value outside -32768..32767 throws the overflow error (6).
    void setJustification(std::int32_t v);
    bool LimitSize() const { return m_limitSize; }
    void setLimitSize(bool v) { m_limitSize = v; }
    float FontSize() const { return m_fontSize; }
    void setFontSize(float v) { m_fontSize = v; }
    bool Underline() const { return m_underline; }
    void setUnderline(bool v) { m_underline = v; }
    bool WordWrap() const { return m_wordWrap; }
    void setWordWrap(bool v) { m_wordWrap = v; }
    std::int16_t BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(std::int16_t v) { m_borderStyle = v; }
    std::int16_t LineAxis() const { return m_lineAxis; }
    void setLineAxis(std::int16_t v) { m_lineAxis = v; }
    std::int16_t LineWidth() const { return m_lineWidth; }
    void setLineWidth(std::int16_t v) { m_lineWidth = v; }
    bool AutoSizeImage() const { return m_autoSizeImage; }
    void setAutoSizeImage(bool v) { m_autoSizeImage = v; }

    /// What the field prints. For a picture field (FieldType cFieldPicture at the time of the
    /// assignment) a QImage is kept as the picture object, a QByteArray as image bytes, anything
    /// else as its text (a file name); a Null (invalid QVariant or nullptr) there throws error 94.
    /// For every other type a Null stores "" and any value is stored as its plain text
    /// (12.5 -> "12.5"). Reading gives back the picture object or bytes, else the text.
    QVariant Value() const;
    void setValue(const QVariant &v);

    std::int32_t NumLinePrinted() const { return m_layout.numLinePrinted; }
    void setNumLinePrinted(std::int32_t v) { m_layout.numLinePrinted = v; }
    std::int32_t TotalLineCount() const { return m_layout.totalLineCount; }
    void setTotalLineCount(std::int32_t v) { m_layout.totalLineCount = v; }

    /// The text the text routine prints (the internal text value).
    QString text() const { return m_value; }
    bool valueIsObject() const { return m_valueIsObject; }
    bool valueIsBytes() const { return m_valueIsBytes; }
    /// The layout counters used by the run and the drawing.
    FieldLayoutState &layout() { return m_layout; }

    /// Converts a value to its plain text the way the object model does (numbers without
    /// formatting, "." as decimal separator, booleans "True"/"False", Null "").
    static QString plainText(const QVariant &v);

private:
    std::int32_t m_backColor = 0;
    std::int32_t m_backStyle = 0;
    bool m_bold = false;
    QString m_defaultValue;
    bool m_fieldBox = false;
    std::int32_t m_height = 0;
    std::int32_t m_left = 0;
    QString m_name;
    std::int32_t m_top = 0;
    std::int32_t m_fieldType = 0;
    std::int32_t m_width = 0;
    QString m_font;
    std::int32_t m_foreColor = 0;
    bool m_italic = false;
    std::int16_t m_justification = 0;
    bool m_limitSize = false;
    std::int16_t m_lineWidth = 0;
    float m_fontSize = 0;
    bool m_underline = false;
    QString m_value;
    bool m_wordWrap = false;
    std::int16_t m_lineAxis = 0;
    std::int16_t m_borderStyle = 0;
    bool m_autoSizeImage = false;

    QVariant m_pictureObject;
    QByteArray m_pictureBytes;
    bool m_valueIsObject = false;
    bool m_valueIsBytes = false;
    FieldLayoutState m_layout;
};

} // namespace pelrep
