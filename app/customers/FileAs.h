#pragma once

#include <QString>

namespace customers {

/// The "Filed As" name built from the three name boxes, texts joined as they stand (not trimmed):
/// last ", " first, then " " middle, with "." after a middle initial; without a first name,
/// last ", " middle; without a last name, first " " middle. A name counts when it holds anything
/// but blanks; the middle name is an initial when it is one character long without its blanks.
/// With neither first nor last name, `current` is returned unchanged.
QString calculateFileAs(const QString &first, const QString &middle, const QString &last, const QString &current);

} // namespace customers
