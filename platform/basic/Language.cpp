/*
 * Maps the stored language text to the Language enum and back, and gives each language's symbols:
 * the single one written on output and the wider set accepted on input.
 */
#include "platform/basic/Language.h"

namespace basic {

Language languageFromText(QStringView stored)
{
    return stored.trimmed().compare(u"french", Qt::CaseInsensitive) == 0 ? Language::French
                                                                          : Language::English;
}

QString languageText(Language language)
{
    return language == Language::French ? QStringLiteral("french") : QStringLiteral("english");
}

QChar decimalSeparator(Language language)
{
    return language == Language::French ? QChar(u',') : QChar(u'.');
}

QChar groupSeparator(Language language)
{
    return language == Language::French ? QChar(u' ') : QChar(u',');
}

bool isGroupSeparator(QChar c, Language language)
{
    if (language == Language::French)
        return c == u' ' || c == QChar(0x00A0) || c == QChar(0x202F);
    return c == u',';
}

bool isDecimalSeparator(QChar c, Language language)
{
    // Checks "." first, so English reduces to that one test while French accepts either "." or
    // ",".
    return c == u'.' || c == decimalSeparator(language);
}

} // namespace basic
