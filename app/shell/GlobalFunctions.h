#pragma once

#include <QString>
#include <QtGlobal>

class PreferenceObject;
class QComboBox;
class QListWidget;

// The services every screen shares: the settings refresh, the filling of the customer, campaign
// and province choices, the date and number checks of fields that lose focus, small text
// conversions and the lookup of a campaign in a list. Failures of the first four are reported in
// the standard error box under "CLVMenu.modCLVGlobal.<name>" (Retry runs the step again, Cancel
// leaves what was filled so far). User-interface thread only.
namespace shell {

/// Fills `preference` from the settings row through the service layer.
void GetSystemInfo(PreferenceObject &preference);

/// Appends every customer that may be chosen (all but customer 1 and blank filed-as names, in
/// filed-as order) to both lists: the filed-as name (empty for Null) to `customerIds`, whose
/// entry carries the customer number as item data (Qt::UserRole, an int), and to `customerNames`.
/// Neither list is emptied first; `customerIds` keeps its items in the order added (no sorting).
void LoadCustomerList(QListWidget &customerIds, QComboBox &customerNames);
/// Appends every campaign identifier, ascending.
void LoadCampaignList(QComboBox &campaigns);
/// Appends the English province and state names, in province-number order, so an entry's index
/// is its code.
void LoadProvStateList(QComboBox &provinces);

/// True when the text may be stored as a date: blank, the empty date mask ("  /  /    " or
/// "//"), or a real dd/mm/yyyy date from the year 1800 on.
bool isvaliddate(const QString &text);
/// True when the text is blank or a number in the working language's conventions ("1,234.50"
/// in English, "7,5" or "1 234,5" in French).
bool gValidateNumber(const QString &text);

/// With `separator` "," (blanks around it ignored) every "." becomes ","; with "." every ","
/// becomes "."; any other separator leaves the text as it is.
QString gConvertDecimalSeparator(const QString &text, const QString &separator);
/// The text before the first "_" (the whole text when it has none).
QString gStripAfterUnderscore(const QString &text);

/// The index of the last entry of `campaigns` equal to `campaign` (blanks at both ends ignored),
/// or -1. An empty `campaign` is first replaced by the current campaign of gPreference(), and
/// the caller's variable receives it.
qint16 gFindCampaignIndex(const QComboBox &campaigns, QString &campaign);

} // namespace shell
