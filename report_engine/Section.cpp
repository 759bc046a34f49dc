/*
 * Keeps a section's fields in an ordered list of shared pointers, fills new text fields with fixed
 * defaults, finds a field by name or by 1-based number, and resets every field's Value to its
 * DefaultValue. The checkedListIndex helper turns a variant into a checked zero-based index, and
 * the report's own section lookup uses it too.
 */
#include "report_engine/Section.h"

#include "report_engine/ReportError.h"

namespace pelrep {

Section::Section() = default;
Section::~Section() = default;

// The variant must convert to a whole number between 1 and count. For example, 3 with count 3
// gives index 2, while 0, 4 or text that is not a number throws error 9. The lower bound is
// checked before the unsigned cast, so a negative value never wraps into range.
std::size_t checkedListIndex(const QVariant &v, std::size_t count)
{
    bool ok = false;
    const qlonglong index = v.toLongLong(&ok);
    if (!ok || index < 1 || static_cast<qulonglong>(index) > count)
        throw ReportError(ErrorNumber::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
    return static_cast<std::size_t>(index - 1);
}

std::shared_ptr<Field> Section::AddField(const QString &FieldName)
{
    auto field = std::make_shared<pelrep::Field>();
    field->setName(FieldName);
    field->setFieldType(cFieldText);
    field->setDefaultValue(FieldName);
    field->setHeight(285);
    field->setWidth(1440);
    field->setLeft(0);
    field->setTop(0);
    field->setBackColor(0xFFFFFF);
    field->setForeColor(0);
    field->setFont(QStringLiteral("Arial"));
    field->setFontSize(10);
    field->setJustification(cJustificationLeft);
    field->setLineAxis(cLineHorizontal);
    field->setLimitSize(false);
    field->setLineWidth(1);
    m_fields.push_back(field);
    return field;
}

ObjectRef<Field> Section::Field(const QVariant &vFieldIndex) const
{
    // Only a variant that holds a QString counts as a name. A variant holding the number 1 takes
    // the number path, but the string "1" looks for a field named "1".
    if (vFieldIndex.metaType().id() == QMetaType::QString) {
        // The last field of the name wins, as it always has for fields (sections take the first).
        const QString name = vFieldIndex.toString();
        std::shared_ptr<pelrep::Field> found;
        for (const auto &field : m_fields) {
            if (field->Name() == name)
                found = field;
        }
        return {found, QStringLiteral("the section \"%1\" has no field named \"%2\"").arg(m_name, name)};
    }
    // A number outside 1..Count throws before m_fields is indexed, so this subscript always stays
    // in range.
    return m_fields[checkedListIndex(vFieldIndex, m_fields.size())];
}

void Section::Clear()
{
    // Only Value is reset; a field whose DefaultValue was never set gets whatever empty default
    // the Field holds.
    for (const auto &field : m_fields)
        field->setValue(field->DefaultValue());
}

} // namespace pelrep
