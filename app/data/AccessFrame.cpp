#include "app/data/AccessFrame.h"

#include <utility>

#include "app/data/DataLocation.h"
#include "app/data/DatabaseFunctions.h"
#include "app/data/RecordColumns.h"
#include "platform/basic/CommandScope.h"
#include "platform/basic/Language.h"
#include "platform/basic/RuntimeError.h"
#include "platform/basic/UiService.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"

namespace {

// Constant SQL per keyed table: the table name never comes from a value.
std::string_view newKeySql(KeyedTable table)
{
    switch (table) {
    case KeyedTable::Customer:
        return "SELECT max(customer_id) + 1 AS new_id FROM customer";
    case KeyedTable::Address:
        return "SELECT max(address_id) + 1 AS new_id FROM address";
    case KeyedTable::Telephone:
        return "SELECT max(phone_id) + 1 AS new_id FROM telephone_no";
    case KeyedTable::Orders:
        return "SELECT max(order_no) + 1 AS new_id FROM orders";
    case KeyedTable::Product:
        return "SELECT max(product_key) + 1 AS new_id FROM product";
    }
    return {};
}

bool french()
{
    return basic::languageFromText(gLanguage()) == basic::Language::French;
}

/// The cause named for a full disk or a failed read or write, with what to do about it; empty
/// for every other error. Retry only helps once space has been freed.
QString diskCause(int code)
{
    const db::ErrorKind kind = db::DbError::errorKind(code);
    if (kind == db::ErrorKind::DiskFull)
        return french() ? QStringLiteral("Le disque est plein : libérez de l'espace sur le disque de la base de "
                                         "données, puis choisissez Réessayer.")
                        : QStringLiteral("The disk is full: free some space on the database's disk, then choose "
                                         "Retry.");
    if (kind == db::ErrorKind::IoError)
        return french() ? QStringLiteral("Le disque n'a pas pu lire ou écrire la base de données (disque plein, "
                                         "retiré ou défectueux) : libérez de l'espace ou vérifiez le disque, puis "
                                         "choisissez Réessayer.")
                        : QStringLiteral("The disk could not read or write the database (full, removed or "
                                         "faulty): free some space or check the disk, then choose Retry.");
    return {};
}

/// After an I/O or disk-full error the engine may roll the whole transaction back by itself;
/// the earlier statements of the method are gone, so only running the whole method again helps.
/// Keeps the failing statement's own error, which the box shows.
class TransactionLost : public std::runtime_error {
public:
    TransactionLost(int code, QString cause)
        : std::runtime_error("The database rolled back the change in progress."), m_code(code),
          m_cause(std::move(cause))
    {
    }

    int code() const { return m_code; }
    const QString &cause() const { return m_cause; }

private:
    int m_code;
    QString m_cause;
};

struct ErrorText {
    qint64 number;
    QString description;
};

/// The engine's own words (English only) as a detail after a text in the working language.
QString engineDetail(const QString &description)
{
    return (french() ? QStringLiteral("Détail : ") : QStringLiteral("Detail: ")) + description;
}

/// The statement's error with the named cause before it, when there is one: the box then reads
/// in the working language, the engine's words last.
QString withCause(int code, const QString &description, const QString &afterCause = {})
{
    const QString cause = diskCause(code);
    if (cause.isEmpty())
        return afterCause.isEmpty() ? description : description + u' ' + afterCause;
    QString text = cause;
    if (!afterCause.isEmpty())
        text += u' ' + afterCause;
    return text + u' ' + engineDetail(description);
}

/// The error as it was raised, without a named cause.
ErrorText rawText(const std::exception &error)
{
    if (const auto *e = dynamic_cast<const db::DbError *>(&error))
        return {e->code(), e->description()};
    if (const auto *e = dynamic_cast<const basic::RuntimeError *>(&error))
        return {e->number(), e->description()};
    return {0, QString::fromLocal8Bit(error.what())};
}

ErrorText describe(const std::exception &error, const QString &path)
{
    if (const auto *e = dynamic_cast<const TransactionLost *>(&error)) {
        const QString rolledBack = french() ? QStringLiteral("La base de données a annulé la modification en cours.")
                                            : QStringLiteral("The database rolled back the change in progress.");
        return {e->code(), withCause(e->code(), e->cause(), rolledBack)};
    }
    if (const auto *e = dynamic_cast<const db::DbError *>(&error)) {
        if (e->kind() == db::ErrorKind::Busy)
            return {e->code(), databaseLockedText(path)};
        return {e->code(), withCause(e->code(), e->description())};
    }
    return rawText(error);
}

QString modulePrefix(ErrorModule module)
{
    return module == ErrorModule::Dorvanta ? QStringLiteral("Dorvanta.DataAccessLayer.")
                                           : QStringLiteral("prjAccess.DataAccessLayer.");
}

} // namespace

QString databaseLockedText(const QString &path)
{
    return french() ? QStringLiteral("La base de données « %1 » est verrouillée : un autre programme y écrit. "
                                     "Réessayez quand il aura fini.")
                          .arg(path)
                    : QStringLiteral("The database \"%1\" is locked: another program is writing to it. Try again "
                                     "when it has finished.")
                          .arg(path);
}

AccessFrame::AccessFrame(QString location) : m_location(std::move(location)) {}

AccessFrame::~AccessFrame() = default;

db::Connection &AccessFrame::db()
{
    if (!m_lease)
        throw db::DbError(21, QStringLiteral("The database is not open."));
    return m_lease->connection();
}

void AccessFrame::open()
{
    step([this] { m_lease = std::make_unique<DatabaseLease>(); });
}

bool AccessFrame::retryAfter(const std::exception &error) const
{
    const ErrorText text = describe(error, m_lease ? m_lease->connection().path() : DataLocation::databasePath());
    return basic::uiService().errorBox(m_location, text.number, text.description) == basic::ErrorBoxAnswer::Retry;
}

void AccessFrame::checkTransactionKept(const std::exception &error) const
{
    if (m_lease && m_lease->connection().transactionDepth() > 0 && !m_lease->connection().inTransaction()) {
        const ErrorText cause = rawText(error);
        throw TransactionLost(static_cast<int>(cause.number), cause.description);
    }
}

db::ResultSet AccessFrame::query(std::string_view sql, const db::Params &params)
{
    return step([&] { return db().query(sql, params); });
}

qint64 AccessFrame::execute(std::string_view sql, const db::Params &params)
{
    return step([&] { return db().execute(sql, params); });
}

qint64 AccessFrame::newKey(KeyedTable table)
{
    const db::ResultSet rs = query(newKeySql(table));
    const QVariant next = rs.eof() ? QVariant() : rs.value(QStringLiteral("new_id"));
    return next.isValid() ? next.toLongLong() : 1;
}

qint64 AccessFrame::saveRow(KeyedTable table, QString &keyField, KeyText form,
                            const std::function<void(qint64)> &insert, const std::function<void(qint64)> &update)
{
    if (RecordColumns::isNewKey(keyField)) {
        const qint64 key = newKey(table);
        keyField = form == KeyText::SignPadded ? RecordColumns::signPadded(key) : QString::number(key);
        insert(key);
        return key;
    }
    const qint64 key = step([&] { return RecordColumns::requireNumber(keyField); });
    update(key);
    return key;
}

AccessStatus runDataAccess(QStringView method, const std::function<void(AccessFrame &)> &body, ErrorModule module)
{
    // A command the user cancelled asks nothing more of the database.
    if (basic::CommandScope::cancelled())
        return AccessStatus::Cancelled;
    const QString location = modulePrefix(module) + method.toString();
    for (;;) {
        AccessFrame frame(location);
        try {
            frame.open();
            db::Transaction tx(frame.db());
            body(frame);
            frame.step([&] { tx.commit(); });
            return AccessStatus::Done;
        } catch (const AccessCancelled &) {
            basic::CommandScope::cancel();
            return AccessStatus::Cancelled;
        } catch (const std::exception &error) {
            // The transaction guard has rolled back already; Retry starts the method afresh.
            if (!frame.retryAfter(error)) {
                basic::CommandScope::cancel();
                return AccessStatus::Cancelled;
            }
        }
    }
}
