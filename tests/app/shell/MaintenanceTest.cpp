#include "app/shell/AdminMaintenanceDetail.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "AdminScreenTest.h"
#include "app/data/DataLocation.h"
#include "app/shell/DatabaseBackup.h"
#include "platform/basic/Dates.h"
#include "platform/ui/ConfirmAnswer.h"
#include "platform/ui/ScreenHost.h"

using basic::ScriptedUiService;
using shell::AdminMaintenanceDetail;
namespace fx = OrderFixture;

namespace {

const QString Old = QStringLiteral("1999-01");  // holds the reserved order 0 and product 1

class Maintenance : public AdminScreenTest {
protected:
    void SetUp() override
    {
        AdminScreenTest::SetUp();
        basic::setDateClock([] { return QDate(2007, 3, 5); });
        AdminMaintenanceDetail::setProgramEnd([this] { ++programEnds; });
        fx::exec("UPDATE system_information SET rep_name = 'Before', backup_date = '01/02/2007'");
        host.attach(screen, screen, ui::ScreenHost::Ownership::Keep);
        host.load(screen);
    }

    void TearDown() override
    {
        AdminMaintenanceDetail::setProgramEnd({});
        basic::setDateClock({});
        AdminScreenTest::TearDown();
    }

    void chooseFolder(const QString &path)
    {
        ui.queueFileChoice(path);
        child<QPushButton>(screen, "cmdChooseFolder").click();
    }

    void chooseFile(const QString &path)
    {
        ui.queueFileChoice(path);
        child<QPushButton>(screen, "cdmFind").click();
    }

    static void addCampaignData()
    {
        fx::addProduct({.key = 50, .number = 1, .campaign = Old});  // on an order of its campaign
        fx::addProduct({.key = 70, .number = 3, .campaign = Old});  // on no order
        fx::addOrder({.number = 10, .customer = 2, .campaign = Old});
        fx::addLine({.order = 10, .product = 50});
    }

    static QString orders() { return fx::texts("SELECT order_no AS t FROM orders ORDER BY order_no"); }
    static QString products() { return fx::texts("SELECT product_key AS t FROM product ORDER BY product_key"); }

    int programEnds = 0;
    QTemporaryDir target;
    ui::ScreenHost host;
    AdminMaintenanceDetail screen;
};

} // namespace

TEST_F(Maintenance, backupWritesACopyAndStoresItsDate)
{
    EXPECT_EQ(child<QLineEdit>(screen, "DirBackup").text(), QDir::toNativeSeparators(QDir::homePath()));
    const QLineEdit &folder = child<QLineEdit>(screen, "DirBackup");
    EXPECT_TRUE(folder.isReadOnly());  // chosen through cmdChooseFolder, and it looks it
    EXPECT_EQ(folder.palette().color(QPalette::Base), QApplication::palette(&folder).color(QPalette::Window));
    chooseFolder(target.path());
    ui.queueConfirmAnswer(true);
    ASSERT_TRUE(screen.cmdBackup_Click());

    const QString copy = target.path() + QStringLiteral("/dorvanta.mdb");
    EXPECT_TRUE(shell::DatabaseBackup::checkDatabase(copy, DataLocation::databasePassword()).ok());
    EXPECT_EQ(fx::text("SELECT backup_date AS t FROM system_information"), QStringLiteral("03/05/2007"));
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Backup Complete.")});
    const ScriptedUiService::Call &question = ui.calls()[1];
    EXPECT_EQ(question.confirm.title, QStringLiteral("Database management"));
    EXPECT_EQ(question.confirm.question,
              QStringLiteral("Are you sure you want to make a backup copy of the Dorvanta database file in the "
                             "following location: \r\n\r\n%1  ?").arg(QDir::toNativeSeparators(target.path())));
}

TEST_F(Maintenance, backupRefusalsLeaveNoFileAndTheOldDate)
{
    struct Case { const char *name; bool french; bool readOnly; QString folder; bool asked; const char *message; };
    const Case cases[] = {
        {"the live database's folder", false, false, folder.path() + QStringLiteral("/."), false,
         "Cannot create a backup file in this folder. Please choose another folder and try again."},
        {"the same in french", true, false, folder.path(), false,
         "Impossible de créer une copie de sauvegarde dans ce dossier. Veuillez choisir un autre dossier et réessayer."},
        {"a read-only folder", false, true, target.path(), true, "Permission denied. Please try another location."},
        {"a folder that is gone", true, false, target.path() + QStringLiteral("/gone"), true,
         "L'emplacement choisi pour sauvegarder Dorvanta n'est plus valide. Veuillez sélectionner un emplacement "
         "valide."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setLanguage(QLatin1String(c.french ? "french" : "english"));
        chooseFolder(c.folder);
        ui.clear();
        ui.queueConfirmAnswer(true);
        if (c.readOnly)
            ::chmod(QFile::encodeName(target.path()).constData(), 0555);
        bool done = true;
        if (c.readOnly && ::geteuid() == 0) {
            // Root writes anywhere: the backup runs with an ordinary user's rights, who may still
            // write the live database (the backup date) but not into the target folder.
            closeDatabase();
            ::chmod(QFile::encodeName(folder.path()).constData(), 0777);
            ::chmod(QFile::encodeName(DataLocation::databasePath()).constData(), 0666);
            ASSERT_EQ(::seteuid(65534), 0);
            done = screen.cmdBackup_Click();
            closeDatabase();
            ASSERT_EQ(::seteuid(0), 0);
        } else {
            done = screen.cmdBackup_Click();
        }
        ::chmod(QFile::encodeName(target.path()).constData(), 0755);
        EXPECT_FALSE(done);
        EXPECT_EQ(count(ScriptedUiService::Kind::Confirm), c.asked ? 1 : 0);
        EXPECT_EQ(messages(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_TRUE(QDir(target.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        EXPECT_EQ(fx::text("SELECT backup_date AS t FROM system_information"), QStringLiteral("01/02/2007"));
    }
}

// Another program writing its backup into the chosen folder holds a lock on its partial copy.
TEST_F(Maintenance, aFolderAnotherProgramBacksUpIntoRightNowIsNamedBusy)
{
    const QByteArray partial = QFile::encodeName(target.path() + QStringLiteral("/dorvanta.mdb.partial-Qx81Lm"));
    const int held = ::open(partial.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_SH), 0);
    struct Case { bool french; const char *message; };
    const Case cases[] = {
        {false, "Another copy of Dorvanta is writing a backup into this folder right now. Please wait until it is "
                "done, or choose another folder, then try again."},
        {true, "Une autre copie de Dorvanta est en train d'écrire une sauvegarde dans ce dossier. Veuillez attendre "
               "qu'elle ait terminé, ou choisir un autre dossier, puis réessayer."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        setLanguage(QLatin1String(c.french ? "french" : "english"));
        chooseFolder(target.path());
        ui.clear();
        ui.queueConfirmAnswer(true);
        EXPECT_FALSE(screen.cmdBackup_Click());
        EXPECT_EQ(messages(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(ui.calls().back().message.icon, basic::MessageIcon::Critical);
        EXPECT_EQ(count(ScriptedUiService::Kind::ErrorBox), 0);
        EXPECT_EQ(QDir(target.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("dorvanta.mdb.partial-Qx81Lm")});
        EXPECT_EQ(fx::text("SELECT backup_date AS t FROM system_information"), QStringLiteral("01/02/2007"));
    }
    ::close(held);
}

TEST_F(Maintenance, restoreBringsBackTheCopyAndEndsTheProgram)
{
    EXPECT_FALSE(child<QPushButton>(screen, "cmdRestore").isEnabled());
    chooseFolder(target.path());
    ui.queueConfirmAnswer(true);
    ASSERT_TRUE(screen.cmdBackup_Click());
    fx::exec("UPDATE system_information SET rep_name = 'After'");

    chooseFile(target.path() + QStringLiteral("/dorvanta.mdb"));
    EXPECT_TRUE(child<QPushButton>(screen, "cmdRestore").isEnabled());
    EXPECT_EQ(child<QLabel>(screen, "lblFilename").toolTip(), target.path() + QStringLiteral("/dorvanta.mdb"));
    ui.clear();
    ui.queueConfirmAnswer(true);
    ASSERT_TRUE(screen.cmdRestore_Click());
    EXPECT_EQ(programEnds, 1);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Restore Complete.  Dorvanta will now exit. You must restart "
                                                     "Dorvanta for the changes to take effect.")});

    reloadDatabaseSettings();  // the next start
    EXPECT_EQ(fx::text("SELECT rep_name AS t FROM system_information"), QStringLiteral("Before"));
}

TEST_F(Maintenance, restoreRefusesWhatIsNotOurDatabase)
{
    QFile text(target.path() + QStringLiteral("/notes.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a database");
    text.close();
    struct Case { const char *name; bool french; const char *message; };
    const Case cases[] = {
        {"english", false,
         "The chosen file is not a Dorvanta database backup. The Dorvanta database was not changed."},
        {"french", true,
         "Le fichier choisi n'est pas une copie de sauvegarde de la base de données Dorvanta. La base de données "
         "Dorvanta n'a pas été modifiée."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setLanguage(QLatin1String(c.french ? "french" : "english"));
        chooseFile(text.fileName());
        ui.clear();
        ui.queueConfirmAnswer(true);
        EXPECT_FALSE(screen.cmdRestore_Click());
        EXPECT_EQ(messages(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(programEnds, 0);
        EXPECT_EQ(fx::text("SELECT rep_name AS t FROM system_information"), QStringLiteral("Before"));
    }

    // A declined question and a cancelled file choice do nothing.
    ui.clear();
    EXPECT_FALSE(screen.cmdRestore_Click());
    EXPECT_EQ(ui.calls().size(), 1U);
    child<QPushButton>(screen, "cdmFind").click();
    EXPECT_FALSE(child<QPushButton>(screen, "cmdRestore").isEnabled());
}

TEST_F(Maintenance, deletesACampaignInEitherMode)
{
    struct Case { const char *name; const char *option; bool french; const char *orders; const char *products; const char *message; };
    const Case cases[] = {
        {"partial keeps the orders", "optPartial", false, "0 10", "1 50",
         "Campaign 1999-01 information has been deleted."},
        {"full", "optFull", true, "0", "1", "L'information de la campagne 1999-01 a été effacée."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        addCampaignData();
        setLanguage(QLatin1String(c.french ? "french" : "english"));
        QComboBox &campaign = child<QComboBox>(screen, "cboCampaign");
        campaign.setCurrentText(Old);
        child<QRadioButton>(screen, c.option).setChecked(true);
        ui.clear();
        ui.queueConfirmAnswer(true);
        ASSERT_TRUE(screen.cdmDelete_Click());
        EXPECT_EQ(ui.calls()[0].confirm.title,
                  c.french ? QStringLiteral("Administration de la base de données") : QStringLiteral("Database management"));
        EXPECT_EQ(orders(), QLatin1String(c.orders));
        EXPECT_EQ(products(), QLatin1String(c.products));
        EXPECT_EQ(messages(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(campaign.currentIndex(), 0);
        fx::exec("DELETE FROM order_item WHERE order_no = 10");
        fx::exec("DELETE FROM orders WHERE order_no = 10");
        fx::exec("DELETE FROM product WHERE product_key IN (50, 70)");
    }
}

TEST_F(Maintenance, deletionDoesNothingWithoutACampaignOrAConfirmation)
{
    addCampaignData();
    EXPECT_EQ(child<QComboBox>(screen, "cboCampaign").currentText(), QStringLiteral(" "));
    EXPECT_TRUE(child<QRadioButton>(screen, "optPartial").isChecked());
    EXPECT_FALSE(screen.cdmDelete_Click());
    EXPECT_TRUE(ui.calls().empty());

    child<QComboBox>(screen, "cboCampaign").setCurrentText(Old);
    EXPECT_FALSE(screen.cdmDelete_Click());  // the question is answered no
    EXPECT_EQ(products(), QStringLiteral("1 50 70"));
}

TEST_F(Maintenance, failedDeletionLeavesEverythingAndReportsNoSuccess)
{
    addCampaignData();
    fx::exec("CREATE TRIGGER refuse BEFORE DELETE ON product BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END");
    child<QComboBox>(screen, "cboCampaign").setCurrentText(Old);
    child<QRadioButton>(screen, "optFull").setChecked(true);
    ui.queueConfirmAnswer(true);
    EXPECT_FALSE(screen.cdmDelete_Click());
    EXPECT_EQ(count(ScriptedUiService::Kind::ErrorBox), 1);  // answered Cancel
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(orders(), QStringLiteral("0 10"));  // the orders deleted before the failure are back
    EXPECT_EQ(fx::number("SELECT count(*) AS n FROM order_item WHERE order_no = 10"), 1);
    EXPECT_EQ(products(), QStringLiteral("1 50 70"));
}

TEST_F(Maintenance, frenchCaptionAndHelp)
{
    setLanguage(QStringLiteral("french"));
    AdminMaintenanceDetail french;
    host.attach(french, french, ui::ScreenHost::Ownership::Keep);
    host.load(french);
    EXPECT_EQ(french.windowTitle(), QStringLiteral("Gestion de base de données"));
    child<QPushButton>(french, "cmdHelp").click();
    ASSERT_EQ(count(ScriptedUiService::Kind::Help), 1);
    EXPECT_EQ(ui.calls().back().help.topic, QStringLiteral("DBMaintenance.html"));
    EXPECT_EQ(ui.calls().back().help.language, basic::Language::French);
}

TEST_F(Maintenance, aLongRestorePathKeepsTheWindowSize)
{
    QString path = QStringLiteral("/home/representative");
    while (path.size() < 300)
        path += QStringLiteral("/copies-de-sauvegarde");
    path = path.left(313) + QStringLiteral(".mdb");
    host.show(screen);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QSize before = screen.size();

    chooseFile(path);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_EQ(screen.size(), before);
    EXPECT_EQ(screen.sizeHint().width(), before.width());
    const QLabel &name = child<QLabel>(screen, "lblFilename");
    EXPECT_EQ(name.toolTip(), path);
    EXPECT_LE(name.fontMetrics().horizontalAdvance(name.text()), name.width());
    EXPECT_TRUE(name.text().startsWith(u"/home/"));  // shortened in the middle
    EXPECT_TRUE(name.text().endsWith(u".mdb"));
    screen.cmdClose_Click();
}
