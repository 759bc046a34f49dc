#include "app/orders/OrderDetail.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHeaderView>

#include "app/common/StoredCell.h"
#include "app/data/InvoiceWorkTable.h"
#include "app/data/OrderItemObject.h"
#include "app/data/OrderObject.h"
#include "app/orders/OrderDetailSteps.h"
#include "app/orders/OrderFunctions.h"
#include "app/orders/WorkingLanguage.h"
#include "app/shell/GlobalObjects.h"
#include "platform/basic/Format.h"
#include "platform/basic/Numbers.h"
#include "platform/ui/FlexGrid.h"

namespace orders {

using shell::gOrder;

namespace {

struct Column {
    const char *english;
    const char *french;  // nullptr: the English heading in both languages
    int width;           // twips; 1 hides the column while it keeps its text
};
constexpr Column LeadingColumns[] = {
    {"#", nullptr, 200},           {"Campaign", "Camp.", 800},  {"Page", "Page", 500},
    {"Product #", "Produit", 800}, {"Description", nullptr, 3100}, {"Qty", "Qté", 400},
    {"Each", "Chacun", 900},       {"Total", nullptr, 900},     {"Discount", "Escompte", 900},
    {"Your Price", "Votre Coût", 900},
};
constexpr Column TrailingColumns[] = {{"Size", nullptr, 1}, {"Colour", nullptr, 1}, {"", nullptr, 1}};
constexpr int TaxWidth = 900;
constexpr int TotalColumn = 7;
constexpr int YourPriceColumn = 9;
constexpr int ProductColumn = 3;

void setHeading(ui::FlexGrid &grid, int col, const QString &text, int width)
{
    grid.setTextMatrix(0, col, text);
    grid.setColWidth(col, width);
    // A shown column is at least as wide as its heading, whatever the screen's font.
    if (width > 1)
        grid.setColumnWidth(col, std::max(grid.columnWidth(col), grid.horizontalHeader()->sectionSizeHint(col)));
    const Qt::Alignment vertical = col == ProductColumn ? Qt::AlignBottom : Qt::AlignVCenter;
    grid.setHeadingAlignment(col, Qt::AlignLeft | vertical);
}

} // namespace

void OrderDetail::gridItem_Initialize()
{
    runOrderDetailStep("gridItem_Initialize", [this] {
        const OrderObject &order = gOrder();
        // A flag that reads neither "y" nor "n" gives its tax no column but keeps its place.
        m_grid->setCols(15 - int(readsNo(order.Tax1Enabled)) - int(readsNo(order.Tax2Enabled)));
        m_grid->setRows(1);
        m_grid->setRow(0);
        const bool french = isFrench();
        int col = 0;
        for (const Column &c : LeadingColumns) {
            const char *heading = french && c.french ? c.french : c.english;
            setHeading(*m_grid, col++, QString::fromUtf8(heading), c.width);
        }
        if (readsYes(order.Tax1Enabled))
            setHeading(*m_grid, col++, gPreference().Tax1_Name, TaxWidth);
        if (readsYes(order.Tax2Enabled))
            setHeading(*m_grid, col++, gPreference().Tax2_Name, TaxWidth);
        for (const Column &c : TrailingColumns)
            setHeading(*m_grid, col++, QString::fromUtf8(c.english), c.width);
        if (french)
            setWindowTitle(QStringLiteral("Information Sur la Commande"));
    });
}

void OrderDetail::gridItem_Populate()
{
    runOrderDetailStep("gridItem_Populate", [this] {
        const OrderItemList &lines = gOrderItems();
        const basic::Language language = workingLanguage();
        const bool french = isFrench();
        const bool tax1 = readsYes(gOrder().Tax1Enabled);
        const bool tax2 = readsYes(gOrder().Tax2Enabled);
        const auto amount = [language](const QString &text) { return basic::Format(text, u"#,##0.00", language); };
        m_grid->setUpdatesEnabled(false);  // one repaint per fill
        m_grid->setRows(int(lines.size()) + 1);
        const QColor priceColour(192, 192, 255);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const OrderItemRow &l = lines[i];
            QStringList cells{l.lineNumber, l.campaign, l.page, l.productNumber,
                              french ? l.descriptionFrench : l.description, l.quantity, l.price,
                              amount(l.grossAmount), amount(l.discountAmount), amount(l.netAmount)};
            if (tax1)
                cells << amount(l.tax1Amount);
            if (tax2)
                cells << amount(l.tax2Amount);
            cells << (french ? l.sizeFrench : l.size) << (french ? l.colourFrench : l.colour);
            const int row = int(i) + 1;
            for (int col = 0; col < cells.size(); ++col)
                m_grid->setTextMatrix(row, col, cells.at(col));
            m_grid->setTextMatrix(row, m_grid->cols() - 1, QString());
            for (int col : {TotalColumn, YourPriceColumn})
                m_grid->setCellBackground(row, col, priceColour);
        }
        for (int col = 0; col < m_grid->cols(); ++col) {
            const int width = m_grid->columnWidth(col);
            if (width == 0)
                continue;  // a hidden column stays hidden
            m_grid->resizeColumnToContents(col);  // a shown column fits its texts, never narrower than laid out
            m_grid->setColumnWidth(col, std::max(width, m_grid->columnWidth(col)));
        }
        m_grid->setRow(int(lines.size()));
        if (!lines.empty())
            m_grid->setCol(YourPriceColumn);
        m_grid->setUpdatesEnabled(true);
    });
    // The lines show at once; what the user types or clicks meanwhile waits for the command that
    // refreshed them to end.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void OrderDetail::GridToItem(int row)
{
    runOrderDetailStep("GridToItem", [this, row] {
        OrderItemObject &item = shell::gOrderItem();
        if (row > 0) {
            const auto g = [this, row](int col) { return m_grid->textMatrix(row, col); };
            const std::size_t index = std::size_t(std::max(basic::Val(g(0)), 1.0)) - 1;
            const OrderItemRow &line = gOrderItems().at(index);
            const bool french = isFrench();
            item.CampaignNumber = g(1);
            (french ? item.Page_F : item.Page) = g(2);
            item.Product_ID = g(3);
            (french ? item.Description_F : item.Description) = g(4);
            item.Price = g(6);
            item.Qty = StoredCell::quantity(line.quantity);  // what the line bills, however large
            // A line stored without a discount amount has none: it opens with 0, not an error box.
            // Otherwise the amount as loaded, every decimal of it: OK stores it again untouched.
            const QString discount = line.enteredDiscount.trimmed();
            item.Discount_Amt = discount.isEmpty() ? QStringLiteral("0") : discount;
            item.Discount_Type = line.discountType;
            item.Unit_Tax1 = readsYes(gOrder().Tax1Enabled) ? line.tax1Rate : QStringLiteral("0");
            item.Unit_Tax2 = readsYes(gOrder().Tax2Enabled) ? line.tax2Rate : QStringLiteral("0");
            item.Unit_Tax_compound = line.taxCompound;
            item.Product_Key = line.productKey;
            // A line moved to the next campaign keeps its mark through a change of the line.
            if (!line.inventoryFlag.trimmed().isEmpty())
                item.strInventory_flag = line.inventoryFlag.trimmed();
            if (french) {
                item.Size_F = line.sizeFrench;
                item.Colour_F = line.colourFrench;
            } else {
                item.Size = line.size;
                item.Colour = line.colour;
            }
            // The line's kind is what it is stored as, never the sign of the price shown: a price
            // that is no number shows none.
            if (InvoiceWorkTable::isCreditFlag(line.creditFlag))
                item.strCredit_flag = QStringLiteral("y");
        }
        item.GST = item.GST != 0 ? 1 : 0;
        item.PST = item.PST != 0 ? 1 : 0;
    });
}

QString OrderDetail::lineKeyAt(int row) const
{
    if (row <= 0 || row >= m_grid->rows())
        return {};
    const auto index = std::size_t(basic::Val(m_grid->textMatrix(row, 0)));
    const OrderItemList &lines = gOrderItems();
    return index >= 1 && index <= lines.size() ? lines[index - 1].productKey.trimmed() : QString();
}

void OrderDetail::showLineOf(const QString &key)
{
    if (key.isEmpty())
        return;
    for (int row = 1; row < m_grid->rows(); ++row) {
        if (lineKeyAt(row) == key) {
            m_grid->setRow(row);
            return;
        }
    }
}

} // namespace orders
