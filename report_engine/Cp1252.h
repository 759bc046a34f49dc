#pragma once

#include <QByteArray>
#include <QString>

namespace pelrep {

/// Windows-1252, the code page of definition files and of the 8-bit text the pages record.
/// A character outside it becomes its base letter ("ễ" "e", "Ł" "L", the ligature "ﬁ" "fi"), and
/// "?" when it has none; undefined bytes (0x81, 0x8D, 0x8F, 0x90, 0x9D) decode to
/// the C1 control of the same value so that a load/save cycle keeps them.
QByteArray toCp1252(const QString &text);
QString fromCp1252(const QByteArray &bytes);

} // namespace pelrep
