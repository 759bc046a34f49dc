#include "app/services/BusinessServicesLayer.h"

#include "app/common/TextFunctions.h"
#include "app/data/CustomerObject.h"
#include "app/data/DataAccessLayer.h"
#include "app/data/ProductObject.h"
#include "app/services/SavePreparation.h"
#include "app/services/ServiceFrame.h"
#include "platform/basic/Dates.h"
#include "platform/basic/Numbers.h"

// Navigation: the screens put a command into the record's key field and the instance keeps the
// list, the row shown last (the pointer) and the count. Where the row a command asks for does
// not exist (an empty list, a list never read, a letter that finds nothing while no row is
// shown), nothing is loaded and the key field says "EOF": the customer screens show "no
// customer" on it, and no key that cannot exist reaches the data access.

namespace {

constexpr QStringView DefaultRecord = u"DEFAULT_RECORD";
constexpr QStringView FirstRecord = u"FIRST_RECORD";
constexpr QStringView NextRecord = u"NEXT_RECORD";
constexpr QStringView PrevRecord = u"PREV_RECORD";
constexpr QStringView LastRecord = u"LAST_RECORD";
constexpr QStringView EndOfList = u"EOF";

/// One capital letter "A" to "Z": a jump to the first name starting with it.
bool isLetterCommand(const QString &command)
{
    return command.size() == 1 && command.at(0) >= u'A' && command.at(0) <= u'Z';
}

/// The pointer after one of the four stepping commands; `pointer` for any other text.
int steppedPointer(QStringView command, int pointer, int total)
{
    if (command == NextRecord)
        return pointer + 1 < total ? pointer + 1 : pointer;
    if (command == PrevRecord)
        return pointer > 0 ? pointer - 1 : pointer;
    if (command == LastRecord)
        return total > 0 ? total - 1 : 0;
    if (command == FirstRecord)
        return 0;
    return pointer;
}

bool isStepCommand(QStringView command)
{
    return command == NextRecord || command == PrevRecord || command == LastRecord || command == FirstRecord;
}

/// The date of birth as the customer screen shows it: dd/mm/yyyy with slashes, the stored
/// placeholder of "no date" as empty, text that is no date kept (dashes made slashes).
QString shownDateOfBirth(const QString &stored)
{
    const std::optional<QDate> date = basic::parseDate(stored);
    const QString shown = date ? basic::dateText(*date) : gDashesToSlashes(stored);
    return shown == QStringView(SavePreparation::NoDateOfBirth) ? QString() : shown;
}

QString taxFlagShown(const QString &stored)
{
    return stored == u"Y" ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

// ---- Customers ----------------------------------------------------------------------------

void BusinessServicesLayer::reloadCustomerList()
{
    gCustomerList = DataAccessLayer().dbLoadCustomerID().value;
    gCustomerTotal = static_cast<int>(gCustomerList.size());
}

bool BusinessServicesLayer::showCustomerAtPointer(CustomerObject &objCustomer)
{
    if (gCustomerPointer < 0 || gCustomerPointer >= static_cast<int>(gCustomerList.size())) {
        objCustomer.Id = EndOfList.toString();
        return false;
    }
    objCustomer.Id = gCustomerList[static_cast<std::size_t>(gCustomerPointer)].customerId.toText().trimmed();
    busGetCustomer(objCustomer, QStringLiteral("ID"));
    return true;
}

void BusinessServicesLayer::busCustomer_Load(CustomerObject &objCustomer, const QString &strPriorCustomerID)
{
    Q_UNUSED(strPriorCustomerID);
    runService(serviceLocation(u"busCustomer_Load"), [&](ServiceFrame &frame) {
        frame.step([&] { runCustomerCommand(objCustomer); });
    });
}

void BusinessServicesLayer::runCustomerCommand(CustomerObject &objCustomer)
{
    const QString command = objCustomer.Id;
    if (command == DefaultRecord) {
        reloadCustomerList();
        // Only an empty list has nothing to show. A pointer left after the last row (the last
        // customer was deleted) must not hide the customers that remain.
        if (gCustomerList.empty()) {
            objCustomer.Id = EndOfList.toString();
            return;
        }
        gCustomerPointer = 0;
        showCustomerAtPointer(objCustomer);
    } else if (isStepCommand(command)) {
        gCustomerPointer = steppedPointer(command, gCustomerPointer, gCustomerTotal);
        showCustomerAtPointer(objCustomer);
    } else if (isLetterCommand(command)) {
        objCustomer.Id = DataAccessLayer().dbFindCustomerFileBy(command).value;
        busFindCustomer(objCustomer);
    } else {
        busFindCustomer(objCustomer);
    }
    objCustomer.Total = gCustomerTotal;
}

void BusinessServicesLayer::busFindCustomer(CustomerObject &objCustomer)
{
    if (objCustomer.Id == u"NA") {  // the letter found nobody: show the customer shown last
        showCustomerAtPointer(objCustomer);
        return;
    }
    // A key that is no number within range ("1e999") shows the service box and loads nothing.
    double wanted = 0;
    if (!runService(serviceLocation(u"busFindCustomer"),
                    [&](ServiceFrame &frame) { wanted = frame.step([&] { return basic::Val(objCustomer.Id); }); }))
        return;
    gCustomerPointer = 0;
    reloadCustomerList();
    while (gCustomerPointer < gCustomerTotal) {
        const auto &row = gCustomerList[static_cast<std::size_t>(gCustomerPointer)];
        if (row.customerId.toNumber() == wanted)
            break;
        ++gCustomerPointer;
    }
    if (gCustomerPointer == gCustomerTotal)
        return;  // not in the list: nothing loaded, the pointer on the end row
    showCustomerAtPointer(objCustomer);
}

AccessStatus BusinessServicesLayer::busGetCustomer(CustomerObject &objCustomer, const QString &TypeSearch)
{
    AccessStatus status = AccessStatus::Done;
    if (TypeSearch.toUpper() == u"ID")
        status = DataAccessLayer().dbLoadCustomer(objCustomer);
    objCustomer.DoB = shownDateOfBirth(objCustomer.DoB);
    return status;
}

// ---- Products -----------------------------------------------------------------------------

bool BusinessServicesLayer::showProductAtPointer(ProductObject &objProduct)
{
    if (gProductPointer < 0 || gProductPointer >= static_cast<int>(gProductList.size())) {
        objProduct.Clear();
        objProduct.Language = QStringLiteral("1");
        objProduct.Key = EndOfList.toString();
        return false;
    }
    objProduct.Key = gProductList[static_cast<std::size_t>(gProductPointer)].key.toText().trimmed();
    busGetProduct(objProduct, QStringLiteral("ID"));
    return true;
}

void BusinessServicesLayer::busProduct_Load(ProductObject &objProduct)
{
    objProduct.Language = QStringLiteral("1");
    const QString command = objProduct.Key;
    if (command == DefaultRecord) {
        gProductList = DataAccessLayer().dbLoadProductID().value;
        gProductPointer = 0;
        gProductTotal = static_cast<int>(gProductList.size());
        showProductAtPointer(objProduct);
    } else if (isStepCommand(command)) {
        gProductPointer = steppedPointer(command, gProductPointer, gProductTotal);
        showProductAtPointer(objProduct);
    } else if (isLetterCommand(command)) {
        DataAccessLayer().dbFindProductDescription(objProduct);
        // No description starts with the letter: show the product shown last again, as the
        // customer screen does, instead of loading the key "NA".
        if (objProduct.Key.compare(u"NA", Qt::CaseInsensitive) == 0)
            showProductAtPointer(objProduct);
        else
            busFindProduct(objProduct);
    } else {
        busFindProduct(objProduct);
    }
}

AccessStatus BusinessServicesLayer::busFindProduct(ProductObject &objProduct)
{
    return busGetProduct(objProduct, QStringLiteral("ID"));
}

AccessStatus BusinessServicesLayer::loadProduct(ProductObject &objProduct, const QString &TypeSearch, bool byNumber)
{
    AccessStatus status = AccessStatus::Done;
    if (TypeSearch.toUpper() == u"ID") {
        DataAccessLayer dal;
        status = byNumber ? dal.dbLoadProductItem(objProduct) : dal.dbLoadProduct(objProduct);
    }
    objProduct.GST = taxFlagShown(objProduct.GST);
    objProduct.PST = taxFlagShown(objProduct.PST);
    return status;
}

AccessStatus BusinessServicesLayer::busGetProduct(ProductObject &objProduct, const QString &TypeSearch)
{
    return loadProduct(objProduct, TypeSearch, false);
}

AccessStatus BusinessServicesLayer::busGetItem(ProductObject &objProduct, const QString &TypeSearch)
{
    return loadProduct(objProduct, TypeSearch, true);
}
