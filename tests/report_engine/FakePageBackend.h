#pragma once

#include "report_engine/PageCanvas.h"
#include "report_engine/Report.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// A page backend that records what is drawn as lines of text in a shared log ("text 3 Hello
// @360,1500"), next to the report's events, and measures every font as 100 twips a character:
// a field 1000 twips wide holds 10 characters. Page files get the log lines of their page, so
// the page store has real bytes to keep.
struct DrawLog {
    QStringList lines;
    int pages = 0;
};

class FakeCanvas final : public pelrep::PageCanvas {
public:
    explicit FakeCanvas(DrawLog &log) : m_log(log) {}
    void rectangle(const pelrep::PenSpec &, std::optional<std::int32_t>, const QRect &box) override
    {
        add(QStringLiteral("rect @%1,%2").arg(box.x()).arg(box.y()));
    }
    void fillRect(const QRect &box, std::int32_t) override { add(QStringLiteral("fill @%1,%2").arg(box.x()).arg(box.y())); }
    void line(const pelrep::PenSpec &, QPoint from, QPoint) override
    {
        add(QStringLiteral("line @%1,%2").arg(from.x()).arg(from.y()));
    }
    void text(const pelrep::FontSpec &, QPoint at, pelrep::TextAlign, const QString &text, std::int32_t) override
    {
        add(QStringLiteral("text %1 @%2,%3").arg(text).arg(at.x()).arg(at.y()));
    }
    void image(const QImage &, const QRect &target) override
    {
        add(QStringLiteral("image %1x%2 @%3,%4").arg(target.width()).arg(target.height()).arg(target.x()).arg(target.y()));
    }
    std::intptr_t handle() const override { return 0x1000 + m_log.pages; }
    QByteArray bytes;

private:
    void add(const QString &line)
    {
        m_log.lines << line;
        bytes += line.toUtf8() + '\n';
    }
    DrawLog &m_log;
};

class FakePageBackend final : public pelrep::PageBackend {
public:
    explicit FakePageBackend(std::shared_ptr<DrawLog> log, std::int32_t pageHeight = 10000)
        : m_log(std::move(log)), m_pageHeight(pageHeight)
    {
    }
    pelrep::FontMeasures measure(const pelrep::FontSpec &) override { return {100, 200}; }
    pelrep::DeviceGeometry referenceDevice(std::int32_t) override
    {
        pelrep::DeviceGeometry device;
        device.printableHeight = m_pageHeight;
        return device;
    }
    pelrep::PageCanvas &beginPage(const QString &, const pelrep::DeviceGeometry &) override
    {
        ++m_log->pages;
        m_log->lines << QStringLiteral("BeginPage %1").arg(m_log->pages);
        m_canvas = std::make_unique<FakeCanvas>(*m_log);
        return *m_canvas;
    }
    QByteArray endPage() override
    {
        const QByteArray bytes = m_canvas->bytes;
        m_canvas.reset();
        return bytes;
    }

private:
    std::shared_ptr<DrawLog> m_log;
    std::int32_t m_pageHeight;
    std::unique_ptr<FakeCanvas> m_canvas;
};

// A report over a fake backend whose drawing nobody looks at.
inline std::unique_ptr<pelrep::Report> newReport()
{
    return std::make_unique<pelrep::Report>(std::make_unique<FakePageBackend>(std::make_shared<DrawLog>()));
}

// A host that logs the two events and answers them like the report screens: the page header
// from NewPage, the numbered page footer from PrintFooter.
class RecordingHost : public pelrep::ReportListener {
public:
    explicit RecordingHost(std::shared_ptr<DrawLog> log) : m_log(std::move(log)) {}
    void NewPage(pelrep::Report &report) override
    {
        m_log->lines << QStringLiteral("NewPage");
        if (report.Section(QStringLiteral("PageHeader")))
            report.PrintSection(QStringLiteral("PageHeader"));
    }
    void PrintFooter(pelrep::Report &report) override
    {
        m_log->lines << QStringLiteral("PrintFooter");
        const auto footer = report.Section(QStringLiteral("PageFooter"));
        if (!footer)
            return;
        const auto number = footer->Field(QStringLiteral("PageNumber"));
        if (number)
            number->setValue(number->Value().toInt() + 1);
        report.PrintSection(QStringLiteral("PageFooter"));
    }

private:
    std::shared_ptr<DrawLog> m_log;
};
