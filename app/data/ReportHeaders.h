#pragma once

#include <QString>
#include <QVariant>

class AccessFrame;
class ReportObject;

/// The header reads that several report builders share. Each runs its query as a step of the
/// builder's frame; a query whose row must exist shows "No current record." and cancels the
/// builder when there is none, before the work table is touched.
namespace ReportHeaders {

/// The representative's name, address and telephone (province name in English), and the
/// working language, trimmed, into `Customer_Language`. Null columns leave their fields.
void readRepresentative(AccessFrame &f, ReportObject &header);

/// The customer's mailing address: street, city and postal code (not Null), province and
/// country names in English when `header.Customer_Language` trimmed is "0", else in French.
/// Without such an address (or with no province or country row for it) the fields stay.
void readMailingAddress(AccessFrame &f, qint64 customerId, ReportObject &header);

/// "(area) number extension" of the customer's first telephone (by kind), each part trimmed;
/// `whenNone` when the customer has no telephone.
QString firstPhone(AccessFrame &f, qint64 customerId, const QString &whenNone);

/// Shows "No current record." in the builder's error box and cancels the builder.
[[noreturn]] void noCurrentRecord(const AccessFrame &f);

/// The value as number text: a blank before a number that is not negative (" 5", "-3",
/// " 2.5"); Null and blank text give the empty text. Other text throws error 13.
QString numberText(const QVariant &value);

/// Copies the column's text into `field` unless it is Null.
void readIfSet(const QVariant &value, QString &field);

} // namespace ReportHeaders
