#pragma once

#include <chrono>

#include "app/shell/DatabaseBackup.h"

/// The backups' and restores' wait for the database's lock, for the scope.
class BusyLimit {
public:
    explicit BusyLimit(std::chrono::milliseconds limit) : m_before(shell::DatabaseBackup::busyLimit())
    {
        shell::DatabaseBackup::setBusyLimit(limit);
    }
    ~BusyLimit() { shell::DatabaseBackup::setBusyLimit(m_before); }
    BusyLimit(const BusyLimit &) = delete;
    BusyLimit &operator=(const BusyLimit &) = delete;

private:
    std::chrono::milliseconds m_before;
};
