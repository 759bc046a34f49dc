#pragma once

#include <QString>

class AddressObject;
class CustomerObject;
class DataAccessLayer;
class OrderItemObject;
class OrderObject;
class PhoneObject;
class ProductObject;
class ReportObject;

// The program-wide objects through which the screens exchange their current records and reach
// the data layer. Each is made on first use in its initial state (every text empty; Create is
// not called) and lives until the program ends; a screen that wants a fresh one assigns an empty
// object (gCustomer() = CustomerObject()). gPreference() lives in app/data, gBusiness() in
// app/services and gConfirmAnswer() in platform/ui. User-interface thread only.
namespace shell {

/// The data access for the few places that call it directly: the dashboard figures, the
/// province list, the campaign objectives screen and the reports screen's preparation.
DataAccessLayer &gDataAccess();

/// The current product, customer (with the address and telephone the customer screen shows),
/// order and order line.
ProductObject &gProduct();
CustomerObject &gCustomer();
AddressObject &gAddress();
PhoneObject &gPhone();
OrderObject &gOrder();
OrderItemObject &gOrderItem();

/// The header of the delivery-tracking build, shared by the dashboard figures and the reports
/// screen; each renews it before use.
ReportObject &gTrackReportHeader();

/// The button state the customer and product entry procedures hand to their screens.
QString &gRecordStatus();

} // namespace shell
