#pragma once

#include "app/data/AccessFrame.h"
#include "platform/basic/Variant.h"

#include <QString>
#include <QStringView>

#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

/// A data-access status as the value a service returns.
inline basic::Variant statusValue(AccessStatus status)
{
    return basic::Variant(static_cast<int>(status));
}

/// The location a service error box names: "prjTranslator.BusinessServicesLayer." + `method`.
QString serviceLocation(QStringView method);

/// The frame one service method runs in. Each statement of the method that can fail (reading a
/// text as a number, a list cell) runs as a step: when it throws, the service error box ("Dorvanta
/// ERROR", Retry/Cancel, the location of the method) is shown through basic::uiService(); Retry
/// runs the step again, Cancel leaves the method (runService returns false) with the record and
/// the instance as the earlier steps left them. The service layer never touches the database
/// connection here: the data-access methods it calls have frames of their own.
/// Not copyable; lives on runService's stack.
class ServiceFrame {
public:
    explicit ServiceFrame(QString location) : m_location(std::move(location)) {}
    ServiceFrame(const ServiceFrame &) = delete;
    ServiceFrame &operator=(const ServiceFrame &) = delete;

    const QString &location() const { return m_location; }

    /// The progress mark that the order load shows in front of "Module: " ("8" while it works on
    /// the discounts); empty for every other method.
    void setProgress(int mark) { m_progress = QString::number(mark); }

    /// Runs `work` as one step and returns its result (see the class comment).
    template <class F>
    std::invoke_result_t<F &> step(F &&work);

    /// Shows the box for `error`; true for Retry. Used by step.
    bool retryAfter(const std::exception &error) const;

private:
    QString m_location;
    QString m_progress;
};

/// Thrown by a step when the user chose Cancel; runService turns it into false. Deliberately not
/// a std::exception, so no step catches it.
struct ServiceCancelled {};

/// Runs one service method in its frame: true when it ran to its end, false when the user
/// cancelled the service error box. An exception thrown outside any step also shows the box;
/// Retry then runs the whole body again.
bool runService(const QString &location, const std::function<void(ServiceFrame &)> &body);

template <class F>
std::invoke_result_t<F &> ServiceFrame::step(F &&work)
{
    for (;;) {
        try {
            return work();
        } catch (const std::exception &error) {
            if (!retryAfter(error))
                throw ServiceCancelled();
        }
    }
}
