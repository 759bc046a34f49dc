#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Deflated.h"
#include "EndlessBodyServer.h"
#include "ImportScreenTest.h"
#include "ProductLines.h"
#include "app/products/DownloadAddress.h"
#include "app/products/ProductDownload.h"
#include "tests/support/HeapInUse.h"
#include "tests/support/SafetyLimit.h"

using basic::MessageIcon;
using products::ProductDownload;
namespace fx {
using namespace OrderFixture;
}
using namespace std::chrono_literals;

namespace {

/// A one-page HTTP server on 127.0.0.1 with an ephemeral port: it records the path of every
/// request and answers each with the status and body it was given, or never answers at all.
class LocalHttpServer {
public:
    LocalHttpServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] { accept(); });
    }

    QByteArray base() const { return "http://127.0.0.1:" + QByteArray::number(m_server.serverPort()); }

    void answer(int status, const QByteArray &reason, const QByteArray &body, const QByteArray &fields = {})
    {
        m_response = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\nContent-Type: text/plain\r\n" + fields +
                     "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    }
    void stayQuiet() { m_response.clear(); m_stream = {}; m_parts.clear(); }
    /// Answers with the status line and `fields`, a length that covers all of `parts`, and the
    /// first part; each later part is sent on sendNextPart(), and the connection closed after the
    /// last. The client has then read the first part to its end before anything more is sent.
    void answerInParts(const QByteArray &fields, const QList<QByteArray> &parts)
    {
        m_response = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n" + fields +
                     "Content-Length: " + QByteArray::number(parts.join().size()) + "\r\nConnection: close\r\n\r\n" +
                     parts.value(0);
        m_stream = {};
        m_parts = parts.mid(1);
    }
    void sendNextPart()
    {
        if (!m_partSocket || m_parts.isEmpty())
            return;
        m_partSocket->write(m_parts.takeFirst());
        if (m_parts.isEmpty())
            m_partSocket->disconnectFromHost();
    }
    /// Answers with `header` (status line and fields, without the blank line), then writes
    /// `chunk` every `interval` ms (0: as fast as the connection takes it) until `chunks` were
    /// sent or the client closed the connection: a body without end, or a slow one, bounded so
    /// that a test never runs on.
    void stream(const QByteArray &header, const QByteArray &chunk, int chunks, int interval)
    {
        m_response = header + "\r\nConnection: close\r\n\r\n";
        m_stream = {chunk, chunks, interval};
    }

    QStringList paths;

private:
    void accept()
    {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            socket->setParent(&m_server);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { read(*socket); });
        }
    }

    void read(QTcpSocket &socket)
    {
        QByteArray &request = m_requests[&socket];
        request += socket.readAll();
        if (!request.contains("\r\n\r\n"))
            return;
        paths << QString::fromLatin1(request.split(' ').value(1));
        if (m_response.isEmpty())
            return;
        socket.write(m_response);
        if (!m_parts.isEmpty()) {
            m_partSocket = &socket;
            return;
        }
        if (m_stream.chunks == 0) {
            socket.disconnectFromHost();
            return;
        }
        auto *timer = new QTimer(&socket);
        auto left = std::make_shared<int>(m_stream.chunks);
        QObject::connect(timer, &QTimer::timeout, &socket, [&socket, timer, left, chunk = m_stream.chunk] {
            if (socket.state() != QAbstractSocket::ConnectedState || *left == 0) {
                timer->stop();
                socket.disconnectFromHost();
                return;
            }
            if (socket.bytesToWrite() > 4 * chunk.size())
                return;  // the client reads slower than this writes
            socket.write(chunk);
            --*left;
        });
        timer->start(m_stream.interval);
    }

    struct Stream {
        QByteArray chunk;
        int chunks = 0;
        int interval = 0;
    };

    QTcpServer m_server;
    QByteArray m_response;
    Stream m_stream;
    QList<QByteArray> m_parts;  // still to send on m_partSocket
    QPointer<QTcpSocket> m_partSocket;
    QHash<QTcpSocket *, QByteArray> m_requests;
};


/// Turns the open file `path` into one on a full disk: its descriptor in this process is pointed
/// at /dev/full, so every later write to it fails with ENOSPC while the file itself stays where
/// it is (its owner still removes it). False when /dev/full cannot be opened or `path` is not
/// open here.
bool fillDiskUnder(const QString &path)
{
    struct stat file {};
    if (::stat(QFile::encodeName(path).constData(), &file) != 0)
        return false;
    std::error_code error;
    for (const std::filesystem::directory_entry &entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        const int descriptor = std::stoi(entry.path().filename().string());
        struct stat held {};
        if (::fstat(descriptor, &held) != 0 || held.st_dev != file.st_dev || held.st_ino != file.st_ino)
            continue;
        const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
        if (full < 0)
            return false;
        const bool redirected = ::dup2(full, descriptor) == descriptor;
        ::close(full);
        return redirected;
    }
    return false;
}

class Download : public ImportScreenTest {
protected:
    // A server that falls silent is given up after IdleTimeout, so a fault fails the test instead
    // of hanging it; every wait of the tests ends on what it waits for, or after WaitLimitMs, when
    // a download the program does not end by itself has met that limit too. Both are far beyond
    // what a busy machine adds to a download that goes right.
    static constexpr std::chrono::milliseconds IdleTimeout = 2min;
    static constexpr int WaitLimitMs = testsupport::SafetyLimitMs;

    void SetUp() override
    {
        ImportScreenTest::SetUp();
        qputenv("DORVANTA_DOWNLOAD_URL", server.base());
        ProductDownload::setTimeout(IdleTimeout);
        ProductDownload::setMaximumSize(Limit);
    }
    void TearDown() override
    {
        ProductDownload::setTimeout(30s);
        ProductDownload::setDeadline(10min);
        ProductDownload::setMaximumSize(qint64{50} * 1024 * 1024);
        qunsetenv("DORVANTA_DOWNLOAD_URL");
        ImportScreenTest::TearDown();
    }

    /// Starts the download of cboWeb's campaign (answering yes) and notes the body's file.
    void startDownload()
    {
        ui.queueConfirmAnswer(true);
        click("cmdWebImport");
        bodyFile = screen->findChild<ProductDownload *>()->filePath();
    }

    /// Runs the event loop until the download is over.
    void waitForDownload() const
    {
        QElapsedTimer clock;
        clock.start();
        while (screen->isDownloading() && clock.elapsed() < WaitLimitMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_FALSE(screen->isDownloading());
    }

    QString notAvailable() const
    {
        return QStringLiteral("The product data file for campaign: 2005-07 is not available for download. Please "
                              "ensure that you selected the correct campaign.");
    }

    /// What a file that is no text says, chosen on disk or downloaded.
    static QString notText()
    {
        return QStringLiteral("The file: 2005-07.dvp is not a valid product file: line 1 holds characters that are not "
                              "text; save the file as text. No product was imported.");
    }

    static QByteArray utf16(const QByteArray &text)
    {
        const QString wide = QString::fromLatin1(text);
        return "\xff\xfe" + QByteArray(reinterpret_cast<const char *>(wide.utf16()), wide.size() * 2);
    }

    static QByteArray binary()
    {
        QByteArray bytes;
        for (int i = 0; i < 4096; ++i)
            bytes += char(i * 7 % 256);
        return bytes;
    }

    static QString connectionFailed()
    {
        return QStringLiteral("A connection to the Calvento website could not be established. Please verify that "
                              "your computer is connected to the internet.");
    }

    static constexpr qint64 Limit = 1024 * 1024;  // the largest body taken in these tests

    LocalHttpServer server;
    QString bodyFile;
};

} // namespace

TEST(DownloadAddress, onlyAnHttpHostAndACampaignMakeAnAddress)
{
    struct Case {
        const char *setting;
        const char *campaign;
        const char *url;  // "" for none
    };
    const Case cases[] = {
        {"", "2005-07", "http://downloads.calvento.example/downloads/2005-07.dvp"},
        {" http://127.0.0.1:8080 ", " 2005-07 ", "http://127.0.0.1:8080/downloads/2005-07.dvp"},
        {"https://www.example.com/", "2006-18", "https://www.example.com/downloads/2006-18.dvp"},
        {"http://www.example.com/files", "2005-07", ""},  // a path
        {"http://www.example.com?x=1", "2005-07", ""},
        {"http://me@www.example.com", "2005-07", ""},
        {"ftp://www.example.com", "2005-07", ""},
        {"www.example.com", "2005-07", ""},
        {"http://www.example.com", "../2005-07", ""},
        {"http://www.example.com", "2005-07/../x", ""},
        {"http://www.example.com", "2005-19", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.setting) + " " + c.campaign);
        qputenv("DORVANTA_DOWNLOAD_URL", c.setting);
        const QUrl url = products::productFileUrl(products::downloadBase(), QLatin1String(c.campaign));
        EXPECT_EQ(url.toString(), QLatin1String(c.url));
    }
    qunsetenv("DORVANTA_DOWNLOAD_URL");
}

TEST_F(Download, eachAnswerOfTheServerIsToldAndOnlyAGoodFileImports)
{
    struct Case {
        const char *name;
        int status;
        QByteArray body;
        qint64 products;
        QString message;
        MessageIcon icon;
    };
    const Case cases[] = {
        {"a good file", 200, ProductLines::lines(3), 3,
         QStringLiteral("Product import is complete.  A total of 3 products were imported."), MessageIcon::None},
        {"a good file led by a byte-order mark and a blank line", 200, "\xef\xbb\xbf\r\n" + ProductLines::lines(2), 2,
         QStringLiteral("Product import is complete.  A total of 2 products were imported."), MessageIcon::None},
        {"no such file", 404, "<html><body>Not Found</body></html>", 0, notAvailable(), MessageIcon::Critical},
        {"another campaign's file", 200, ProductLines::lines(2, "2005-08"), 0, notAvailable(), MessageIcon::Critical},
        {"an error page as a file", 200, "<!DOCTYPE html>\r\n<html><body>Error</body></html>\r\n", 0, notAvailable(),
         MessageIcon::Critical},
        {"a server error with a body", 500, ProductLines::lines(2), 0, notAvailable(), MessageIcon::Critical},
        {"an empty answer", 200, "", 0, notAvailable(), MessageIcon::Critical},
        {"a file saved as UTF-16", 200, utf16(ProductLines::lines(2)), 0, notText(), MessageIcon::Critical},
        {"a binary body", 200, binary(), 0, notText(), MessageIcon::Critical},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fx::exec("DELETE FROM product WHERE product_key <> 1");
        ui.clear();
        server.paths.clear();
        server.answer(c.status, "Reason", c.body);
        startDownload();
        EXPECT_TRUE(screen->isDownloading());
        EXPECT_EQ(status(), QStringLiteral("Connecting to 127.0.0.1 . . ."));
        EXPECT_TRUE(QFileInfo::exists(bodyFile));
        waitForDownload();

        EXPECT_EQ(server.paths, QStringList{QStringLiteral("/downloads/2005-07.dvp")});
        EXPECT_EQ(productsOf("2005-07"), c.products);
        ASSERT_EQ(messages(), QStringList{c.message}) << messages().join(u'|').toStdString();
        EXPECT_EQ(ui.calls().back().message.icon, c.icon);
        EXPECT_EQ(status(), QStringLiteral("Imported:"));
        EXPECT_FALSE(QFileInfo::exists(bodyFile));  // removed in every case
        EXPECT_TRUE(child<QPushButton>(*screen, "cmdWebImport").isEnabled());
    }
}

TEST_F(Download, aServerThatNeverAnswersTimesOutAndClosedPortsFailAsConnections)
{
    ProductDownload::setTimeout(300ms);
    server.stayQuiet();
    startDownload();
    waitForDownload();
    EXPECT_EQ(server.paths.size(), 1);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("The Calvento website sent nothing for 1 second, and the download "
                                                     "of the product data file for campaign: 2005-07 was stopped. "
                                                     "Please try again later.")});
    EXPECT_EQ(ui.calls().back().message.icon, MessageIcon::Critical);
    EXPECT_TRUE(status().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(bodyFile));

    // A port held by a socket that does not listen: every connection to it is refused, and no
    // other program can take the port meanwhile.
    QTcpSocket holder;
    ASSERT_TRUE(holder.bind(QHostAddress::LocalHost, 0));
    qputenv("DORVANTA_DOWNLOAD_URL", "http://127.0.0.1:" + QByteArray::number(holder.localPort()));
    setLanguage(QStringLiteral("french"));
    ui.clear();
    startDownload();
    EXPECT_EQ(status(), QStringLiteral("Connexion à 127.0.0.1. . . "));
    waitForDownload();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("La connexion au site Web du Calvento n'a pu être établie. S'il vous "
                                                     "plaît vérifier que votre ordinateur est connecté à Internet.")});
    EXPECT_EQ(productsOf("2005-07"), 0);
}

TEST_F(Download, closeCancelsTheTransferAndRemovesItsFile)
{
    server.stayQuiet();
    startDownload();
    QElapsedTimer clock;
    clock.start();
    while (server.paths.isEmpty() && clock.elapsed() < WaitLimitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(server.paths.size(), 1);
    EXPECT_FALSE(child<QPushButton>(*screen, "cmdCopy").isEnabled());  // one import at a time

    click("cmdClose");
    EXPECT_FALSE(screen->isDownloading());
    EXPECT_FALSE(screen->isVisible());
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(bodyFile));
}

TEST_F(Download, nothingIsFetchedWithoutConsentOrFromAnUnusableSetting)
{
    fx::addProduct({.key = 20, .number = 7, .campaign = QStringLiteral("2005-07")});
    ui.queueConfirmAnswer(true);
    ui.queueConfirmAnswer(false);  // "already some products": no
    click("cmdWebImport");
    EXPECT_EQ(questions().size(), 2);
    EXPECT_FALSE(screen->isDownloading());

    qputenv("DORVANTA_DOWNLOAD_URL", "ftp://127.0.0.1/");
    ui.clear();
    ui.queueConfirmAnswer(true);
    ui.queueConfirmAnswer(true);
    click("cmdWebImport");
    EXPECT_FALSE(screen->isDownloading());
    EXPECT_EQ(messages(), QStringList{connectionFailed()});
    EXPECT_EQ(ui.calls().back().message.icon, basic::MessageIcon::Critical);

    qputenv("DORVANTA_DOWNLOAD_URL", server.base());
    list("cboWeb").addItem(QStringLiteral("../../etc/x"));  // only a campaign identifier reaches an address
    list("cboWeb").setCurrentText(QStringLiteral("../../etc/x"));
    ui.clear();
    ui.queueConfirmAnswer(true);
    click("cmdWebImport");
    EXPECT_FALSE(screen->isDownloading());
    EXPECT_EQ(messages(), QStringList{QStringLiteral("The product data file for campaign: ../../etc/x is not available "
                                                     "for download. Please ensure that you selected the correct "
                                                     "campaign.")});

    QCoreApplication::processEvents();
    EXPECT_TRUE(server.paths.isEmpty());
    EXPECT_EQ(productsOf("2005-07"), 1);
}

TEST_F(Download, anOversizedAnEndlessASlowACutAndARedirectedBodyAreEachRefusedWithTheirCauseAndLeaveNoFile)
{
    const QByteArray firstLine = ProductLines::line(1) + "\r\n";
    const QString tooLarge = QStringLiteral(
        "The product data file for campaign: 2005-07 is larger than 1 MB, far more than a campaign's catalogue, and "
        "was not downloaded. Please ensure that you selected the correct campaign.");
    struct Case {
        const char *name;
        std::function<void()> serve;
        QString message;
    };
    const Case cases[] = {
        {"announced larger than the limit",
         [&] { server.answer(200, "OK", firstLine + QByteArray(Limit, 'x')); }, tooLarge},
        {"a body without length and without end",
         [&] { server.stream("HTTP/1.1 200 OK\r\nContent-Type: text/plain", firstLine.repeated(500), 1000, 0); },
         tooLarge},
        {"a slow body past the deadline",
         [&] {
             ProductDownload::setDeadline(2s);
             server.stream("HTTP/1.1 200 OK\r\nContent-Type: text/plain", firstLine, 100, 50);
         },
         QStringLiteral("The download of the product data file for campaign: 2005-07 did not finish within 2 seconds "
                        "and was stopped. Please try again later.")},
        {"a body cut off before its end",
         [&] {
             server.stream("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 100000", firstLine, 1, 0);
         },
         QStringLiteral("The connection to the Calvento website was broken before the end of the download of the "
                        "product data file for campaign: 2005-07. No product was imported. Please try again.")},
        {"a server that sends the request round in circles",
         [&] { server.answer(302, "Found", "", "Location: /downloads/2005-07.dvp\r\n"); },
         QStringLiteral("The Calvento website sent the download of the product data file for campaign: 2005-07 to "
                        "another address (%1/downloads/2005-07.dvp), which Dorvanta does not follow. The file was "
                        "not downloaded.")
             .arg(QString::fromLatin1(server.base()))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ui.clear();
        c.serve();
        QElapsedTimer clock;
        clock.start();
        startDownload();
        waitForDownload();
        EXPECT_LT(clock.elapsed(), IdleTimeout.count()) << "ended by the idle time-out, not by its own cause";
        ASSERT_EQ(messages(), QStringList{c.message}) << messages().join(u'|').toStdString();
        EXPECT_EQ(ui.calls().back().message.icon, MessageIcon::Critical);
        EXPECT_EQ(productsOf("2005-07"), 0);
        EXPECT_FALSE(QFileInfo::exists(bodyFile));
        EXPECT_TRUE(child<QPushButton>(*screen, "cmdWebImport").isEnabled());
        ProductDownload::setDeadline(10min);
        ProductDownload::setMaximumSize(Limit);
    }

    setLanguage(QStringLiteral("french"));
    ui.clear();
    server.answer(200, "OK", firstLine + QByteArray(Limit, 'x'));
    startDownload();
    waitForDownload();
    EXPECT_EQ(messages(), QStringList{QStringLiteral(
                              "Le fichier de données sur le produit de la campagne: 2005-07 dépasse 1 Mo, bien plus "
                              "qu'un catalogue de campagne, et n'a pas été téléchargé. Veuillez vous assurer de "
                              "sélectionner la bonne campagne.")});
}

TEST_F(Download, aCompressedAnswerIsUnpackedUnderTheLimitAndABombIsNamedAtOnce)
{
    const QByteArray firstLine = ProductLines::line(1) + "\r\n";
    ProductDownload::setMaximumSize(qint64{50} * 1024 * 1024);  // the real limit
    const QString imported = QStringLiteral("Product import is complete.  A total of 3 products were imported.");
    QByteArray broken = deflated(ProductLines::lines(3), 0, 31);
    broken.replace(12, 8, "\xff\xfe\xfd\xfc\xfb\xfa\xf9\xf8");
    struct Case {
        const char *name;
        const char *language;
        QByteArray encoding;
        QByteArray body;
        QString message;
        qint64 products;
    };
    const Case cases[] = {
        {"a good file sent with gzip", "english", "gzip", deflated(ProductLines::lines(3), 0, 31), imported, 3},
        {"a good file sent with raw deflate", "english", "deflate", deflated(ProductLines::lines(3), 0, -15), imported,
         3},
        {"a bomb: 300 KB that unpack to 300 MB", "english", "gzip", deflated(firstLine, qint64{300} << 20, 31),
         QStringLiteral("The product data file for campaign: 2005-07 is larger than 50 MB once unpacked, far more than "
                        "a campaign's catalogue, and was not downloaded. Please ensure that you selected the correct "
                        "campaign."),
         0},
        {"the bomb in french", "french", "gzip", deflated(firstLine, qint64{300} << 20, 31),
         QStringLiteral("Le fichier de données sur le produit de la campagne: 2005-07 dépasse 50 Mo une fois "
                        "décompressé, bien plus qu'un catalogue de campagne, et n'a pas été téléchargé. Veuillez vous "
                        "assurer de sélectionner la bonne campagne."),
         0},
        {"a compressed body that does not unpack", "english", "gzip", broken,
         QStringLiteral("The product data file for campaign: 2005-07 could not be read."), 0},
        {"an encoding the program does not know", "french", "br", ProductLines::lines(3),
         QStringLiteral("Le fichier de données sur le produit de la campagne: 2005-07 n'a pas pu être lu."), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fx::exec("DELETE FROM product WHERE product_key <> 1");
        setLanguage(QLatin1String(c.language));
        ui.clear();
        server.answer(200, "OK", c.body, "Content-Encoding: " + c.encoding + "\r\n");
        startDownload();
        waitForDownload();
        ASSERT_EQ(messages(), QStringList{c.message}) << messages().join(u'|').toStdString();
        EXPECT_EQ(ui.calls().back().message.icon, c.products > 0 ? MessageIcon::None : MessageIcon::Critical);
        EXPECT_EQ(productsOf("2005-07"), c.products);
        EXPECT_FALSE(QFileInfo::exists(bodyFile));
    }
}

TEST_F(Download, aCompressedBodyWhoseFirstStreamEndsWhereAReadEndsImportsWholeOrIsRefused)
{
    // 300 products, packed as two gzip members of 150; the second part is sent only once the
    // first unpacked whole, so the first stream ends exactly where a read of the network ends.
    const QByteArray text = ProductLines::lines(300);
    const QByteArray firstHalf = text.left(ProductLines::lines(150).size());
    const QByteArray secondHalf = text.mid(firstHalf.size());
    const QString unreadable = QStringLiteral("The product data file for campaign: 2005-07 could not be read.");
    struct Case {
        const char *name;
        QByteArray encoding;
        QList<QByteArray> parts;
        QString message;
        qint64 products;
    };
    const Case cases[] = {
        {"two gzip members", "gzip", {deflated(firstHalf, 0, 31), deflated(secondHalf, 0, 31)},
         QStringLiteral("Product import is complete.  A total of 300 products were imported."), 300},
        {"a gzip member and stray bytes", "gzip", {deflated(firstHalf, 0, 31), "\r\n<html></html>\r\n"}, unreadable,
         0},
        {"two zlib streams", "deflate", {deflated(firstHalf, 0, 15), deflated(secondHalf, 0, 15)}, unreadable, 0},
        {"raw deflate and stray bytes", "deflate", {deflated(firstHalf, 0, -15), "\r\n"}, unreadable, 0},
    };
    QObject watcher;
    bool firstSeen = false;
    QObject::connect(screen->findChild<ProductDownload *>(), &ProductDownload::progressed, &watcher,
                     [&](qint64 bytes) {
                         if (bytes == firstHalf.size() && !firstSeen) {
                             firstSeen = true;
                             server.sendNextPart();
                         }
                     });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fx::exec("DELETE FROM product WHERE product_key <> 1");
        ui.clear();
        firstSeen = false;
        server.answerInParts("Content-Encoding: " + c.encoding + "\r\n", c.parts);
        startDownload();
        waitForDownload();
        EXPECT_TRUE(firstSeen);
        ASSERT_EQ(messages(), QStringList{c.message}) << messages().join(u'|').toStdString();
        EXPECT_EQ(productsOf("2005-07"), c.products);
        EXPECT_FALSE(QFileInfo::exists(bodyFile));
    }
}

TEST_F(Download, aFullDiskIsNamedWithItsCauseAndRetryFetchesAgain)
{
    const QString folder = QDir::toNativeSeparators(QDir::tempPath());
    const QString cause = QString::fromLocal8Bit(std::strerror(ENOSPC));
    struct Case {
        const char *language;
        basic::ErrorBoxAnswer answer;
        QString description;
        qint64 products;
    };
    const Case cases[] = {
        {"english", basic::ErrorBoxAnswer::Retry,
         QStringLiteral("The disk is full: the downloaded file could not be stored in the temporary folder %1. Free "
                        "some space on that disk, then choose Retry. (%2)")
             .arg(folder, cause),
         3},
        {"french", basic::ErrorBoxAnswer::Cancel,
         QStringLiteral("Le disque est plein : le fichier téléchargé n'a pas pu être enregistré dans le dossier "
                        "temporaire %1. Libérez de l'espace sur ce disque, puis choisissez Réessayer. (%2)")
             .arg(folder, cause),
         0},
    };
    server.answer(200, "OK", ProductLines::lines(3));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        setLanguage(QString::fromLatin1(c.language));
        ui.clear();
        ui.queueErrorBoxAnswer(c.answer);
        startDownload();
        ASSERT_TRUE(fillDiskUnder(bodyFile));  // the retry writes to a new file, on a disk with room again
        waitForDownload();

        ASSERT_EQ(count(basic::ScriptedUiService::Kind::ErrorBox), 1);
        const basic::ErrorBoxRequest &box = ui.calls().at(1).errorBox;  // after the question
        EXPECT_EQ(box.number, 75);
        EXPECT_EQ(box.location, QStringLiteral("CLVMenu.frmImport.cmdWebImport_Click"));
        EXPECT_EQ(box.description, c.description);
        EXPECT_EQ(productsOf("2005-07"), c.products);
        EXPECT_EQ(messages().size(), c.products > 0 ? 1 : 0);  // the import's completion
        EXPECT_FALSE(QFileInfo::exists(bodyFile));
        EXPECT_TRUE(child<QPushButton>(*screen, "cmdWebImport").isEnabled());
        fx::exec("DELETE FROM product WHERE product_key <> 1");
    }
    EXPECT_EQ(server.paths.size(), 3);  // the retry asked again
}

TEST_F(Download, theBodyOfAProgramNoLongerRunningIsSweptAndOthersStay)
{
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ASSERT_GT(gone, 0);
    ::waitpid(gone, nullptr, 0);
    const QString folder = QDir::tempPath() + QStringLiteral("/dorvanta-download-");
    const QString abandoned = folder + QString::number(gone) + QStringLiteral("-Ab12Cd.dvp");
    const QString own = folder + QString::number(QCoreApplication::applicationPid()) + QStringLiteral("-Ab12Cd.dvp");
    const QString running = folder + QString::number(::getppid()) + QStringLiteral("-Ab12Cd.dvp");
    for (const QString &path : {abandoned, own, running})
        ASSERT_TRUE(ProductLines::write(path, ProductLines::line(1)));

    EXPECT_GE(ProductDownload::sweepAbandonedBodies(), 1);
    EXPECT_FALSE(QFileInfo::exists(abandoned));
    EXPECT_TRUE(QFileInfo::exists(own));
    EXPECT_TRUE(QFileInfo::exists(running));
    QFile::remove(own);
    QFile::remove(running);
}

TEST_F(Download, anEndlessFastBodyIsRefusedAtTheLimitWithinBoundedMemory)
{
    // The real limit, and a server that sends four times as much as fast as it can.
    constexpr qint64 RealLimit = qint64{50} * 1024 * 1024;
    ProductDownload::setMaximumSize(RealLimit);
    EndlessBodyServer endless((ProductLines::line(1) + "\r\n").repeated(512), 4 * RealLimit);
    qputenv("DORVANTA_DOWNLOAD_URL", endless.base());
    testsupport::HeapPeak heap;
    QObject::connect(screen->findChild<ProductDownload *>(), &ProductDownload::progressed, [&heap] { heap.sample(); });
    startDownload();
    waitForDownload();
    heap.sample();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the finished transfer

    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().front().contains(u"is larger than 50 MB")) << messages().front().toStdString();
    EXPECT_EQ(productsOf("2005-07"), 0);
    // What waits between the connection and the program is bounded (the socket's buffers and a
    // read-ahead, a few megabytes; unbounded, most of the 200 MB sent), and nothing of the body
    // stays afterwards. The network thread may still get some way ahead while the program's
    // thread waits for a processor on a loaded machine (34 MB seen once with every test program
    // running at once): the bound asserted is the one the program promises, half the body sent.
    EXPECT_LT(heap.growthMegabytes(), 100.0);
    // The network thread gives back what it had read ahead when it closes the refused connection,
    // on its own time (8.4 MB still held once, on a loaded machine, when asked at once): what
    // stays is asked once that thread has had its time, within a bound that only a body kept
    // after the download would exceed.
    QElapsedTimer settling;
    settling.start();
    while (heap.heldMegabytes() >= 8.0 && settling.elapsed() < WaitLimitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_LT(heap.heldMegabytes(), 8.0);
}
