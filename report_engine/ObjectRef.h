#pragma once

#include "report_engine/ReportError.h"

#include <QString>

#include <memory>

namespace pelrep {

/// What Report::Section and Section::Field hand out: a shared reference that may be empty when
/// no entry has the name asked for. An empty reference is no error by itself (a host may test
/// it); using it through -> or * throws ReportError 91 naming what was not found, where a plain
/// null pointer would crash the host.
template <typename T>
class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(std::shared_ptr<T> object, QString missing = QString())
        : m_object(std::move(object)), m_missing(std::move(missing))
    {
    }

    T *operator->() const { return &operator*(); }
    T &operator*() const
    {
        if (!m_object)
            throw ReportError(ErrorNumber::ObjectNotSet, QStringLiteral("Object variable not set: ") + m_missing);
        return *m_object;
    }
    explicit operator bool() const { return static_cast<bool>(m_object); }
    operator std::shared_ptr<T>() const { return m_object; }
    const std::shared_ptr<T> &shared() const { return m_object; }
    T *get() const { return m_object.get(); }

    friend bool operator==(const ObjectRef &a, const ObjectRef &b) { return a.m_object == b.m_object; }
    friend bool operator==(const ObjectRef &a, const std::shared_ptr<T> &b) { return a.m_object == b; }
    friend bool operator==(const ObjectRef &a, std::nullptr_t) { return !a.m_object; }

private:
    std::shared_ptr<T> m_object;
    QString m_missing; // what the lookup did not find, for the error
};

} // namespace pelrep
