#pragma once

#include "platform/basic/Language.h"
#include "platform/basic/Money.h"

#include <QDate>
#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <optional>
#include <variant>

namespace basic {

/// VB's Variant for the values that cross the data layer: Empty (never assigned) and Null (a
/// database Null) are kept apart, and each typed value keeps its type ("0" is text, 0 a number).
/// A value type; thread-safe as far as QString is.
class Variant {
public:
    enum class Type : std::uint8_t { Empty = 0, Null, Text, Integer, Double, Bool, Money, Date };

    Variant() = default;  // Empty
    static Variant null();
    Variant(const QString &text);
    Variant(const char *text);
    Variant(qint64 value);
    Variant(int value);
    Variant(double value);
    Variant(bool value);
    Variant(const basic::Money &value);
    Variant(const QDate &date);

    Type type() const;
    bool isEmpty() const { return type() == Type::Empty; }
    bool isNull() const { return type() == Type::Null; }
    /// Empty or Null: what the Parts test before converting a column.
    bool isMissing() const { return isEmpty() || isNull(); }
    bool isNumber() const;  // Integer, Double, Money or Bool

    /// The plain text of the value, as VB's CStr writes it in English: Empty and Null give "",
    /// numbers have no grouping and no trailing zeros ("12.5"), True/False give "True"/"False",
    /// dates give dd/mm/yyyy.
    QString toText() const;
    /// The same with the decimal symbol of `language` for Double and Money values.
    QString toText(Language language) const;

    /// The value as a number: numbers as they are, Empty as 0, text read under `language`'s
    /// conventions (see CDbl). Nothing for Null, dates and text that is not a number.
    std::optional<double> toNumber(Language language = Language::English) const;
    /// The value as Currency: Money as it is, Empty as 0, integers and doubles as CCur makes
    /// them (halves to even), text read under `language` (see CCur). Nothing for Null, dates,
    /// text that is not a number and values out of range.
    std::optional<basic::Money> toMoney(Language language = Language::English) const;

    /// The stored value when the type matches; nothing otherwise.
    std::optional<QString> text() const;
    std::optional<qint64> integer() const;
    std::optional<basic::Money> money() const;
    std::optional<QDate> date() const;

    /// Same type and same value (Empty == Empty, Null == Null; 1 and "1" differ).
    friend bool operator==(const Variant &a, const Variant &b) { return a.m_value == b.m_value; }

private:
    struct NullTag {
        friend bool operator==(NullTag, NullTag) { return true; }
    };
    std::variant<std::monostate, NullTag, QString, qint64, double, bool, basic::Money, QDate> m_value;
};

} // namespace basic
