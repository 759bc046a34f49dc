#include "report_engine/ReportError.h"

namespace pelrep {

ReportError::ReportError(std::int32_t number, const QString &description, const QString &source)
    : std::runtime_error(description.toStdString())
    , m_number(number)
    , m_description(description)
    , m_source(source)
{
}

// Out of line so the class has one key function and one typeinfo, emitted by this library.
ReportError::~ReportError() = default;

} // namespace pelrep
