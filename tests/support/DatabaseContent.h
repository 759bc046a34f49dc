#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>
#include <QStringList>

#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"

namespace testsupport {

/// What a database holds: every row of every table, tables by name and rows in their order, hashed.
/// Equal for two files that hold the same rows, however their pages lie (a database rolled back
/// or copied page by page holds other bytes, the same content).
inline QByteArray databaseContent(db::Connection &connection)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (db::ResultSet tables = connection.query("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
         !tables.eof(); tables.moveNext()) {
        const QString table = tables.text(QStringLiteral("name"));
        QStringList columns;
        for (db::ResultSet info = connection.query(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table).toStdString());
             !info.eof(); info.moveNext())
            columns << QStringLiteral("quote(\"%1\")").arg(info.text(QStringLiteral("name")));
        hash.addData(table.toUtf8());
        const QString sql = QStringLiteral("SELECT %1 AS r FROM \"%2\" ORDER BY rowid")
                                .arg(columns.join(QStringLiteral(" || ',' || ")), table);
        for (db::ResultSet rows = connection.query(sql.toStdString()); !rows.eof(); rows.moveNext())
            hash.addData(rows.text(QStringLiteral("r")).toUtf8() + '\n');
    }
    return hash.result();
}

} // namespace testsupport
