/*
 * Parses campaign identifiers into a year and a number, checks them, and formats the standard or
 * the following campaign. Every public function goes through split, so they all accept and reject
 * the same texts.
 */
#include "app/data/CampaignId.h"

#include "platform/basic/RuntimeError.h"

namespace CampaignId {

namespace {

constexpr int InvalidArgument = 5;  // VB's "Invalid procedure call or argument"

struct Parts {
    int year = 0;
    int number = 0;
};

bool allDigits(QStringView text)
{
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return !text.isEmpty();
}

std::optional<Parts> split(QStringView campaign)
{
    const QStringView text = campaign.trimmed();
    // Six or seven characters: four year digits, the dash at index 4, then one or two number
    // digits; "2005-7" has 6, "2005-07" has 7.
    if (text.size() < 6 || text.size() > 7 || text.at(4) != u'-')
        return std::nullopt;
    const QStringView year = text.first(4);
    const QStringView number = text.sliced(5);
    if (!allDigits(year) || !allDigits(number))
        return std::nullopt;
    const Parts parts{year.toInt(), number.toInt()};
    // The digit checks alone let "2005-00" or "2005-19" through; this range test rejects them.
    if (parts.number < 1 || parts.number > CampaignsPerYear)
        return std::nullopt;
    return parts;
}

QString format(int year, int number)
{
    // Pads the number to two digits, so campaign 3 of 2005 prints as "2005-03".
    return QStringLiteral("%1-%2").arg(year, 4, 10, QLatin1Char('0')).arg(number, 2, 10, QLatin1Char('0'));
}

} // namespace

bool isValid(QStringView campaign)
{
    return split(campaign).has_value();
}

std::optional<QString> standardForm(QStringView campaign)
{
    const std::optional<Parts> parts = split(campaign);
    if (!parts)
        return std::nullopt;
    return format(parts->year, parts->number);
}

std::optional<QString> tryNext(QStringView campaign)
{
    const std::optional<Parts> parts = split(campaign);
    if (!parts)
        return std::nullopt;
    if (parts->number == CampaignsPerYear)
        return format(parts->year + 1, 1);
    return format(parts->year, parts->number + 1);
}

QString next(QStringView campaign)
{
    if (std::optional<QString> following = tryNext(campaign))
        return *following;
    // Throws instead of returning nothing, so a caller needs no check of its own; the message
    // quotes the text as it was given, blanks included.
    throw basic::RuntimeError(InvalidArgument,
                              QStringLiteral("\"%1\" is not a campaign: expected a year, a dash and a campaign "
                                             "number from 01 to %2, as in 2005-07.")
                                  .arg(campaign.toString())
                                  .arg(CampaignsPerYear));
}

} // namespace CampaignId

QString nextCampaign(QStringView campaign)
{
    return CampaignId::next(campaign);
}
