#pragma once

#include "platform/basic/Variant.h"

#include <QString>

/// The data access of the program: every read and write of the database goes through a method
/// of this class. It has no state of its own (the shared state is in DatabaseFunctions.h), so
/// any number of instances behave alike; the service layer makes a fresh one per call.
///
/// Each method runs in the frame of runDataAccess (AccessFrame.h): gDatabase is held for the
/// method, its writes form one transaction, a failure shows the data-access error box, and the
/// method tells its caller through an AccessStatus (or a result that carries one) whether the
/// user cancelled. The methods are implemented by family in DataAccessLayer<Family>.cpp files;
/// README.md shows how to add one. Use on the user-interface thread only.
class DataAccessLayer {
public:
    // ---- Connection (DataAccessLayer.cpp) -------------------------------------------------

    /// Opens the database as OpenDatabaseConnection does and keeps it for a run of calls (the
    /// product import); no error box: a failure throws db::DbError to the caller.
    void OpenDB();
    /// Ends what OpenDB began.
    void CloseDB();

    /// Every "-" becomes "/".
    QString gRemoveDashes(const QString &InStrng) const;
    /// The suffix that marks a telephone kind in lists: " (H)", " (B)", ... by language and kind.
    QString gConvertPhoneCode(const basic::Variant &theLanguage, const basic::Variant &thePhoneCode) const;

    // ---- Customers (DataAccessLayerCustomers.cpp) -------------------------------------------
    // ---- Addresses and telephones (DataAccessLayerAddresses.cpp) ----------------------------
    // ---- Settings and campaign objectives (DataAccessLayerSettings.cpp) ---------------------
    // ---- Code tables and calendar (DataAccessLayerCodeTables.cpp) ---------------------------
    // ---- Orders and order lines (DataAccessLayerOrders.cpp, DataAccessLayerOrderItems.cpp) --
    // ---- Products (DataAccessLayerProducts.cpp, DataAccessLayerProductLists.cpp) ------------
    // ---- Reports (DataAccessLayerReports*.cpp) ----------------------------------------------
};
