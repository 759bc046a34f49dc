#include "app/data/DataAccessLayer.h"

#include "app/common/TextFunctions.h"
#include "app/data/DatabaseFunctions.h"
#include "platform/db/Transaction.h"

#include <memory>
#include <utility>

namespace {

// The transaction of an OpenDB ... CloseDB run. A catalogue of a few thousand lines imported one
// call at a time would otherwise sync the file once per line (about 12 s for 3,000 lines).
struct BatchRun {
    int depth = 0;
    bool abandoned = false;  // some end of the run asked to keep nothing
    std::unique_ptr<db::Transaction> transaction;
};

BatchRun &batchRun()
{
    static BatchRun run;
    return run;
}

/// The end of an OpenDB run: the outermost end commits, unless some end abandoned the run.
void endRun(bool abandon)
{
    struct Release {
        ~Release() { dropDatabase(); }
    } release;
    BatchRun &run = batchRun();
    if (run.depth == 0)
        return;
    run.abandoned = run.abandoned || abandon;
    if (--run.depth > 0)
        return;
    // Taken out first: a failed commit rolls back in the guard's destructor, and the next run
    // starts clean either way.
    const std::unique_ptr<db::Transaction> transaction = std::move(run.transaction);
    const bool keep = !std::exchange(run.abandoned, false);
    if (transaction && keep)
        transaction->commit();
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
    endRun(false);
}

void DataAccessLayer::AbandonDB() noexcept
{
    try {
        endRun(true);
    } catch (...) {
        // Only a commit throws, and an abandoned run never commits.
    }
}

QString DataAccessLayer::gRemoveDashes(const QString &InStrng) const
{
    return ::gRemoveDashes(InStrng);
}

QString DataAccessLayer::gConvertPhoneCode(const basic::Variant &theLanguage, const basic::Variant &thePhoneCode) const
{
    return ::gConvertPhoneCode(theLanguage, thePhoneCode);
}
