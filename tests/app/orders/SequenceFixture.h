#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <optional>
#include <set>
#include <vector>

#include "KeySequence.h"
#include "ModalWaits.h"
#include "ProgramState.h"
#include "SequenceDriver.h"
#include "app/data/DataLocation.h"
#include "app/reports/CustomerInvoiceDetail.h"
#include "app/reports/ReportScreens.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/ProcessorSqueeze.h"

namespace keysequence {

/// The speeds every sequence runs at besides key by key.
inline std::vector<Pace> everyPace(bool queues)
{
    std::vector<Pace> paces;
    for (const int gap : {5, 10, 20, 50})
        paces.push_back({Pace::Kind::Gap, gap});
    if (queues)
        paces.push_back({Pace::Kind::Burst});
    return paces;
}

/// The order screens' fixture (`Base`: OrderScreenTest with the real question and message boxes)
/// with order 10's third line (Cream x1) and orders 12 and 13 of Baker and Carter, and runs of a
/// sequence from that database: each run starts from the same file and the same first screen.
template <class Base>
class SequenceFixture : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        if (this->HasFatalFailure())
            return;
        reports::registerReportScreens();
        OrderFixture::addProduct({103, 103, QStringLiteral("2005-01"), QStringLiteral("Cream"), QStringLiteral("5.00"),
                                  QStringLiteral("Crème")});
        OrderFixture::addLine({10, 103, 1, QStringLiteral("5.00")});
        OrderFixture::addOrder({12, 3, QStringLiteral("2005-01")});
        OrderFixture::addOrder({13, 5, QStringLiteral("2005-01")});
        // Every run starts from this file.
        closeDatabase();
        m_start = this->folder.path() + QStringLiteral("/start.db");
        ASSERT_TRUE(QFile::copy(DataLocation::databasePath(), m_start));
    }

    void TearDown() override
    {
        endScreens();
        Base::TearDown();
    }

    /// The database as it was when the test began.
    void restoreDatabase()
    {
        closeDatabase();
        const QString path = DataLocation::databasePath();
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(QFile::copy(m_start, path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        reloadDatabaseSettings();
    }

    /// Ends whatever a run left open.
    static void endScreens()
    {
        xtest::endModals();
        if (orders::isOrderDetailLoaded())
            orders::orderDetail().unloadAfterDelete();
        for (QWidget *screen : programstate::shownScreens()) {
            if (screen->objectName() == u"CustomerInvoiceDetail")
                ui::ScreenHost::instance().unload(*screen);
        }
        Base::flush();
        gPreference() = PreferenceObject();
        shell::gCustomer() = CustomerObject();
        shell::gOrder() = OrderObject();
        orders::gOrderSearchMode().clear();
    }

    /// Runs `steps` of `c` from the start database at `pace` through `sender`; what came of them.
    /// `atEnd` (if any) runs once the program has settled after the last step, before anything
    /// is ended.
    QString run(const Case &c, const std::vector<Step> &steps, Pace pace, std::set<std::size_t> &barriers,
                StepSender &sender, const std::function<void()> &atEnd = {})
    {
        restoreDatabase();
        Base::setLanguage(c.keyboard.language);
        // The first screen opens as the dashboard opens it, from the event loop: the order search
        // runs its own (modal) loop, in which the driver goes on.
        QTimer::singleShot(0, qApp, [start = c.start] {
            if (start == Start::Search)
                orders::cOrder_Load(QStringLiteral("Find"));
            else
                ui::ScreenHost::instance().show(reports::customerInvoiceDetail());
        });
        SequenceDriver driver(sender, steps, pace, barriers, atEnd);
        const bool ended = xtest::waitFor([&] { return driver.finished() && !testsupport::innermostModal(); });
        endScreens();
        EXPECT_TRUE(ended) << pace.name() << ": never settled at step " << driver.next() << ":\n"
                           << programstate::outcome().toStdString();
        EXPECT_EQ(driver.problem(), QString()) << pace.name();
        return driver.result();
    }

    /// Runs `c` key by key, then at each of `paces`, and compares what came of each with what came
    /// of the keys typed key by key; that must also be what the case says it is, if it says.
    /// `squeezed`: each run at a pace runs with the program's processor squeezed
    /// (testsupport::ProcessorSqueeze), the key-by-key run as ever.
    void compare(const Case &c, const std::vector<Pace> &paces, StepSender &sender, bool squeezed = false)
    {
        SCOPED_TRACE(testing::Message() << c);
        const std::vector<Step> steps = parse(c.sequence, QLatin1String(c.keyboard.language));
        std::set<std::size_t> barriers;
        const QString slowly = run(c, steps, {Pace::Kind::KeyByKey}, barriers, sender);
        if (!c.lines.isEmpty()) {
            EXPECT_EQ(OrderFixture::texts("SELECT order_no || ':' || product_key || 'x' || item_quantity || "
                                          "ifnull(item_credit_flag, '') AS t FROM order_item ORDER BY order_no, product_key"),
                      c.lines)
                << "key by key:\n" << slowly.toStdString();
        }
        if (!c.charge.isEmpty()) {
            EXPECT_EQ(OrderFixture::text("SELECT order_processing_charge AS t FROM orders WHERE order_no = 10"), c.charge);
        }
        for (const QString &shown : c.shows)
            EXPECT_TRUE(slowly.contains(shown)) << shown.toStdString() << ", key by key:\n" << slowly.toStdString();
        for (const Pace &pace : paces) {
            std::optional<testsupport::ProcessorSqueeze> squeeze;
            if (squeezed) {
                squeeze.emplace();
                EXPECT_TRUE(squeeze->holds()) << "the program's threads were not held to one processor";
            }
            QElapsedTimer took;
            took.start();
            const QString atPace = run(c, steps, pace, barriers, sender);
            if (squeezed) {
                squeeze.reset();
                std::cout << "[ squeezed ] " << c.name << ", " << pace.name() << ": " << took.elapsed() << " ms"
                          << std::endl;
            }
            EXPECT_EQ(atPace, slowly) << "key by key, then " << pace.name() << (squeezed ? " squeezed" : "")
                                      << "; barriers after steps " << testing::PrintToString(barriers);
        }
    }

    QString m_start;
};

} // namespace keysequence
