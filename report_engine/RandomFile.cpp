/*
 * Wraps one QFile for positioned reads and writes and turns every failure into a thrown
 * ReportError. Each operation except opening first calls requireOpen, so using the object before
 * OpenFile or CreateNewFile, or after CloseFile, throws the no-open-file error, while opening
 * twice throws already-open. Messages built from a file failure end with the file's own error text
 * through suffix. With auto-flush on, each complete write is followed by Flush, and CloseFile
 * turns auto-flush off again.
 */
#include "report_engine/RandomFile.h"

#include "report_engine/ReportError.h"

namespace pelrep {

namespace {

// Every error carries FileObjectSource as its source, which keeps file errors apart from the
// report's own errors.
[[noreturn]] void fail(std::int32_t number, const QString &description)
{
    throw ReportError(number, description, QString::fromLatin1(FileObjectSource));
}

QString suffix(const QFile &file)
{
    const QString reason = file.errorString();
    // Empty when the file reports NoError or gives no reason; otherwise a CRLF and the reason, so
    // the message reads as one line followed by the system text.
    return file.error() == QFileDevice::NoError || reason.isEmpty() ? QString() : QStringLiteral("\r\n") + reason;
}

} // namespace

RandomFile::~RandomFile()
{
    m_file.close();
}

void RandomFile::requireOpen() const
{
    if (!m_file.isOpen())
        fail(ErrorNumber::NoOpenFile, QStringLiteral("There is no open file."));
}

void RandomFile::OpenFile(const QString &fileName)
{
    if (m_file.isOpen())
        fail(ErrorNumber::FileAlreadyOpen, QStringLiteral("The file '%1' is already open.").arg(m_file.fileName()));
    m_file.setFileName(fileName);
    if (!m_file.open(QIODevice::ReadWrite))
        fail(ErrorNumber::FileOpenFailed, QStringLiteral("Error opening '%1'.").arg(fileName) + suffix(m_file));
}

void RandomFile::CreateNewFile(const QString &fileName)
{
    if (m_file.isOpen())
        fail(ErrorNumber::FileAlreadyOpen, QStringLiteral("The file '%1' is already open.").arg(m_file.fileName()));
    m_file.setFileName(fileName);
    if (!m_file.open(QIODevice::ReadWrite | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        fail(ErrorNumber::FileOpenFailed, QStringLiteral("Error opening '%1'.").arg(fileName) + suffix(m_file));
}

void RandomFile::CloseFile()
{
    requireOpen();
    m_file.close();
    // Reset here, so a file opened later starts without auto-flush until setAutoFlush is called
    // again.
    m_autoFlush = false;
}

QByteArray RandomFile::ReadBytes(std::int32_t count)
{
    requireOpen();
    // A negative count reads 0 bytes and passes the check below with an empty array. The reported
    // offset is where the read began: asking for 100 bytes at 4000 and getting 60 leaves pos at
    // 4060, so 4060 - 60 = 4000 is reported.
    const QByteArray bytes = m_file.read(count < 0 ? 0 : count);
    // A short read means the store and its offset table disagree: padding with zeros would
    // hand a damaged page to the preview or the converter.
    if (bytes.size() != std::max(count, 0))
        fail(ErrorNumber::ReadFailed,
             QStringLiteral("Read Error.\r\nExpected %1 bytes at offset %2 of '%3', got %4.")
                 .arg(count)
                 .arg(m_file.pos() - bytes.size())
                 .arg(m_file.fileName())
                 .arg(bytes.size()));
    return bytes;
}

void RandomFile::WriteBytes(const QByteArray &bytes)
{
    requireOpen();
    // A partial write throws before any flush, so auto-flush only follows a complete write.
    if (m_file.write(bytes) != bytes.size())
        fail(ErrorNumber::WriteFailed, QStringLiteral("Write Error.") + suffix(m_file));
    if (m_autoFlush)
        Flush();
}

void RandomFile::Flush()
{
    requireOpen();
    m_file.flush();
}

void RandomFile::SeekAbsolute(std::int64_t position)
{
    requireOpen();
    if (!m_file.seek(position))
        fail(ErrorNumber::SeekFailed, QStringLiteral("Seek Error.") + suffix(m_file));
}

void RandomFile::SeekRelative(std::int32_t offset)
{
    requireOpen();
    // The signed offset is added to the current position; a result below 0 makes seek return false
    // and throws the seek error.
    if (!m_file.seek(m_file.pos() + offset))
        fail(ErrorNumber::SeekFailed, QStringLiteral("Seek Error.") + suffix(m_file));
}

qint64 RandomFile::size()
{
    requireOpen();
    return m_file.size();
}

} // namespace pelrep
