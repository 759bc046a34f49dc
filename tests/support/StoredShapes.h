#pragma once

// The shapes in which a number cell (a line's quantity, discount, price or rates, an order's charge,
// a campaign's goals) may be stored by something else (an older database, a restored backup, a hand
// repair), and what every reader must read from them: the order and item screens, every paper, the
// dashboard and the merge of moved lines, in English and French alike.

#include <QtGlobal>

struct StoredShape {
    const char *stored;
    const char *number;  // the number read, in the program's own form; nullptr for no number
    qint64 units;        // read as a quantity: whole units, the fraction dropped
    bool noted;          // as a quantity, no number: read as 0 and noted in the log
};

inline constexpr StoredShape StoredShapes[] = {
    {"1,5", "1.5", 1, false},             // the other decimal form
    {"0,50", "0.5", 0, false},            // the other decimal form below 1
    {"0,00", "0", 0, false},              // and nothing in it
    {"1,234", "1.234", 1, false},         // a decimal comma, never a grouped thousand
    {"1.5", "1.5", 1, false},
    {" 2 ", "2", 2, false},
    {"7x", nullptr, 0, true},             // no number, though it begins with one
    {"12.5", "12.5", 12, false},          // half a unit is no unit, as the item screen writes it back
    {"", nullptr, 0, true},               // a blank quantity is none; a blank discount no discount
    {"abc", nullptr, 0, true},
    {"-0", "0", 0, false},
    {"1e3", "1000", 1000, false},         // an exponent, as the order screen has always read it
    {"1 234,50", "1234.5", 1234, false},  // the other form with its blank grouping
    {"1 234.50", "1234.5", 1234, false},  // the program's form with a blank grouping
    {"1\u00a0234", "1234", 1234, false},  // a no-break space groups as a blank does
    {"12.345", "12.345", 12, false},      // finer than cents: billed with every decimal
    {"0.125", "0.125", 0, false},
    {"12.505", "12.505", 12, false},
    // Numbers the reading takes but whose amounts money cannot hold: no number the program carries.
    {"1e16", nullptr, 0, true},
    {"9999999999999999.99", nullptr, 0, true},
    {"9223372036854775807", nullptr, 0, true},    // the largest 64-bit count
    {"99999999999999999999", nullptr, 0, true},   // more digits than the reading keeps
};
