#include "platform/ui/AdminStandardConfirmDialog.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/basic/UiService.h"
#include "platform/ui/ConfirmAnswer.h"

using ui::AdminStandardConfirmDialog;

namespace {

QPushButton *button(AdminStandardConfirmDialog &dialog, const char *name)
{
    return dialog.findChild<QPushButton *>(QLatin1String(name));
}

} // namespace

TEST(AdminStandardConfirmDialog, showsTheCallersTextsInAFixedBox)
{
    AdminStandardConfirmDialog dialog;
    EXPECT_EQ(button(dialog, "cmdYes")->text(), QStringLiteral("Yes")); // design captions
    EXPECT_EQ(button(dialog, "cmdNo")->text(), QStringLiteral("No"));

    basic::ConfirmRequest request;
    request.title = QStringLiteral("Dorvanta");
    request.question = QStringLiteral("Voulez-vous effacer ce client?");
    request.yesCaption = QStringLiteral("&Oui");
    request.noCaption = QStringLiteral("&Non");
    dialog.setRequest(request);

    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Dorvanta"));
    EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("lblMessage"))->text(), request.question);
    EXPECT_EQ(button(dialog, "cmdYes")->text(), QStringLiteral("&Oui"));
    EXPECT_EQ(button(dialog, "cmdNo")->text(), QStringLiteral("&Non"));
    // 5565 x 1785 twips at 15 twips a pixel, and the user cannot resize it.
    EXPECT_EQ(dialog.size(), QSize(371, 119));
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_TRUE(dialog.answer().isEmpty());
}

TEST(AdminStandardConfirmDialog, answersYesOnlyFromItsYesButton)
{
    struct Case {
        const char *name;
        std::function<void(AdminStandardConfirmDialog &)> end;
        const char *answer;
    };
    const Case cases[] = {
        {"Yes button", [](AdminStandardConfirmDialog &d) { QTest::mouseClick(button(d, "cmdYes"), Qt::LeftButton); }, "yes"},
        {"No button", [](AdminStandardConfirmDialog &d) { QTest::mouseClick(button(d, "cmdNo"), Qt::LeftButton); }, "no"},
        {"Esc key", [](AdminStandardConfirmDialog &d) { QTest::keyClick(&d, Qt::Key_Escape); }, "no"},
        {"window closed", [](AdminStandardConfirmDialog &d) { d.close(); }, "no"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier question answered yes must not confirm this one, nor an earlier no refuse it.
        ui::setConfirmAnswer(QLatin1String(c.answer) == QLatin1String("yes") ? QStringLiteral("no") : QStringLiteral("yes"));
        AdminStandardConfirmDialog dialog;
        dialog.show();
        c.end(dialog);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.answer(), QLatin1String(c.answer));
        EXPECT_EQ(ui::gConfirmAnswer(), QLatin1String(c.answer));
    }
}
