#pragma once

#include <QString>

#include "app/shell/DatabaseBackup.h"

/// Puts in a reported free space for the scope, and the disk's own afterwards, however the scope
/// ends.
class ReportedFreeSpace {
public:
    explicit ReportedFreeSpace(qint64 bytes)
    {
        shell::DatabaseBackup::setFreeSpace([bytes](const QString &) { return bytes; });
    }
    ~ReportedFreeSpace() { shell::DatabaseBackup::setFreeSpace({}); }
    ReportedFreeSpace(const ReportedFreeSpace &) = delete;
    ReportedFreeSpace &operator=(const ReportedFreeSpace &) = delete;
};
