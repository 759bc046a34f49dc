// One order of names in every list, on screen and on paper, and one rule for every box that
// looks a customer or product up by its text: the pick lists, the order search, the customer
// search, the product search, the order screen's customer box and the delivery report, in both
// languages, over names with accents, ligatures, the sharp s and plain letters.

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "app/customers/CustomerFunctions.h"
#include "app/data/ProductObject.h"
#include "app/data/ReportObject.h"
#include "app/products/ProductFunctions.h"
#include "app/reports/ReportingFunctions.h"
#include "tests/app/orders/OrderScreenTest.h"
#include "tests/app/reports/PdfText.h"
#include "tests/support/SafetyLimit.h"

namespace {

// Beside the fixture's Adams, Baker, Brown and Carter: the customer number, filed as, last and
// first name. Each customer has one order of campaign 2005-01 and one telephone.
struct Name {
    qint64 id;
    const char *fileAs;
    const char *last;
    const char *first;
};
const Name Names[] = {
    {6, "Ouimet, Oscar", "Ouimet", "Oscar"},     {7, "Île, Iris", "Île", "Iris"},
    {8, "Œuvre, Olga", "Œuvre", "Olga"},         {9, "Eastman, Ed", "Eastman", "Ed"},
    {12, "Straße, Lætitia", "Straße", "Lætitia"}, {13, "Irving, Ian", "Irving", "Ian"},
    {14, "Écuyer-Lévesque, Élise", "Écuyer-Lévesque", "Élise"}, {15, "Gagné, Luc", "Gagné", "Luc"},
    {16, "Ægir, Anna", "Ægir", "Anna"},
};

// The same products in both languages, beside the fixture's Soap / Savon and Lotion / Lotion douce.
const char *const Products[] = {"Vernis", "Écran solaire", "Orange", "Île flottante", "Œillet",
                                "Eau de rose", "Irisé", "Straßenkreide", "Lætitia parfum"};

QStringList texts(std::initializer_list<const char *> list)
{
    QStringList result;
    for (const char *text : list)
        result << QString::fromUtf8(text);
    return result;
}

class NamesInEveryList : public OrderScreenTest {
protected:
    void SetUp() override
    {
        OrderScreenTest::SetUp();
        for (const Name &n : Names) {
            CustomerFixture::addCustomer(n.id, QString::fromUtf8(n.fileAs), QString::fromUtf8(n.last),
                                         QString::fromUtf8(n.first));
            CustomerFixture::addPhone(n.id, n.id, 0, QStringLiteral("555-01%1").arg(n.id));
            OrderFixture::addOrder({100 + n.id, n.id, QStringLiteral("2005-01")});
            OrderFixture::addLine({100 + n.id, 101, 1, QStringLiteral("10.00")});
        }
        OrderFixture::addOrder({12, 3, QStringLiteral("2005-01")});  // Baker and Carter order too
        OrderFixture::addOrder({13, 5, QStringLiteral("2005-01")});
        qint64 key = 201;
        for (const char *description : Products) {
            const QString text = QString::fromUtf8(description);
            OrderFixture::addProduct({key, key, QStringLiteral("2005-01"), text, QStringLiteral("1.00"), text});
            ++key;
        }
    }

    static QStringList gridColumn(const QWidget &screen, const char *name, int col)
    {
        const ui::FlexGrid &g = grid(screen, name);
        QStringList cells;
        for (int row = 1; row < g.rows(); ++row) {
            if (!g.textMatrix(row, col).trimmed().isEmpty())
                cells << g.textMatrix(row, col).trimmed();
        }
        return cells;
    }

    static QStringList entries(const QComboBox &box)
    {
        QStringList list;
        for (int i = 0; i < box.count(); ++i)
            list << box.itemText(i);
        return list;
    }

    /// Types `text` key by key as the user would, accented letters and ligatures included.
    static void type(QWidget &box, const char *text)
    {
        box.setFocus();
        for (const QChar c : QString::fromUtf8(text))
            QTest::sendKeyEvent(QTest::Click, &box, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }

    static void sortBy(QWidget &search, int choice)
    {
        list(search, "cboSort").setCurrentIndex(choice);
        button(search, "cmdSort").click();
    }

    /// Runs `steps` on the search screen that `open` shows modally: in its own loop, or up when
    /// `open` returns (then taken from the event loop).
    void onSearch(const std::function<void()> &open, const std::function<void(QDialog &)> &steps)
    {
        bool shown = false;
        thenOnModal([&](QDialog &search) {
            shown = true;
            steps(search);
        });
        open();
        EXPECT_TRUE(QTest::qWaitFor([&] { return shown; }, testsupport::SafetyLimitMs));
    }

    void onOrderSearch(const std::function<void(QDialog &)> &steps)
    {
        onSearch([] { orders::cOrder_Load(QStringLiteral("Find")); }, steps);
    }
    void onCustomerSearch(const std::function<void(QDialog &)> &steps)
    {
        customers::cCustomer_LoadThen(QStringLiteral("FindOnly"), QString(), [](auto) {});
        onOpenedModal(steps, QStringLiteral("CustomerSearch"));
    }
    void onProductSearch(const std::function<void(QDialog &)> &steps)
    {
        products::cProduct_LoadThen(QStringLiteral("FindOnly"), QString(), {});  // returns with the search up
        onOpenedModal(steps, QStringLiteral("ProductSearch"));
    }

    /// The names of `customers` on the delivery report sorted by name, in the order printed.
    QStringList deliveryReportNames(const QStringList &customers)
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("delivery.pdf"));
        ReportObject &header = reports::gTrackReportHeader();
        header = ReportObject();
        header.Create();
        header.Campaign_ID = QStringLiteral("2005-01");
        EXPECT_EQ(reports::PrintDeliveryReport(header, {.output = reports::InvoiceOutput::Pdf, .pdfFile = pdf}),
                  reports::InvoiceRunResult::Printed);
        // A detail line begins with the name, "Last, First" (the date heading looks alike).
        static const QRegularExpression name(QStringLiteral(R"(^\s*(\S[^,]*, \S+))"));
        QStringList names;
        for (const QString &line : PdfText::pages(pdf).join(u'\n').split(u'\n')) {
            if (const QRegularExpressionMatch m = name.match(line); m.hasMatch() && customers.contains(m.captured(1)))
                names << m.captured(1);
        }
        return names;
    }
};

} // namespace

TEST_F(NamesInEveryList, everyListSortsNamesAsThePickListsDoInBothLanguages)
{
    const QStringList customers = texts({"Adams, Ann", "Ægir, Anna", "Baker, Bob", "Brown, Bea", "Carter, Cy",
                                         "Eastman, Ed", "Écuyer-Lévesque, Élise", "Gagné, Luc", "Île, Iris",
                                         "Irving, Ian", "Œuvre, Olga", "Ouimet, Oscar", "Straße, Lætitia"});
    struct Language {
        const char *name;
        QStringList products;  // with the fixture's colour and size
    };
    const Language languages[] = {
        {"french", texts({"Eau de rose rouge moyen", "Écran solaire rouge moyen", "Île flottante rouge moyen",
                          "Irisé rouge moyen", "Lætitia parfum rouge moyen", "Lotion douce rouge moyen",
                          "Œillet rouge moyen", "Orange rouge moyen", "Savon rouge moyen",
                          "Straßenkreide rouge moyen", "Vernis rouge moyen"})},
        {"english", texts({"Eau de rose red medium", "Écran solaire red medium", "Île flottante red medium",
                           "Irisé red medium", "Lætitia parfum red medium", "Lotion red medium", "Œillet red medium",
                           "Orange red medium", "Soap red medium", "Straßenkreide red medium",
                           "Vernis red medium"})},
    };
    for (const Language &language : languages) {
        SCOPED_TRACE(language.name);
        setLanguage(language.name);
        onOrderSearch([&](QDialog &search) {
            EXPECT_EQ(entries(list(search, "cboCustomer")), customers) << "the pick list";
            element(search, "cmdMenu", 0).click();  // every order of the current campaign
            sortBy(search, 2);                      // "Customer Filed By" / "Client - Classé sous"
            EXPECT_EQ(gridColumn(search, "gridOrders", 2), customers) << "the order search";
        });
        onCustomerSearch([&](QDialog &search) {
            EXPECT_EQ(entries(list(search, "cboCustomer")), customers) << "the pick list";
            element(search, "cmdmenu", 0).click();  // every customer
            sortBy(search, 1);                      // "Filed As" / "Classé sous"
            EXPECT_EQ(gridColumn(search, "gridCustomers", 1), customers) << "the customer search";
        });
        onProductSearch([&](QDialog &search) {
            list(search, "cboCampaign").setCurrentText(QStringLiteral("2005-01"));
            element(search, "cmdmenu", 0).click();  // every product of the campaign
            sortBy(search, 2);                      // "Description"
            EXPECT_EQ(gridColumn(search, "GridProducts", 2), language.products) << "the product search";
        });
        EXPECT_EQ(deliveryReportNames(customers), customers) << "the delivery report";
    }
}

TEST_F(NamesInEveryList, aTypedNameFindsTheSameCustomersInEveryBoxInBothLanguages)
{
    // Typed key by key into the Filed As box of the customer search, the customer box of the
    // order search and that of the order screen: each completes the text to one name and
    // finds that customer, or none.
    struct Case {
        const char *typed;
        const char *found;  // filed as; "" for none
    };
    const Case cases[] = {
        {"gagne", "Gagné, Luc"},
        {"  GAGNÉ, l  ", "Gagné, Luc"},
        {"oeuvre", "Œuvre, Olga"},
        {"Œu", "Œuvre, Olga"},
        {"oe", "Œuvre, Olga"},
        {"o", "Ouimet, Oscar"},  // completed to the first name whose first letter is o itself
        {"ecuyer-lev", "Écuyer-Lévesque, Élise"},
        {"ile", "Île, Iris"},
        {"strasse", "Straße, Lætitia"},
        {"STRAß", "Straße, Lætitia"},
        {"aegir", "Ægir, Anna"},
        {"zz", ""},
    };
    const auto found = [](const char *name) { return *name ? QStringList{QString::fromUtf8(name)} : QStringList(); };
    orders::OrderDetail &screen = showOrder(10);
    for (const char *language : {"french", "english"}) {
        setLanguage(language);
        onOrderSearch([&](QDialog &search) {
            QComboBox &customer = list(search, "cboCustomer");
            for (const Case &c : cases) {
                SCOPED_TRACE(std::string(language) + " order search: " + c.typed);
                element(search, "cmdMenu", 1).click();  // Clear
                type(customer, c.typed);
                element(search, "cmdMenu", 0).click();
                EXPECT_EQ(gridColumn(search, "gridOrders", 2), found(c.found));
            }
        });
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(language) + " order screen: " + c.typed);
            QComboBox &customer = list(screen, "cboCustomer");
            customer.setEditText(QString());
            type(customer, c.typed);
            screen.cboCustomer_LostFocus();
            const QString id = box(screen, "txtCustomerID").text();
            EXPECT_EQ(CustomerFixture::text("SELECT customer_file_by AS t FROM customer WHERE customer_id = ?",
                                            {id.toLongLong()}),
                      QString::fromUtf8(c.found));
        }
        onCustomerSearch([&](QDialog &search) {
            for (const Case &c : cases) {
                SCOPED_TRACE(std::string(language) + " customer search: " + c.typed);
                element(search, "cmdmenu", 1).click();
                type(list(search, "cboCustomer"), c.typed);
                element(search, "cmdmenu", 0).click();
                EXPECT_EQ(gridColumn(search, "gridCustomers", 1), found(c.found));
            }
            // The name boxes follow the same rule.
            for (auto [field, typed, fileAs] : {std::tuple{"txtLast", "ecuyer-levesque ", "Écuyer-Lévesque, Élise"},
                                                {"txtLast", "STRASSE", "Straße, Lætitia"},
                                                {"txtFirst", "  laetitia", "Straße, Lætitia"},
                                                {"txtFirst", "elise", "Écuyer-Lévesque, Élise"}}) {
                SCOPED_TRACE(std::string(language) + " customer search " + field + ": " + typed);
                element(search, "cmdmenu", 1).click();
                box(search, field).setText(QString::fromUtf8(typed));
                element(search, "cmdmenu", 0).click();
                EXPECT_EQ(gridColumn(search, "gridCustomers", 1), found(fileAs));
            }
        });
    }
}

TEST_F(NamesInEveryList, aTypedDescriptionFindsTheSameProductsInBothLanguages)
{
    struct Case {
        const char *typed;
        QStringList found;
    };
    const Case cases[] = {
        {"ecran", texts({"Écran solaire"})},   {"  ÉCRAN SOLAIRE ", texts({"Écran solaire"})},
        {"oeillet", texts({"Œillet"})},        {"o", texts({"Œillet", "Orange"})},
        {"ile", texts({"Île flottante"})},     {"irise", texts({"Irisé"})},
        {"strasse", texts({"Straßenkreide"})}, {"laetitia", texts({"Lætitia parfum"})},
        {"lætitia", texts({"Lætitia parfum"})}, {"zz", {}},
    };
    for (const char *language : {"french", "english"}) {
        setLanguage(language);
        onProductSearch([&](QDialog &search) {
            for (const Case &c : cases) {
                SCOPED_TRACE(std::string(language) + ": " + c.typed);
                element(search, "cmdmenu", 1).click();
                box(search, "txtProductDescription").setText(QString::fromUtf8(c.typed));
                element(search, "cmdmenu", 0).click();
                sortBy(search, 2);
                QStringList found;  // with the fixture's colour and size
                for (const QString &description : c.found)
                    found << description + (language == std::string_view("french") ? QStringLiteral(" rouge moyen") : QStringLiteral(" red medium"));
                EXPECT_EQ(gridColumn(search, "GridProducts", 2), found);
            }
        });
    }
}
