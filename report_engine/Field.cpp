#include "report_engine/Field.h"

#include "report_engine/ReportError.h"

#include <QImage>
#include <QMetaType>

#include <limits>

namespace pelrep {

namespace {

bool isNull(const QVariant &v)
{
    return !v.isValid() || v.metaType().id() == QMetaType::Nullptr;
}

bool isPictureObject(const QVariant &v)
{
    // Anything that is not plain data (text, number, date, bytes) counts as an object; only a
    // QImage is a picture the drawing can use, the others fail there with "Invalid picture type".
    const int id = v.metaType().id();
    return id == QMetaType::QImage || id == QMetaType::QPixmap || id == QMetaType::QObjectStar
        || id == QMetaType::QVariantMap || (id >= QMetaType::User && !v.canConvert<QString>());
}

} // namespace

Field::Field() = default;
Field::~Field() = default;

void Field::setJustification(std::int32_t v)
{
    if (v < std::numeric_limits<std::int16_t>::min() || v > std::numeric_limits<std::int16_t>::max())
        throw ReportError(ErrorNumber::Overflow, QStringLiteral("Overflow"));
    m_justification = static_cast<std::int16_t>(v);
}

QString Field::plainText(const QVariant &v)
{
    if (isNull(v))
        return QString();
    switch (v.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen significant digits and no trailing zeros: 12.5 prints as "12.5", 25.0 as "25".
        return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return v.toString();
    }
}

void Field::setValue(const QVariant &v)
{
    if (m_fieldType != cFieldPicture) {
        m_value = plainText(v);
        return;
    }
    if (isNull(v))
        throw ReportError(ErrorNumber::InvalidUseOfNull, QStringLiteral("Invalid use of Null"));
    if (v.metaType().id() == QMetaType::QByteArray) {
        m_pictureBytes = v.toByteArray();
        m_valueIsObject = false;
        m_valueIsBytes = true;
    } else if (isPictureObject(v)) {
        m_pictureObject = v;
        m_valueIsObject = true;
        m_valueIsBytes = false;
    } else {
        m_value = plainText(v);
        m_valueIsObject = false;
        m_valueIsBytes = false;
    }
}

QVariant Field::Value() const
{
    if (m_fieldType == cFieldPicture) {
        if (m_valueIsObject)
            return m_pictureObject;
        if (m_valueIsBytes)
            return m_pictureBytes;
    }
    return m_value;
}

} // namespace pelrep
