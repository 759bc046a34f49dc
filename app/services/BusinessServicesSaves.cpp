#include "app/services/BusinessServicesLayer.h"

#include "app/data/CustomerObject.h"
#include "app/data/DataAccessLayer.h"
#include "app/data/DatabaseFunctions.h"
#include "app/data/OrderItemObject.h"
#include "app/data/OrderObject.h"
#include "app/data/PreferenceObject.h"
#include "app/data/ProductObject.h"
#include "app/services/SavePreparation.h"
#include "app/services/ServiceFrame.h"
#include "platform/basic/Numbers.h"
#include "platform/basic/RuntimeError.h"

#include <cmath>

// Saves: the record is prepared in place (SavePreparation.h) and handed to one data-access save.
// Texts are stored as typed; values are bound, so no quote needs replacing.

namespace {

/// The working language as the data access last read it, after reading it afresh.
basic::Language workingLanguage(DataAccessLayer &dal)
{
    dal.refreshLanguage();
    return basic::languageFromText(gLanguage());
}

/// A stored key as a whole number (its leading number, rounded); RuntimeError 6 when it is
/// out of range.
qint64 wholeKey(const QString &key)
{
    const double value = std::nearbyint(basic::Val(key));
    if (!(std::fabs(value) < 9223372036854775808.0))
        throw basic::RuntimeError::overflow();
    return static_cast<qint64>(value);
}

} // namespace

AccessStatus BusinessServicesLayer::busCustomer_Save(CustomerObject &objCustomer)
{
    SavePreparation::prepareCustomer(objCustomer);
    const AccessStatus status = DataAccessLayer().dbSaveCustomer(objCustomer);
    gResult = statusValue(status);
    return status;
}

AccessStatus BusinessServicesLayer::busCustomer_SaveWithContact(CustomerObject &objCustomer, AddressObject &objAddress,
                                                                PhoneObject &objPhone)
{
    CustomerObject prepared = objCustomer;
    SavePreparation::prepareCustomer(prepared);
    const AccessStatus status = DataAccessLayer().dbSaveCustomerWithContact(prepared, objAddress, objPhone);
    gResult = statusValue(status);
    if (status == AccessStatus::Done)
        objCustomer = std::move(prepared);
    return status;
}

AccessStatus BusinessServicesLayer::busAddress_Save(const QString &strCustomerID, AddressObject &objAddress)
{
    const AccessStatus status = DataAccessLayer().dbSaveAddress(strCustomerID, objAddress);
    gResult = statusValue(status);
    return status;
}

AccessStatus BusinessServicesLayer::busTelephone_Save(const QString &strCustomerID, PhoneObject &objPhone)
{
    const AccessStatus status = DataAccessLayer().dbSaveTelephone(strCustomerID, objPhone);
    gResult = statusValue(status);
    return status;
}

qint64 BusinessServicesLayer::busProduct_Save(ProductObject &objProduct)
{
    SavePreparation::prepareProduct(objProduct);
    const AccessStatus status = DataAccessLayer().dbSaveProduct(objProduct);
    gResult = statusValue(status);
    if (status == AccessStatus::Cancelled)
        return 0;
    // The product screen writes this back into its record: a new product's key, or its own.
    qint64 key = 0;
    const bool read = runService(serviceLocation(u"busProduct_Save"), [&](ServiceFrame &frame) {
        key = frame.step([&] { return wholeKey(objProduct.Key); });
    });
    return read ? key : 0;
}

AccessStatus BusinessServicesLayer::busOrder_Save(OrderObject &objOrder)
{
    DataAccessLayer dal;
    const basic::Language language = workingLanguage(dal);
    const bool prepared = runService(serviceLocation(u"busOrder_Save"), [&](ServiceFrame &frame) {
        frame.step([&] { SavePreparation::prepareOrder(objOrder, language); });
    });
    if (!prepared)
        return AccessStatus::Cancelled;
    return dal.dbSaveOrder(objOrder);
}

OrderLineWrite BusinessServicesLayer::busAddOrderItem(OrderItemObject &aItem)
{
    DataAccessLayer dal;
    const basic::Language language = workingLanguage(dal);
    const bool prepared = runService(serviceLocation(u"busAddOrderItem"), [&](ServiceFrame &frame) {
        frame.step([&] { SavePreparation::prepareOrderLinePrice(aItem, language); });
    });
    if (!prepared)
        return OrderLineWrite::Cancelled;
    aItem.Language = QStringLiteral("1");
    return dal.dbAddOrderItems(aItem);
}

AccessStatus BusinessServicesLayer::busEditOrderItem(OrderItemObject &aItem)
{
    DataAccessLayer dal;
    const basic::Language language = workingLanguage(dal);
    const bool prepared = runService(serviceLocation(u"busEditOrderItem"), [&](ServiceFrame &frame) {
        frame.step([&] { SavePreparation::prepareOrderLinePrice(aItem, language); });
    });
    if (!prepared)
        return AccessStatus::Cancelled;
    return dal.dbEditOrderItems(aItem);
}

AccessStatus BusinessServicesLayer::busSystem_Save(PreferenceObject &objSystem)
{
    DataAccessLayer dal;
    const basic::Language language = workingLanguage(dal);
    // A flag that is no number ("Y" already, or empty) cannot be saved: the box says so, and
    // Cancel leaves the settings unsaved.
    const bool prepared = runService(serviceLocation(u"busSystem_save"), [&](ServiceFrame &frame) {
        frame.step([&] { SavePreparation::preparePreferences(objSystem, language); });
    });
    if (!prepared)
        return AccessStatus::Cancelled;
    return dal.dbSaveSystemInfo(objSystem);
}
