#pragma once

#include <QString>

#include <functional>

// What the dashboard's links open. Each screen family registers the procedure that opens its
// screen under the link's name when the program starts (its entry procedure, which shows the
// screen modally or modelessly as that screen requires and sets the default pointer again). A
// link without a registered procedure is shown disabled. User-interface thread only.
namespace shell {

using ScreenOpener = std::function<void()>;

/// The links that open a screen, in menu order.
inline constexpr const char *ScreenLinks[] = {
    "linkCustomerNew", "linkCustomerChange",  "linkPrepareInvoice", "linkProductNew",
    "linkProductChange", "linkProductImport", "linkAddOrder",       "linkChangeOrder",
    "linkGenerateReport", "linkPreferences",  "linkBackup",         "linkCampaignManagement",
};

/// Registers (or with an empty function removes) what the link `linkName` opens.
void setScreenOpener(const QString &linkName, ScreenOpener opener);
/// The registered procedure, or an empty function.
ScreenOpener screenOpener(const QString &linkName);

} // namespace shell
