/*
 * Switches the language Qt uses for its own standard buttons and reads back a fresh button box
 * after each switch, so the French flag and the shown texts are checked together.
 */
#include "app/shell/StandardDialogLanguage.h"

#include <QDialogButtonBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Builds a new button box on each call, so its labels come from the translation installed at that
// moment, joined as "Cancel|Open".
QString cancelText()
{
    QDialogButtonBox buttons(QDialogButtonBox::Cancel | QDialogButtonBox::Open);
    return buttons.button(QDialogButtonBox::Cancel)->text() + QLatin1Char('|')
        + buttons.button(QDialogButtonBox::Open)->text();
}

} // namespace

TEST(StandardDialogLanguage, qtOwnTextsFollowTheWorkingLanguage)
{
    shell::useStandardDialogLanguage(QStringLiteral("english"));
    EXPECT_FALSE(shell::standardDialogsInFrench());
    EXPECT_EQ(cancelText(), QStringLiteral("Cancel|Open"));

    // A capitalised name switches as well, and asking for French again keeps the same texts.
    shell::useStandardDialogLanguage(QStringLiteral("French"));
    EXPECT_TRUE(shell::standardDialogsInFrench());
    EXPECT_EQ(cancelText(), QStringLiteral("Annuler|Ouvrir"));
    shell::useStandardDialogLanguage(QStringLiteral("french"));  // once only
    EXPECT_EQ(cancelText(), QStringLiteral("Annuler|Ouvrir"));

    shell::useStandardDialogLanguage(QStringLiteral("english"));
    EXPECT_FALSE(shell::standardDialogsInFrench());
    EXPECT_EQ(cancelText(), QStringLiteral("Cancel|Open"));
}
