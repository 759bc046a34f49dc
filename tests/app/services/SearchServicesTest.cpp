/*
 * Runs the customer, product and order searches of BusinessServicesLayer, and the SearchQueries
 * builders under them, against ten customers with awkward names, matching products, three orders
 * and two lines. The helpers reduce results to strings: customers keep the service's row order,
 * products and orders are sorted so only membership counts. Cases check that typed text matches
 * literally, LIKE wildcards, quotes and backslashes included, while case and accents are ignored;
 * that ids which are no numbers give an empty result with no error box; that reserved records
 * never appear; that hostile text reaches SQL only as a parameter; and that the campaign filter
 * agrees with db::likeMatch.
 */
#include "app/services/BusinessServicesLayer.h"
#include "app/services/SearchQueries.h"
#include "platform/db/TextCompare.h"

#include "ServiceFixture.h"

#include <QStringList>

using namespace ServiceFixture;

namespace {

class Search : public ServiceDatabaseTest {
protected:
    void SetUp() override
    {
        // Each name becomes customer id 2 to 11 as file-by, last and first name, with phone
        // 555-id, and product key id + 10 with number id, campaign 2005-01, that English
        // description and the French one prefixed with fr.
        const QStringList names = {QStringLiteral("O'Neil"),   QStringLiteral("100% Wool"), QStringLiteral("1000 Lakes"),
                                   QStringLiteral("a_b"),      QStringLiteral("axb"),       QStringLiteral("Say \"x\""),
                                   QStringLiteral("Émile"),    QStringLiteral("émilie"),    QStringLiteral("Emile"),
                                   QStringLiteral("back\\slash")};
        qint64 id = 2;
        for (const QString &name : names) {
            addCustomer({id, name, name, name});
            addPhone(id, id, 0, QStringLiteral("555-%1").arg(id));
            addProduct({id + 10, id, QStringLiteral("2005-01"), name, QStringLiteral("fr ") + name});
            ++id;
        }
        // Product 40 reuses number 2 and O'Neil in campaign 2006-01, and product 41 has campaign
        // 2005_01 with a literal underscore.
        addProduct({40, 2, QStringLiteral("2006-01"), QStringLiteral("O'Neil"), QString()});
        addProduct({41, 2, QStringLiteral("2005_01"), QStringLiteral("Odd campaign"), QString()});
        // Orders 5 and 6 are customer 2's in two campaigns and order 7 is customer 3's; orders 5
        // and 7 each have a line for product key 12, number 2.
        addOrder({5, 2, QStringLiteral("2005-01")});
        addOrder({6, 2, QStringLiteral("2006-01")});
        addOrder({7, 3, QStringLiteral("2005-01")});
        addLine({5, 12});
        addLine({7, 12});
    }

    /// The file-by names the customer search finds, in order.
    QStringList customers(const QString &type, const QString &text)
    {
        QStringList found;
        // Keeps the rows in the order the service returns them.
        for (const CustomerSearchRow &row : services.busCustomer_Search(type, text))
            found << row.fileBy.toText();
        return found;
    }

    QStringList products(const QString &type, const QString &text, const QString &campaign,
                         const QString &language = QStringLiteral("english"))
    {
        QStringList found;
        // Each product reads as description@campaign, sorted so only which products were found is
        // compared.
        for (const ProductSearchRow &row : services.busProduct_Search(type, text, campaign, language))
            found << row.description.toText() + u'@' + row.campaign.toText();
        found.sort();
        return found;
    }

    QStringList orders(const QString &type, const QString &text, const QString &campaign = QString())
    {
        QStringList found;
        // Order numbers come back with a leading blank, trimmed here before sorting.
        for (const OrderListRow &row : services.busOrder_Search(type, text, campaign))
            found << row.orderNo.trimmed();
        found.sort();
        return found;
    }

    BusinessServicesLayer services;
};

} // namespace

TEST_F(Search, customerTextsMatchLiterallyIgnoringCaseAndAccents)
{
    struct Case {
        const char *name;
        const char *type;
        const char *text;
        QStringList found;
    };
    // The texts are beginnings of names; read as LIKE wildcards, 100% would also find 1000 Lakes
    // and a_ would find axb, which the expected lists exclude.
    const Case cases[] = {
        {"apostrophe", "last", "o'n", {QStringLiteral("O'Neil")}},
        {"percent is no wildcard", "file", "100%", {QStringLiteral("100% Wool")}},
        {"underscore is no wildcard", "first", "a_", {QStringLiteral("a_b")}},
        {"double quote", "file", "say \"", {QStringLiteral("Say \"x\"")}},
        {"backslash", "file", "back\\", {QStringLiteral("back\\slash")}},
        {"accented capitals find every accent and case", "last", "ÉMIL",
         {QStringLiteral("Émile"), QStringLiteral("émilie"), QStringLiteral("Emile")}},
        {"plain letters find accented names", "file", "emil",
         {QStringLiteral("Émile"), QStringLiteral("émilie"), QStringLiteral("Emile")}},
        {"first names too", "first", "EMILI", {QStringLiteral("émilie")}},
        {"phone is exact", "phone", "555-2", {QStringLiteral("O'Neil")}},
        {"phone prefix finds nothing", "phone", "555", {}},
        {"id", "id", " 3 ", {QStringLiteral("100% Wool")}},
        {"id that is no number: empty, no box", "id", "'; drop table customer", {}},
        {"empty id", "id", "", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(customers(QString::fromUtf8(c.type), QString::fromUtf8(c.text)), c.found);
    }
    EXPECT_EQ(customers(QStringLiteral("anything"), QString()).size(), 10);  // all, never customer 1
    EXPECT_EQ(errorBoxes(), 0);
}

TEST_F(Search, productDescriptionFollowsTheWorkingLanguage)
{
    struct Case {
        const char *name;
        const char *type;
        const char *text;
        const char *campaign;
        const char *language;
        QStringList found;
    };
    // Under french the French description is searched, so only fr-prefixed text matches; campaign
    // 2005 acts as a prefix choosing 2005-01, and an empty campaign lists every campaign, so
    // O'Neil appears in 2005-01 and 2006-01. The capitalised English still searches the English
    // description.
    const Case cases[] = {
        {"English description", "desc", "o'n", "2005", "english", {QStringLiteral("O'Neil@2005-01")}},
        {"French description under French", "desc", "FR O'N", "", "french", {QStringLiteral("O'Neil@2005-01")}},
        {"English text under French finds nothing", "desc", "o'n", "", "french", {}},
        {"every campaign when empty", "desc", "o'n", "", "English",
         {QStringLiteral("O'Neil@2005-01"), QStringLiteral("O'Neil@2006-01")}},
        {"percent literal", "desc", "100%", "", "english", {QStringLiteral("100% Wool@2005-01")}},
        {"underscore literal", "desc", "a_", "", "english", {QStringLiteral("a_b@2005-01")}},
        {"double quote", "desc", "say \"", "", "english", {QStringLiteral("Say \"x\"@2005-01")}},
        {"accents and case aside", "desc", "ÉMIL", "", "english",
         {QStringLiteral("Emile@2005-01"), QStringLiteral("Émile@2005-01"), QStringLiteral("émilie@2005-01")}},
        {"French description, accents and case aside", "desc", "FR emil", "", "french",
         {QStringLiteral("Emile@2005-01"), QStringLiteral("Émile@2005-01"), QStringLiteral("émilie@2005-01")}},
        {"campaign underscore literal", "all", "", "2005_", "english", {QStringLiteral("Odd campaign@2005_01")}},
        {"id", "id", "2", "2006", "english", {QStringLiteral("O'Neil@2006-01")}},
        {"id that is no number: empty, no box", "id", "2x", "", "english", {}},
    };
    // Number 2 in campaign 2006 finds product 40 alone, and campaign 2005_ finds only 2005_01, not
    // 2005-01.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(products(QString::fromUtf8(c.type), QString::fromUtf8(c.text), QString::fromUtf8(c.campaign),
                           QString::fromUtf8(c.language)),
                  c.found);
    }
    EXPECT_EQ(errorBoxes(), 0);
}

TEST_F(Search, allProductsListsEveryLanguage)
{
    // Product 50's English description field reads French only, yet an English description search
    // for French finds nothing, while the all search still lists it.
    addProduct({50, 9, QStringLiteral("2007-01"), QStringLiteral("French only"), QString(), QStringLiteral("Y"), 2});
    EXPECT_EQ(products(QStringLiteral("all"), QString(), QStringLiteral("2007")),
              QStringList{QStringLiteral("French only@2007-01")});
    EXPECT_TRUE(products(QStringLiteral("desc"), QStringLiteral("French"), QStringLiteral("2007")).isEmpty());
}

TEST_F(Search, productSearchNeverListsTheReservedProductAndFindsNumberOne)
{
    // Key 1 is the placeholder of the seed (number 0, campaign 1999-01, empty texts); number 1 is
    // an ordinary catalogue number.
    addProduct({60, 1, QStringLiteral("1999-01"), QStringLiteral("Number one"), QStringLiteral("fr Number one")});
    struct Case {
        const char *name;
        const char *type;
        const char *text;
        const char *campaign;
        const char *language;
        QStringList found;
    };
    // The all search with * in campaign 1999 lists number one only; number 0 finds nothing, since
    // the placeholder is never listed; an empty description in either language lists every product
    // of the campaign except the placeholder.
    const Case cases[] = {
        {"all of the placeholder's campaign", "all", "*", "1999", "english", {QStringLiteral("Number one@1999-01")}},
        {"the placeholder's number", "id", "0", "", "english", {}},
        {"product number 1", "id", "1", "", "english", {QStringLiteral("Number one@1999-01")}},
        {"empty English description", "desc", "", "1999", "english", {QStringLiteral("Number one@1999-01")}},
        {"empty French description", "desc", "", "1999", "french", {QStringLiteral("Number one@1999-01")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(products(QString::fromUtf8(c.type), QString::fromUtf8(c.text), QString::fromUtf8(c.campaign),
                           QString::fromUtf8(c.language)),
                  c.found);
    }
    EXPECT_EQ(errorBoxes(), 0);
}

TEST_F(Search, ordersByTypeAndCampaign)
{
    struct Case {
        const char *name;
        const char *type;
        const char *text;
        const char *campaign;
        QStringList found;
    };
    // Product search goes by number: 2 finds orders 5 and 7, whose lines hold key 12, number 2. A
    // campaign of blanks or a hostile campaign is taken as a value and matches nothing, and order
    // 0 is never listed.
    const Case cases[] = {
        {"customer, every campaign", "customer", "2", "", {QStringLiteral("5"), QStringLiteral("6")}},
        {"customer in one campaign", "customer", " 2 ", "2005-01", {QStringLiteral("5")}},
        {"order", "order", "7", "", {QStringLiteral("7")}},
        {"product number", "product", "2", "", {QStringLiteral("5"), QStringLiteral("7")}},
        {"order 0 is never listed", "order", "0", "", {}},
        {"all orders", "", "", "", {QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7")}},
        {"a campaign of blanks finds nothing", "", "", "  ", {}},
        {"hostile campaign is a value", "", "", "2005-01' or '1'='1", {}},
        {"customer that is no number: empty, no box", "customer", "O'Neil", "", {}},
        {"empty order number", "order", "", "", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(orders(QString::fromUtf8(c.type), QString::fromUtf8(c.text), QString::fromUtf8(c.campaign)),
                  c.found);
    }
    EXPECT_EQ(errorBoxes(), 0);
}

TEST_F(Search, ordersAreListedByNumberWhicheverIndexFindsThem)
{
    // Order 6 is of a later campaign than order 7: an index by campaign would give 5, 7, 6.
    const auto listed = [this](const char *type, const char *text, const char *campaign) {
        // Returns order numbers untrimmed and unsorted, so the row order from the service is what
        // gets compared.
        QStringList found;
        const OrderList rows = services.busOrder_Search(QString::fromUtf8(type), QString::fromUtf8(text),
                                                        QString::fromUtf8(campaign));
        for (const OrderListRow &row : rows)
            found << row.orderNo;
        return found;
    };
    // Each listing is ascending by order number whatever filter chooses the rows.
    EXPECT_EQ(listed("", "", ""),
              (QStringList{QStringLiteral(" 5"), QStringLiteral(" 6"), QStringLiteral(" 7")}));
    EXPECT_EQ(listed("", "", "2005-01"), (QStringList{QStringLiteral(" 5"), QStringLiteral(" 7")}));
    EXPECT_EQ(listed("customer", "2", ""), (QStringList{QStringLiteral(" 5"), QStringLiteral(" 6")}));
}

TEST_F(Search, orderCheckFindsTheCustomersOrderInTheCampaign)
{
    // The campaign's blanks are ignored: customer 2 has one order in 2006-01, order 6; customer 3
    // has none; customer x is no number and gives an empty list.
    EXPECT_EQ(services.busOrder_Check(QStringLiteral(" 2006-01 "), QStringLiteral("2")).size(), 1U);
    EXPECT_TRUE(services.busOrder_Check(QStringLiteral("2006-01"), QStringLiteral("3")).empty());
    EXPECT_TRUE(services.busOrder_Check(QStringLiteral("2006-01"), QStringLiteral("x")).empty());
    // busProduct_Check answers yes when the campaign, blanks aside, has products: product 40 is in
    // 2006-01, and nothing is in 2099-01.
    EXPECT_EQ(services.busProduct_Check(QStringLiteral(" 2006-01")), QStringLiteral("yes"));
    EXPECT_EQ(services.busProduct_Check(QStringLiteral("2099-01")), QStringLiteral("no"));
    EXPECT_EQ(errorBoxes(), 0);
}

TEST(SearchQueries, userTextNeverBecomesSql)
{
    // The hostile text closes a quote and adds an always-true test; it must appear in no query's
    // SQL.
    const QString hostile = QStringLiteral("x' or '1'='1");
    const std::optional<SearchQuery> queries[] = {
        SearchQueries::customer(QStringLiteral("last"), hostile),
        SearchQueries::customer(QStringLiteral("phone"), hostile),
        SearchQueries::product(QStringLiteral("desc"), hostile, hostile, QStringLiteral("english")),
        SearchQueries::order(QStringLiteral("all"), hostile, hostile),
        SearchQueries::orderOfCustomer(hostile, QStringLiteral("2")),
    };
    for (const std::optional<SearchQuery> &q : queries) {
        ASSERT_TRUE(q.has_value());
        // The SQL must not contain the hostile text, and each query carries parameters, so the
        // text goes in as a bound value.
        EXPECT_EQ(q->sql().find("1'='1"), std::string::npos) << q->sql();
        EXPECT_FALSE(q->params().isEmpty());
    }
}

TEST(SearchQueries, unknownProductSearchTypeIsAnEmptyQuery)
{
    // Search types are matched exactly, so Desc is unknown; the builder still returns a query, but
    // an empty one.
    const std::optional<SearchQuery> q =
        SearchQueries::product(QStringLiteral("Desc"), QStringLiteral("a"), QString(), QStringLiteral("english"));
    ASSERT_TRUE(q.has_value());
    EXPECT_TRUE(q->isEmpty());
}

// The product searches find a campaign's products through the campaign's index; what they find
// must stay what `campaign_id LIKE chosen%` finds, ignoring case as the column does.
TEST_F(Search, campaignChoiceFindsTheCampaignsThatBeginWithIt)
{
    // Campaigns at the edges of a prefix: extensions of 2005-03, a trailing blank, accents, an
    // underscore, mixed case, characters next to the ASCII letters in code order such as @ [ ` { ~
    // and DEL, the Kelvin sign and long s that Unicode case-maps onto k and S, and a character
    // outside the basic plane.
    const QStringList campaigns = {
        QStringLiteral("2005-03"),  QStringLiteral("2005-03 "),  QStringLiteral("2005-031"), QStringLiteral("2005-04"),
        QStringLiteral("2005-02"),  QStringLiteral("2005-0"),    QStringLiteral("2005-03é"), QStringLiteral("2005_03"),
        QStringLiteral("AB-1"),     QStringLiteral("ab-2"),      QStringLiteral("Ab["),      QStringLiteral("ab{"),
        QStringLiteral("ac"),       QStringLiteral("aB\u212A"), QStringLiteral("\u212Aa"),   QStringLiteral("ka"),
        QStringLiteral("K"),        QStringLiteral("s1"),        QStringLiteral("\u017F1"),  QStringLiteral("é1"),
        QStringLiteral("É2"),       QStringLiteral("x@"),        QStringLiteral("x@1"),      QStringLiteral("xa"),
        QStringLiteral("x["),       QStringLiteral("x`"),        QStringLiteral("z~"),       QStringLiteral("z\u007F"),
        QStringLiteral("Z"),        QStringLiteral("{"),         QStringLiteral("\U0001F600"),
    };
    qint64 key = 100;
    // All get product number 7 and keys from 100 up.
    for (const QString &campaign : campaigns)
        addProduct({key++, 7, campaign, QStringLiteral("Item"), QStringLiteral("fr Item")});
    // The keys a search finds, with their campaigns; `like` keeps those whose campaign matches.
    const auto found = [&](const QString &type, const QString &text, const QString &campaign, const QString &like) {
        QStringList keys;
        for (const ProductSearchRow &row : services.busProduct_Search(type, text, campaign, QStringLiteral("english"))) {
            // A null like keeps every row; otherwise db::likeMatch with backslash as escape keeps
            // the rows whose campaign matches.
            if (like.isNull() || db::likeMatch(like, row.campaign.toText(), u'\\'))
                keys << row.key.toText() + u' ' + row.campaign.toText();
        }
        keys.sort();
        return keys;
    };
    const QStringList chosen = {QStringLiteral("2005-03"), QStringLiteral("2005-0"), QStringLiteral("2005"),
                                QStringLiteral("a"),       QStringLiteral("AB"),     QStringLiteral("ab["),
                                QStringLiteral("k"),       QStringLiteral("K"),      QStringLiteral("S"),
                                QStringLiteral("x@"),      QStringLiteral("x`"),     QStringLiteral("X"),
                                QStringLiteral("z"),       QStringLiteral("Z~"),     QStringLiteral("é"),
                                QStringLiteral("2005_"),   QStringLiteral("y")};
    for (const QString &choice : chosen) {
        SCOPED_TRACE(choice.toStdString());
        // The escaped choice with % appended is the LIKE pattern that the campaign filter must
        // agree with.
        const QString like = db::escapeLike(choice) + u'%';
        const QStringList all = found(QStringLiteral("all"), QString(), choice, QString());
        // The campaign-filtered search must list exactly the rows that an unfiltered search keeps
        // under that pattern.
        EXPECT_EQ(all, found(QStringLiteral("all"), QString(), QString(), like));
        // With a product number, many campaigns hold the number: the campaign tells them apart.
        EXPECT_EQ(found(QStringLiteral("id"), QStringLiteral("7"), choice, QString()),
                  found(QStringLiteral("id"), QStringLiteral("7"), QString(), like));
    }
    // 2005-03 finds 2005-03, its version with a trailing blank, 2005-031 and 2005-03é: four
    // products.
    EXPECT_EQ(found(QStringLiteral("all"), QString(), QStringLiteral("2005-03"), QString()).size(), 4);
    EXPECT_EQ(errorBoxes(), 0);
}
