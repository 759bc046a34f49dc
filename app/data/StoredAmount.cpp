#include "app/data/StoredAmount.h"

#include "app/data/DatabaseFunctions.h"
#include "platform/basic/Language.h"
#include "platform/basic/Numbers.h"
#include "platform/basic/RuntimeError.h"

QString storedAmount(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QString();
    const basic::Language working = basic::languageFromText(gLanguage());
    const basic::Language other =
        working == basic::Language::English ? basic::Language::French : basic::Language::English;
    // Reading in the working language first matters: "1,234" is 1234 in English, 1.234 in French.
    std::optional<basic::Money> amount = basic::tryCCur(trimmed, working);
    if (!amount)
        amount = basic::tryCCur(trimmed, other);
    if (!amount)
        throw basic::RuntimeError::typeMismatch();
    return amount->toString();
}
