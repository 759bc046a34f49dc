#include "app/data/StoredAmount.h"

#include "app/data/DatabaseFunctions.h"
#include "platform/basic/Money.h"
#include "platform/basic/Numbers.h"
#include "platform/basic/Rate.h"
#include "platform/basic/RuntimeError.h"

#include <optional>

namespace {

basic::Language otherLanguage(basic::Language language)
{
    return language == basic::Language::English ? basic::Language::French : basic::Language::English;
}

/// The number read by `read` in `shownIn`, else in the other language, as canonical text.
/// Reading in the language shown first matters: "1,234" is 1234 in English, 1.234 in French.
template <class Value, class Reader>
QString canonical(const QString &text, basic::Language shownIn, Reader read)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QString();
    for (const basic::Language language : {shownIn, otherLanguage(shownIn)}) {
        if (!basic::IsNumeric(trimmed, language))
            continue;
        const std::optional<Value> value = read(trimmed, language);
        if (!value)
            throw basic::RuntimeError::overflow();
        return value->toString();
    }
    throw basic::RuntimeError::typeMismatch();
}

basic::Language workingLanguage()
{
    return basic::languageFromText(gLanguage());
}

} // namespace

QString storedAmount(const QString &text, basic::Language shownIn)
{
    return canonical<basic::Money>(text, shownIn, basic::tryCCur);
}

QString storedAmount(const QString &text)
{
    return storedAmount(text, workingLanguage());
}

QString storedPrice(const QString &text, basic::Language shownIn)
{
    return canonical<basic::Rate>(text, shownIn, [](QStringView number, basic::Language language) {
        // Every decimal, within what money holds.
        return basic::tryCCur(number, language) ? basic::Rate::tryRead(number, language) : std::nullopt;
    });
}

QString storedPrice(const QString &text)
{
    return storedPrice(text, workingLanguage());
}

QString storedRate(const QString &text, basic::Language shownIn)
{
    // No tax rate reaches 1,000 %: a comma without a point is the French decimal comma, also
    // when the language has changed since the rate was shown ("9,975" is never 9975).
    const bool decimalComma = text.contains(u',') && !text.contains(u'.');
    return canonical<basic::Rate>(text, decimalComma ? basic::Language::French : shownIn, basic::Rate::tryRead);
}

QString storedRate(const QString &text)
{
    return storedRate(text, workingLanguage());
}
