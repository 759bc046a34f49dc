#pragma once

#include "platform/basic/Language.h"

#include <QString>

class CustomerObject;
class OrderItemObject;
class OrderObject;
class PreferenceObject;
class ProductObject;

/// What the service layer changes in a record before the data access stores it. Texts are left
/// as typed: every value is bound as a parameter, so apostrophes and quotes need no replacement
/// and names such as "L'Heureux" are stored as they are. Each function changes only the fields
/// its comment names. `language` is the working language (regional conventions of amounts).
namespace SavePreparation {

/// The date written for a customer without a date of birth; the load shows it empty again.
inline constexpr char16_t NoDateOfBirth[] = u"01/01/1900";

/// `DoB` empty or blank becomes "01/01/1900".
void prepareCustomer(CustomerObject &customer);

/// `Language` becomes "1"; an empty or blank product number `Id` becomes "0".
void prepareProduct(ProductObject &product);

/// `ProcessingCharge`: a number (a "$" allowed) becomes the amount with exactly two decimals
/// and no grouping in the decimal symbol of `language` ("1234.50", "$5" gives "5.00"); grouped
/// thousands would not read back everywhere the charge is read. Any other text, the empty text
/// included, only loses its "$" and surrounding blanks.
void prepareOrder(OrderObject &order, basic::Language language);

/// A credit line (`strCredit_flag` "y", any case) is marked by its flag and stored with a positive
/// price: its negative `Price` becomes its negation as Str$ writes it, with every decimal it has
/// (" 12.5", " 1.00004"); a price of 0 or more, or one that is no number, stays exactly as typed.
/// A sale's price stays as it is, whatever its sign: a sale stored with a negative price bills
/// negative, and storing it again must bill the same. The flag itself is not touched.
void prepareOrderLinePrice(OrderItemObject &item, basic::Language language);

/// `Tax2_Compound`, `Tax1Enabled`, `Tax2Enabled` (the check boxes' states "0", "1", "2") become
/// "Y" for 1 and "N" otherwise. When one of them is no number, basic::RuntimeError 13 is thrown
/// and none of the three is changed.
void preparePreferences(PreferenceObject &preferences, basic::Language language);

} // namespace SavePreparation
