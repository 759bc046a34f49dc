// Feeds arbitrary bytes to the campaign product file (.dvp) reader and to the import, the way the
// import screen takes a chosen or downloaded file. What the reader accepts must give one product
// per line that is not blank, and the import must store exactly those; a refusal must name a line
// inside the file, in the message the user reads too; and the ways of reading agree: the bytes
// and the same bytes from a file give the same answer, and the first product and first campaign
// that the screen's checks read before the whole file (from the file's path, or from the
// beginning of a download) are those of the whole read. A difference, a crash or undefined
// behaviour is a finding.
//
// The import stores into a database of its own, made once per process in a temporary data folder
// and emptied of the products after each input.

#include "app/data/DatabaseFunctions.h"
#include "app/data/PreferenceObject.h"
#include "app/products/ImportFunctions.h"
#include "app/products/ImportProgress.h"
#include "app/products/ProductFile.h"
#include "app/products/ProductFileText.h"
#include "app/products/ProductNumber.h"
#include "platform/basic/ScriptedUiService.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>

using namespace products;

namespace {

// The import reads files of a few megabytes; longer inputs only repeat what short ones exercise.
constexpr std::size_t MaxInput = 64 * 1024;

/// The data folder of the import while it exists (ImportWorld).
QString &worldFolder()
{
    static QString folder;
    return folder;
}

void finding()
{
    // The folder would outlive the abort; the input that shows the finding is kept by the fuzzer.
    if (!worldFolder().isEmpty())
        QDir(worldFolder()).removeRecursively();
    std::abort();
}

void require(bool condition)
{
    if (!condition)
        finding();
}

struct LineCount {
    int all = 0;
    int filled = 0;  // not blank
};

LineCount countLines(const QByteArray &bytes)
{
    const QString text = decodeProductFileText(bytes);
    LineCount count;
    for (QStringView line : productFileLines(text)) {
        ++count.all;
        if (!line.trimmed().isEmpty())
            ++count.filled;
    }
    return count;
}

/// The data folder the import stores into, with its database, and the scripted answers to the
/// import's messages; made on first use, removed at the end of the process.
class ImportWorld {
public:
    ImportWorld()
    {
        worldFolder() = m_home.path();
        qputenv("DORVANTA_HOME", m_home.path().toLocal8Bit());
        reloadDatabaseSettings();
        prepareDatabase();
    }
    ~ImportWorld()
    {
        closeDatabase();
        worldFolder().clear();
    }
    ImportWorld(const ImportWorld &) = delete;
    ImportWorld &operator=(const ImportWorld &) = delete;

    /// The file the path readers and the import see, written once per input.
    QString scratchFile() const { return m_home.filePath(QStringLiteral("fuzzed.dvp")); }

    basic::ScriptedUiService ui;

private:
    QTemporaryDir m_home{QDir::tempPath() + QStringLiteral("/fuzz_dvp_reader-XXXXXX")};
    basic::ScopedUiService m_scope{ui};
};

ImportWorld &world()
{
    static const std::unique_ptr<ImportWorld> instance = std::make_unique<ImportWorld>();
    return *instance;
}

bool writeScratch(const QByteArray &bytes)
{
    QFile file(world().scratchFile());
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

bool sameProduct(const ProductObject &a, const ProductObject &b)
{
    return a.CampaignNumber == b.CampaignNumber && a.Id == b.Id && a.Desc_E == b.Desc_E && a.Price == b.Price &&
           a.Page == b.Page && a.Units == b.Units;
}

/// Counts what the import reports; a refused file must be forgotten once.
class CountingProgress : public ImportProgress {
public:
    int failures = 0;

    void showStatus(const QString &) override {}
    void importFailed() override { ++failures; }
};

/// The messages shown since the UI service was last cleared.
QStringList messages()
{
    QStringList texts;
    for (const basic::ScriptedUiService::Call &call : world().ui.calls()) {
        if (call.kind == basic::ScriptedUiService::Kind::Message)
            texts << call.text;
    }
    return texts;
}

/// The line a refusal names: the first "line <n>" ("ligne <n>") after the file's name, before the
/// field the message quotes; nothing when the message names none.
std::optional<int> namedLine(const QString &message)
{
    static const QRegularExpression line(QStringLiteral("(?:line|ligne) (\\d+)"));
    const qsizetype frame = message.indexOf(world().scratchFile());
    const QRegularExpressionMatch match =
        line.match(message, frame < 0 ? 0 : frame + world().scratchFile().size());
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const int number = match.captured(1).toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

/// "<campaign>|<product number>|<price>" of every stored product but the reserved one, in the
/// order they were stored; then the table is emptied of them for the next input.
QStringList takeStoredProducts()
{
    QStringList stored;
    DatabaseLease lease;
    db::ResultSet rows = lease.connection().query(
        "SELECT campaign_id || '|' || product_id || '|' || product_price AS t FROM product WHERE product_key <> 1 "
        "ORDER BY product_key");
    for (; !rows.eof(); rows.moveNext())
        stored << rows.text(QStringLiteral("t"));
    if (!stored.isEmpty())
        lease.connection().execute("DELETE FROM product WHERE product_key <> 1");
    return stored;
}

QStringList expectedProducts(const ProductFileContent &content)
{
    QStringList expected;
    for (const ProductObject &p : content.products)
        expected << p.CampaignNumber + u'|' + QString::number(*productNumber(p.Id)) + u'|' + p.Price;
    return expected;
}

/// The file through the import, in the language `english` selects: every product stored or none,
/// and the user told which.
void checkImport(const ProductFileContent &content, const LineCount &lines, bool english)
{
    gPreference().Language = english ? QStringLiteral("english") : QStringLiteral("french");
    world().ui.clear();
    CountingProgress progress;
    const ImportResult result = ImportFile(world().scratchFile(), progress);
    const QStringList shown = messages();
    require(shown.size() == 1);
    const QStringList stored = takeStoredProducts();
    if (content.ok()) {
        require(result.outcome == ImportOutcome::Imported && result.count == lines.filled);
        require(progress.failures == 0);
        require(stored == expectedProducts(content));
        require(shown.front().contains(QString::number(lines.filled)));
        return;
    }
    require(result.outcome == ImportOutcome::Refused && result.count == 0);
    require(progress.failures == 1);
    require(stored.isEmpty());
    const std::optional<int> line = namedLine(shown.front());
    if (content.error == ProductFileError::Empty)
        require(!line.has_value());
    else
        require(line == content.line && *line >= 1 && *line <= lines.all);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size > MaxInput)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const LineCount lines = countLines(bytes);
    const ProductFileContent content = readProductFile(bytes);

    if (content.ok()) {
        require(static_cast<int>(content.products.size()) == lines.filled);
        require(lines.filled > 0);
        require(content.layout != ProductFileLayout::None);
    } else {
        require(content.error != ProductFileError::Unreadable);  // bytes in memory are always readable
        if (content.error == ProductFileError::Empty)
            require(lines.filled == 0);
        else
            require(content.line >= 1 && content.line <= lines.all);
        require(content.products.empty());  // nothing is half read
    }

    const std::optional<ProductObject> first = firstProductOf(bytes);
    if (content.ok())
        require(first.has_value() && sameProduct(*first, content.products.front()));
    if (content.error == ProductFileError::Empty)
        require(!first.has_value());

    // A download is told by its beginning: a file the import takes must pass, as this campaign's.
    QBuffer download;
    download.setData(bytes);
    download.open(QIODevice::ReadOnly);
    const QByteArray head = firstLinesOf(download);
    require(bytes.startsWith(head));
    const std::optional<ProductObject> firstDownloaded = firstProductOf(head);
    if (content.ok())
        require(firstDownloaded.has_value() &&
                firstDownloaded->CampaignNumber.trimmed() == content.products.front().CampaignNumber.trimmed());

    if (!writeScratch(bytes))
        return 0;
    const ProductFileContent fromFile = readProductFile(world().scratchFile());
    require(fromFile.error == content.error && fromFile.line == content.line &&
            fromFile.products.size() == content.products.size() && fromFile.layout == content.layout);
    const std::optional<QString> campaign = firstCampaignOf(world().scratchFile());
    if (content.ok())
        require(campaign.has_value() && *campaign == content.products.front().CampaignNumber);
    if (content.error == ProductFileError::Empty)
        require(!campaign.has_value());

    checkImport(content, lines, size % 2 == 0);
    return 0;
}
