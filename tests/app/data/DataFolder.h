#pragma once

#include <QByteArray>
#include <QTemporaryDir>

#include "app/data/DatabaseFunctions.h"
#include "app/data/DataLocation.h"

/// Points the data access at a fresh, empty data folder for one test and back afterwards. No
/// working language has been read from a folder's settings yet (gLanguage is empty, English), so
/// a language an earlier test read or set does not carry over into the test, nor out of it.
class DataFolder {
public:
    DataFolder()
    {
        m_previous = qgetenv("DORVANTA_HOME");
        qputenv("DORVANTA_HOME", m_dir.path().toLocal8Bit());
        reloadDatabaseSettings();
        gLanguage().clear();
    }
    ~DataFolder()
    {
        gLanguage().clear();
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
