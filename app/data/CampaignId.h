#pragma once

#include <QString>
#include <QStringView>

#include <optional>

/// Campaign identifiers: the year, a dash and the campaign's number, "2005-07", eighteen
/// campaigns a year. Used by the short-product run and by order entry.
namespace CampaignId {

inline constexpr int CampaignsPerYear = 18;

/// True for a campaign identifier: blanks around it allowed, four digits of a year, "-", and a
/// number from 1 to 18 written with one or two digits ("2005-3" is campaign 03).
bool isValid(QStringView campaign);

/// `campaign` as campaigns are stored: without blanks around it, the number with two digits
/// (" 2005-7 " gives "2005-07"). Nothing for text that is not a campaign identifier.
std::optional<QString> standardForm(QStringView campaign);

/// The campaign after `campaign`: "2005-07" gives "2005-08", "2005-18" gives "2006-01", the
/// number always written with two digits. Nothing for text that is not a campaign identifier.
std::optional<QString> tryNext(QStringView campaign);

/// As tryNext; throws basic::RuntimeError 5 with a message that quotes the text and says what a
/// campaign looks like, so an error box tells the user what is wrong.
QString next(QStringView campaign);

} // namespace CampaignId

/// The campaign that follows `campaign` (CampaignId::next): throws basic::RuntimeError 5 for text
/// that is not a campaign identifier.
QString nextCampaign(QStringView campaign);
