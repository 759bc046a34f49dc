#pragma once

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>

#include "app/products/AdminImportProductFileDetail.h"
#include "platform/ui/ScreenHost.h"
#include "tests/app/shell/AdminScreenTest.h"

/// The import screen, loaded over a fresh database whose current campaign is 2005-07, with a
/// scripted UI service.
class ImportScreenTest : public AdminScreenTest {
protected:
    void SetUp() override
    {
        AdminScreenTest::SetUp();
        OrderFixture::exec("UPDATE system_information SET campaign_id = '2005-07'");
        load();
    }

    /// Loads the screen after the settings changed (language, campaign).
    void load()
    {
        shell::GetSystemInfo(gPreference());
        screen = std::make_unique<products::AdminImportProductFileDetail>();
        host.attach(*screen, *screen, ui::ScreenHost::Ownership::Keep);
        host.load(*screen);
    }

    void click(const char *button) { child<QPushButton>(*screen, button).click(); }
    QComboBox &list(const char *name) const { return child<QComboBox>(*screen, name); }
    QString status() const { return child<QStatusBar>(*screen, "StatusBarImport").currentMessage(); }
    QString fileName() const { return child<QLabel>(*screen, "lblFilename").text(); }
    bool importEnabled() const { return child<QPushButton>(*screen, "cmdImport").isEnabled(); }

    /// Picks `path` with cdmFind.
    void chooseFile(const QString &path)
    {
        ui.queueFileChoice(path);
        click("cdmFind");
    }

    /// The questions asked so far, in order.
    QStringList questions() const { return screentest::callTexts(ui, basic::ScriptedUiService::Kind::Confirm); }

    static qint64 productsOf(const char *campaign)
    {
        return OrderFixture::number("SELECT count(*) AS n FROM product WHERE campaign_id = ?",
                                    {QString::fromLatin1(campaign)});
    }

    ui::ScreenHost host;
    std::unique_ptr<products::AdminImportProductFileDetail> screen;
};
