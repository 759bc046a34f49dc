#pragma once

#include "report_engine/PageCanvas.h"

#include <memory>

namespace pelrep {

class EmfCanvas;

/// Records every page as an EMF in memory through the GDI stand-in and measures text with its font
/// metrics. The reference device is the stand-in's virtual Letter printer (portrait or turned for
/// landscape): its printable area gives the page size and its resolution the twips mapping, so
/// layout, preview and PDF agree on every machine. Each page metafile is made with the frame of
/// the printable area in 0.01 mm and the description "Pelagrid MetaFile" / "File Name:<path>".
/// GDI failures throw ReportError. One page is open at a time.
class EmfPageBackend final : public PageBackend {
public:
    EmfPageBackend();
    ~EmfPageBackend() override;

    FontMeasures measure(const FontSpec &font) override;
    DeviceGeometry referenceDevice(std::int32_t orientation) override;
    PageCanvas &beginPage(const QString &pagePath, const DeviceGeometry &device) override;
    QByteArray endPage() override;

private:
    std::unique_ptr<EmfCanvas> m_page;
};

} // namespace pelrep
