/*
 * Shows the service error box for a failed service method and repeats the work while the user
 * chooses Retry. retryAfter fills the box from the frame's location and progress mark. runService
 * reruns the whole body, while ServiceFrame::step reruns single steps.
 */
#include "app/services/ServiceFrame.h"

#include "platform/basic/RuntimeError.h"
#include "platform/basic/UiService.h"

QString serviceLocation(QStringView method)
{
    return QStringLiteral("prjTranslator.BusinessServicesLayer.") + method.toString();
}

bool ServiceFrame::retryAfter(const std::exception &error) const
{
    basic::ErrorBoxRequest request;
    request.location = m_location;
    request.prefix = m_progress;
    if (const auto *e = dynamic_cast<const basic::RuntimeError *>(&error)) {
        request.number = e->number();
        request.description = e->description();
    } else {
        // Not one of the runtime's numbered errors: the box still says what went wrong.
        request.description = QString::fromLocal8Bit(error.what());
    }
    return basic::uiService().errorBox(request) == basic::ErrorBoxAnswer::Retry;
}

bool runService(const QString &location, const std::function<void(ServiceFrame &)> &body)
{
    ServiceFrame frame(location);
    // The frame lives outside the loop, so a progress mark set before the failure still shows when
    // the body runs again.
    for (;;) {
        try {
            body(frame);
            return true;
        } catch (const ServiceCancelled &) {
            return false;
        } catch (const std::exception &error) {
            if (!frame.retryAfter(error))
                return false;
        }
    }
}
