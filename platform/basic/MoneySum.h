#pragma once

#include "platform/basic/Money.h"

#include <limits>
#include <optional>

namespace basic {

/// A sum of amounts worked out whole, whatever the order they come in: only the sum itself must be
/// an amount money holds, never a part of it (a credit added after a sale near the limit brings the
/// sum back). Holds the sum of up to 2^64 amounts exactly. A value type.
class MoneySum {
public:
    MoneySum &operator+=(const Money &amount)
    {
        m_raw += amount.raw();
        return *this;
    }

    /// The sum; nothing when it is beyond what money holds.
    std::optional<Money> value() const noexcept
    {
        if (m_raw > std::numeric_limits<qint64>::max() || m_raw < std::numeric_limits<qint64>::min())
            return std::nullopt;
        return Money::fromRaw(static_cast<qint64>(m_raw));
    }

private:
    __extension__ __int128 m_raw = 0;
};

} // namespace basic
