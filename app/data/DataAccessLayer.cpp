#include "app/data/DataAccessLayer.h"

#include "app/common/TextFunctions.h"
#include "app/data/DatabaseFunctions.h"
#include "platform/db/Transaction.h"

#include <memory>

namespace {

// The transaction of an OpenDB ... CloseDB run. A catalogue of a few thousand lines imported one
// call at a time would otherwise sync the file once per line (about 12 s for 3,000 lines).
struct BatchRun {
    int depth = 0;
    std::unique_ptr<db::Transaction> transaction;
};

BatchRun &batchRun()
{
    static BatchRun run;
    return run;
}

} // namespace

void DataAccessLayer::OpenDB()
{
    db::Connection &connection = OpenDatabaseConnection();
    BatchRun &run = batchRun();
    if (run.depth++ == 0) {
        try {
            run.transaction = std::make_unique<db::Transaction>(connection);
        } catch (...) {
            run.depth = 0;
            dropDatabase();
            throw;
        }
    }
}

void DataAccessLayer::CloseDB()
{
    struct Release {
        ~Release() { dropDatabase(); }
    } release;
    BatchRun &run = batchRun();
    if (run.depth == 0 || --run.depth > 0)
        return;
    // Taken out first: a failed commit rolls back in the guard's destructor, and the next run
    // starts clean either way.
    const std::unique_ptr<db::Transaction> transaction = std::move(run.transaction);
    if (transaction)
        transaction->commit();
}

QString DataAccessLayer::gRemoveDashes(const QString &InStrng) const
{
    return ::gRemoveDashes(InStrng);
}

QString DataAccessLayer::gConvertPhoneCode(const basic::Variant &theLanguage, const basic::Variant &thePhoneCode) const
{
    return ::gConvertPhoneCode(theLanguage, thePhoneCode);
}
