#pragma once

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include "platform/basic/ScriptedUiService.h"
#include "platform/db/Value.h"
#include "tests/app/data/DataFolder.h"
#include "tests/support/QStringPrinter.h"

#include <ostream>
#include <string_view>


// Rows written straight into the database of a fresh data folder, for the service tests. Every
// function holds gDatabase for its own statement only; failures throw db::DbError.
namespace ServiceFixture {

void exec(std::string_view sql, const db::Params &params = {});
/// Column `t` of the first row as text ("" for Null or no row).
QString text(std::string_view sql, const db::Params &params = {});
/// Number of rows the SELECT finds.
qint64 rows(std::string_view sql, const db::Params &params = {});

/// The working language of the settings row: "english" or "french".
void setLanguage(const QString &language);

struct Customer {
    qint64 id = 0;
    QString fileBy{};
    QString last{};
    QString first{};
    QString dob = QStringLiteral("01/01/1900");
    int language = 0;
};
void addCustomer(const Customer &c);
/// A telephone of kind `kind` (0 home .. 3 mobile).
void addPhone(qint64 phoneId, qint64 customer, int kind, const QString &number);

struct Product {
    qint64 key = 0;
    qint64 number = 0;
    QString campaign = QStringLiteral("2005-01");
    QString description{};
    QString descriptionFrench{};
    QString gst = QStringLiteral("Y");
    int language = 1;
};
void addProduct(const Product &p);

struct Order {
    qint64 number = 0;
    qint64 customer = 0;
    QString campaign = QStringLiteral("2005-01");
    QString date = QStringLiteral("05/03/2005");
};
void addOrder(const Order &o);

struct Line {
    qint64 order = 0;
    qint64 product = 0;
    qint64 quantity = 1;
    QString price = QStringLiteral("10.00");
    QString discountType = QStringLiteral("3");
    QString discountAmount{};
    QString tax1 = QStringLiteral("0");
    QString tax2 = QStringLiteral("0");
    QString credit = QStringLiteral("n");
};
void addLine(const Line &l);

} // namespace ServiceFixture

/// A fresh database (schema, code tables, settings row in English) in a temporary data folder,
/// and a scripted UI service that answers Cancel unless a test queues something else.
class ServiceDatabaseTest : public ::testing::Test {
protected:
    ServiceDatabaseTest();
    ~ServiceDatabaseTest() override;

    int errorBoxes() const { return ui.count(basic::ScriptedUiService::Kind::ErrorBox); }

    DataFolder folder;
    basic::ScriptedUiService ui;
    basic::ScopedUiService scope{ui};
};
