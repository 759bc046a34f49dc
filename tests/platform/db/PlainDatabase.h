#pragma once

#include <QString>

#include <string_view>

namespace fx {

/// Writes another program's database at `path`: plain SQLite, no key, made by running `sql`.
/// Returns false if the engine could not make it.
bool writePlainDatabase(const QString &path, std::string_view sql);

} // namespace fx
