#pragma once

#include "report_engine/Field.h"
#include "report_engine/ObjectRef.h"
#include "report_engine/report_engine_export.h"

#include <QString>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <vector>

namespace pelrep {

/// A named band of a report: a height, a width, two layout flags and an ordered list of fields.
/// Obtained from Report::AddSection or a loaded definition; owned by the report's section list
/// (and by any host that keeps the shared pointer). Not thread-safe, like the whole engine.
class REPORT_ENGINE_EXPORT Section {
public:
    Section();
    ~Section();
    Section(const Section &) = delete;
    Section &operator=(const Section &) = delete;

    /// Appends a new text field named FieldName with the defaults of a field added in code
    /// (285 high, 1440 wide, Arial 10, white background, DefaultValue = the name, Value empty).
    std::shared_ptr<pelrep::Field> AddField(const QString &FieldName);
    /// By name: the LAST field of that exact name, or an empty reference (no error until it is
    /// used, then ReportError 91). By number: index from 1; outside 1..Count throws error 9.
    ObjectRef<pelrep::Field> Field(const QVariant &vFieldIndex) const;
    std::int32_t Count() const { return static_cast<std::int32_t>(m_fields.size()); }

    std::int32_t Height() const { return m_height; }
    void setHeight(std::int32_t v) { m_height = v; }
    QString Name() const { return m_name; }
    void setName(const QString &v) { m_name = v; }
    std::int32_t Width() const { return m_width; }
    void setWidth(std::int32_t v) { m_width = v; }
    bool Expandable() const { return m_expandable; }
    void setExpandable(bool v) { m_expandable = v; }
    bool KeepOnPage() const { return m_keepOnPage; }
    void setKeepOnPage(bool v) { m_keepOnPage = v; }

    /// Every field's Value := its DefaultValue. The fields stay.
    void Clear();

    /// Appends an existing field (the definition reader builds fields before adding them).
    void appendField(std::shared_ptr<pelrep::Field> field) { m_fields.push_back(std::move(field)); }
    const std::vector<std::shared_ptr<pelrep::Field>> &fields() const { return m_fields; }

private:
    std::vector<std::shared_ptr<pelrep::Field>> m_fields;
    std::int32_t m_height = 0;
    QString m_name;
    std::int32_t m_width = 0;
    bool m_expandable = false;
    bool m_keepOnPage = false;
};

/// Index lookup shared by Report::Section and Section::Field: converts v to a 1-based index and
/// throws ReportError 9 ("Subscript out of range") outside 1..count.
std::size_t checkedListIndex(const QVariant &v, std::size_t count);

} // namespace pelrep
