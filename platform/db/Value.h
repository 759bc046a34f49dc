#pragma once

#include <QList>
#include <QVariant>

namespace db {

/// Values travel between the program and the engine as QVariant:
/// - an invalid QVariant (`QVariant()`, see `null()`) is SQL NULL;
/// - qint64 / int / bool are INTEGER, double is REAL, QString is TEXT (an empty QString is the
///   empty text, never NULL), QByteArray is BLOB.
/// Reading gives back exactly these four types or an invalid QVariant for NULL.
using Params = QList<QVariant>;

inline QVariant null() { return QVariant(); }
inline bool isNull(const QVariant &value) { return !value.isValid(); }

} // namespace db
