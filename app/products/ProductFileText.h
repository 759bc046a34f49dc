#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

// The text layer of a campaign product file, below its fields: how the bytes become characters
// and where a line ends, for bytes held whole. Not specific to the product layout.
// ProductFileLineReader.h gives the same lines from a file read a piece at a time.
namespace products {

/// The characters of a campaign product file. A file that is valid UTF-8 as a whole is read as
/// UTF-8 (a leading byte-order mark dropped); any other file is Windows-1252, the code page the
/// firm's files were written in, through the program's one code-page table (platform/gdi). Plain
/// ASCII reads the same either way. Never fails.
QString decodeProductFileText(const QByteArray &bytes);

/// The lines of `text`: a line ends at CR LF, at LF or at CR, and the break is not part of it.
/// A break at the very end opens no further line; an empty text has no line. The views point
/// into `text`, which must outlive them.
QList<QStringView> productFileLines(QStringView text);

} // namespace products
