/*
 * Holds a value that may be Empty, Null or one typed value, in a std::variant whose alternatives
 * follow the order of Type, so type() is just the active index. Each conversion visits the variant
 * with an Overloaded set of lambdas, one lambda per alternative, so every case is spelled out.
 * Empty converts to zero, while Null and dates convert to nothing. The typed accessors give a
 * value only when its exact alternative is held, and never convert.
 */
#include "platform/basic/Variant.h"

#include "platform/basic/Dates.h"
#include "platform/basic/Format.h"
#include "platform/basic/Numbers.h"

#include <limits>

namespace basic {

namespace {

// Combines several lambdas into one visitor whose call operator is overloaded on each
// alternative's type.
template<class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
// Lets Overloaded{...} deduce its base types from the lambdas passed to it.
template<class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

} // namespace

Variant Variant::null()
{
    Variant v;
    // The default constructor leaves the variant in monostate (Empty), so Null needs its own tag
    // to stay distinct from it.
    v.m_value = NullTag{};
    return v;
}

Variant::Variant(const QString &text) : m_value(text) {}
// Without this overload, a string literal would choose Variant(bool), because a pointer-to-bool
// conversion beats the user-defined conversion to QString.
Variant::Variant(const char *text) : m_value(QString::fromUtf8(text)) {}
Variant::Variant(qint64 value) : m_value(value) {}
// Widened to qint64, so Variant(1) and Variant(qint64(1)) are both Integer and compare equal.
Variant::Variant(int value) : m_value(qint64(value)) {}
Variant::Variant(double value) : m_value(value) {}
Variant::Variant(bool value) : m_value(value) {}
Variant::Variant(const basic::Money &value) : m_value(value) {}
Variant::Variant(const QDate &date) : m_value(date) {}

Variant::Type Variant::type() const
{
    // The alternatives are declared in the order of Type.
    return static_cast<Type>(m_value.index());
}

// Bool counts as a number, matching toNumber, which turns it into -1 or 0.
bool Variant::isNumber() const
{
    const Type t = type();
    return t == Type::Integer || t == Type::Double || t == Type::Money || t == Type::Bool;
}

QString Variant::toText() const
{
    return toText(Language::English);
}

QString Variant::toText(Language language) const
{
    // Empty and Null both give "", so callers that must tell them apart check type() instead.
    // Integers and booleans ignore the language, and booleans are always "True" or "False".
    return std::visit(Overloaded{
                          [](std::monostate) { return QString(); },
                          [](NullTag) { return QString(); },
                          [](const QString &s) { return s; },
                          [](qint64 i) { return QString::number(i); },
                          [language](double d) { return generalNumber(d, language); },
                          [](bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); },
                          [language](const basic::Money &m) { return m.toText(language); },
                          [](const QDate &d) { return dateText(d); },
                      },
                      m_value);
}

std::optional<double> Variant::toNumber(Language language) const
{
    // Empty gives 0 but Null gives nothing, so a missing database value is never taken for zero.
    return std::visit(Overloaded{
                          [](std::monostate) -> std::optional<double> { return 0.0; },
                          [](NullTag) -> std::optional<double> { return std::nullopt; },
                          [language](const QString &s) { return tryCDbl(s, language); },
                          [](qint64 i) -> std::optional<double> { return double(i); },
                          [](double d) -> std::optional<double> { return d; },
                          // VB's True is -1.
                          [](bool b) -> std::optional<double> { return b ? -1.0 : 0.0; },
                          [](const basic::Money &m) -> std::optional<double> { return m.toDouble(); },
                          [](const QDate &) -> std::optional<double> { return std::nullopt; },
                      },
                      m_value);
}

std::optional<basic::Money> Variant::toMoney(Language language) const
{
    using Result = std::optional<basic::Money>;
    return std::visit(Overloaded{
                          [](std::monostate) -> Result { return basic::Money(); },
                          [](NullTag) -> Result { return std::nullopt; },
                          [language](const QString &s) { return tryCCur(s, language); },
                          [](qint64 i) -> Result {
                              // Tests the range by dividing before multiplying, because signed
                              // overflow is undefined. For example, max() / Scale + 1 would pass
                              // the qint64 range once scaled, so it gives nothing.
                              if (i > std::numeric_limits<qint64>::max() / basic::Money::Scale
                                  || i < std::numeric_limits<qint64>::min() / basic::Money::Scale)
                                  return std::nullopt;
                              // fromRaw takes the count of Scale units, so the whole number is
                              // scaled up first.
                              return basic::Money::fromRaw(i * basic::Money::Scale);
                          },
                          [](double d) { return basic::Money::tryFromDouble(d); },
                          [](bool b) -> Result { return basic::Money::fromRaw(b ? -basic::Money::Scale : 0); },
                          [](const basic::Money &m) -> Result { return m; },
                          [](const QDate &) -> Result { return std::nullopt; },
                      },
                      m_value);
}

std::optional<QString> Variant::text() const
{
    // Only an exact QString matches: Variant(5) gives nothing here even though its text is "5".
    if (const auto *s = std::get_if<QString>(&m_value))
        return *s;
    return std::nullopt;
}

std::optional<qint64> Variant::integer() const
{
    // A Double holding 2.0 or a Bool gives nothing; use toNumber for any numeric value.
    if (const auto *i = std::get_if<qint64>(&m_value))
        return *i;
    return std::nullopt;
}

std::optional<basic::Money> Variant::money() const
{
    if (const auto *m = std::get_if<basic::Money>(&m_value))
        return *m;
    return std::nullopt;
}

std::optional<QDate> Variant::date() const
{
    if (const auto *d = std::get_if<QDate>(&m_value))
        return *d;
    return std::nullopt;
}

} // namespace basic
