#include "platform/db/EngineCheck.h"

namespace db::detail {

QString engineMessage(sqlite3 *db, int rc)
{
    // Connection's commit hook refused a commit that wrote without advancing the state mark.
    if (db && sqlite3_extended_errcode(db) == SQLITE_CONSTRAINT_COMMITHOOK)
        return QStringLiteral("a write outside a transaction of the program was refused (the program's writes run "
                              "in db::Transaction or Connection::execute, which advance the database's state mark)");
    if (db)
        return QString::fromUtf8(sqlite3_errmsg(db));
    return QString::fromUtf8(sqlite3_errstr(rc));
}

void check(sqlite3 *db, int rc, const char *context)
{
    if (rc == SQLITE_OK)
        return;
    throw DbError(rc & 0xff, QStringLiteral("%1: %2").arg(QLatin1String(context), engineMessage(db, rc)));
}

/// `text` in UTF-8, with every surrogate that lacks its pair written as U+FFFD and every other
/// character as it is. Neither Qt's conversion nor the engine's will do: Qt writes '?', and the
/// engine pairs a lone surrogate with the character after it, which is lost.
QByteArray storedUtf8(const QString &text)
{
    if (text.isValidUtf16())
        return text.toUtf8();
    QString mended;
    mended.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            mended += c;
            mended += text[++i];
        } else {
            mended += c.isSurrogate() ? QChar(QChar::ReplacementCharacter) : c;
        }
    }
    return mended.toUtf8();
}

} // namespace db::detail
