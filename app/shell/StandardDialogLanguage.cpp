/*
 * Keeps at most one Qt translator installed, owned by a function-local static. Whether that owner
 * is set is the whole state, used both for switching and for standardDialogsInFrench().
 */
#include "app/shell/StandardDialogLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QTranslator>

#include <memory>
#include "platform/basic/Language.h"

namespace shell {

namespace {

Q_LOGGING_CATEGORY(lcDialogLanguage, "dorvanta.shell.language")

std::unique_ptr<QTranslator> &installed()
{
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

} // namespace

void useStandardDialogLanguage(const QString &language)
{
    const bool french = basic::languageFromText(language) == basic::Language::French;
    std::unique_ptr<QTranslator> &current = installed();
    if (french == static_cast<bool>(current))
        return;
    if (!french) {
        // Removed from the application before it is destroyed, so Qt holds no pointer to a deleted
        // translator.
        QCoreApplication::removeTranslator(current.get());
        current.reset();
        return;
    }
    auto translator = std::make_unique<QTranslator>();
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(QLocale(QLocale::French, QLocale::Canada), QStringLiteral("qtbase"), QStringLiteral("_"),
                          folder)) {
        qCWarning(lcDialogLanguage).noquote() << "Qt's French translations were not found in" << folder;
        // Nothing is kept on failure, so the state stays English and a later call tries the load
        // again.
        return;
    }
    // The static owner then keeps it alive for as long as it is installed.
    QCoreApplication::installTranslator(translator.get());
    current = std::move(translator);
}

bool standardDialogsInFrench()
{
    return static_cast<bool>(installed());
}

} // namespace shell
