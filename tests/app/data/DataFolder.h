#pragma once

#include <QByteArray>
#include <QTemporaryDir>

#include "app/data/DatabaseFunctions.h"
#include "app/data/DataLocation.h"

/// Points the data access at a fresh, empty data folder for one test and back afterwards.
class DataFolder {
public:
    DataFolder()
    {
        m_previous = qgetenv("DORVANTA_HOME");
        qputenv("DORVANTA_HOME", m_dir.path().toLocal8Bit());
        reloadDatabaseSettings();
    }
    ~DataFolder()
    {
        reloadDatabaseSettings();
        qputenv("DORVANTA_HOME", m_previous);
        qunsetenv("DORVANTA_DB_PASSWORD");
    }
    DataFolder(const DataFolder &) = delete;
    DataFolder &operator=(const DataFolder &) = delete;

    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
};
