#pragma once

#include <QString>

#include <functional>

#include "app/services/ServiceFrame.h"

// What the order screens' operations share: the standard error box around each of them, and the
// tests of the order's "y"/"n" flags.
namespace orders {

/// Runs one operation of the order screen; a failure shows the error box under
/// "prjOrder.OrderDetail.<name>" (Retry runs it again, Cancel leaves it).
inline void runOrderDetailStep(const char *name, const std::function<void()> &body)
{
    runService(QStringLiteral("prjOrder.OrderDetail.") + QLatin1String(name), [&](ServiceFrame &) { body(); });
}

/// Runs one operation of the order item screen under "prjOrder.OrderItemDetail.<name>"; false
/// when the user cancelled its error box.
inline bool runOrderItemStep(const char *name, const std::function<void()> &body)
{
    return runService(QStringLiteral("prjOrder.OrderItemDetail.") + QLatin1String(name),
                      [&](ServiceFrame &) { body(); });
}

/// A flag that reads "y" in any case.
inline bool readsYes(const QString &flag)
{
    return flag.compare(u"y", Qt::CaseInsensitive) == 0;
}

/// A flag that reads "n" in any case.
inline bool readsNo(const QString &flag)
{
    return flag.compare(u"n", Qt::CaseInsensitive) == 0;
}

} // namespace orders
