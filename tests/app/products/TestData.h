#pragma once

#include <QString>

/// The path of a file of this folder's test data (tests/app/products/data).
inline QString fixture(const char *name)
{
    return QStringLiteral(DORVANTA_TEST_DATA_DIR "/") + QLatin1String(name);
}
