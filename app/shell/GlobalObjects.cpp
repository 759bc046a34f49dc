/*
 * Backs each shared object of GlobalObjects.h with one function-local static through global<T>(),
 * so each is built on its first call and every later call returns that same instance. Each type
 * may back only one accessor: a second accessor of the same T, such as another QString, would hand
 * out the very same object.
 */
#include "app/shell/GlobalObjects.h"

#include "app/data/AddressObject.h"
#include "app/data/CustomerObject.h"
#include "app/data/DataAccessLayer.h"
#include "app/data/OrderItemObject.h"
#include "app/data/OrderObject.h"
#include "app/data/PhoneObject.h"
#include "app/data/ProductObject.h"
#include "app/data/ReportObject.h"

namespace shell {

namespace {

template <class T>
T &global()
{
    // Built in its default state on the first call, with thread-safe initialisation by the
    // language rule for local statics, and destroyed when the program ends.
    static T instance;
    return instance;
}

} // namespace

DataAccessLayer &gDataAccess() { return global<DataAccessLayer>(); }
ProductObject &gProduct() { return global<ProductObject>(); }
CustomerObject &gCustomer() { return global<CustomerObject>(); }
AddressObject &gAddress() { return global<AddressObject>(); }
PhoneObject &gPhone() { return global<PhoneObject>(); }
OrderObject &gOrder() { return global<OrderObject>(); }
OrderItemObject &gOrderItem() { return global<OrderItemObject>(); }
ReportObject &gTrackReportHeader() { return global<ReportObject>(); }
QString &gRecordStatus() { return global<QString>(); }

} // namespace shell
