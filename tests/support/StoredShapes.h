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
    {"1.00004", "1.00004", 1, false},     // finer than money's four decimals: a price billed with its fifth
    // Numbers the reading takes but whose amounts money cannot hold: no number the program carries.
    {"1e16", nullptr, 0, true},
    {"9999999999999999.99", nullptr, 0, true},
    {"9223372036854775807", nullptr, 0, true},    // the largest 64-bit count
    {"99999999999999999999", nullptr, 0, true},   // more digits than the reading keeps
};

// Orders whose cells each hold a number the reading takes, at or near the edge of what money
// holds: every screen and paper bills them alike, to the cent, and none stops on them. An order one
// of whose amounts money cannot hold reads as no amount everywhere (total nullptr).
struct NearLimitLine {
    const char *price;  // as stored: positive, a credit line says so by its flag
    const char *quantity;
    int discountKind;  // 0 an amount, 3 none
    const char *discount;
    bool credit = false;
};

struct NearLimitOrder {
    const char *name;
    const char *charge;
    const char *tax1;  // charged when not empty, on the charge and on each line
    NearLimitLine lines[4];
    int lineCount;
    const char *total;      // what the customer pays; nullptr: no amount
    const char *nets;       // the lines' nets as the dashboard counts them (it leaves charges and taxes out)
    const char *units;      // the order's units
    const char *tax2 = "";  // as tax1
};

inline constexpr NearLimitOrder NearLimitOrders[] = {
    {"a charge at the limit with a line of 12.34", "922337203685477.5807", "", {{"12.34", "1", 3, ""}}, 1,
     nullptr, "12.34", "1"},
    {"a charge at the limit alone", "922337203685477.5807", "", {}, 0, "922337203685477.58", "0", "0"},
    {"a charge of 900 trillion taxed beyond the limit", "900000000000000.00", "5", {}, 0, nullptr, "0", "0"},
    {"four lines of 300 trillion", "0", "",
     {{"300000000000000.00", "1", 3, ""}, {"300000000000000.00", "1", 3, ""}, {"300000000000000.00", "1", 3, ""},
      {"300000000000000.00", "1", 3, ""}},
     4, nullptr, nullptr, "4"},
    {"four lines of 200 trillion taxed at 5 %", "0", "5",
     {{"200000000000000.00", "1", 3, ""}, {"200000000000000.00", "1", 3, ""}, {"200000000000000.00", "1", 3, ""},
      {"200000000000000.00", "1", 3, ""}},
     4, "840000000000000", "800000000000000", "4"},
    {"an amount discount at the limit on 2 x 20.00", "0", "", {{"20.00", "2", 0, "922337203685477.5807"}}, 1,
     "-922337203685437.58", "-922337203685437.58", "2"},
    {"a price of 17 digits", "0", "", {{"922337203685477.58", "1", 3, ""}}, 1, "922337203685477.58",
     "922337203685477.58", "1"},
    {"a price of 17 digits on 2 units", "0", "", {{"922337203685477.58", "2", 3, ""}}, 1, nullptr, nullptr, "2"},
    {"the largest quantity at 1.00", "0", "", {{"1.00", "922337203685477", 3, ""}}, 1, "922337203685477",
     "922337203685477", "922337203685477"},
    // A line whose amount money holds and whose amount with its own taxes it does not.
    {"1 x 803 trillion at 5 % and 9.975 %", "0", "5", {{"803000000000000.00", "1", 3, ""}}, 1, nullptr,
     "803000000000000", "1", "9.975"},
    {"a credit of 803 trillion at 5 % and 9.975 %", "0", "5", {{"803000000000000.00", "1", 3, "", true}}, 1, nullptr,
     "-803000000000000", "1", "9.975"},
    {"9 x 100 trillion and a cent at 5 %", "0", "5", {{"100000000000000.01", "9", 3, ""}}, 1, nullptr,
     "900000000000000.09", "9"},
    {"a credit of 922,337,203,685,477.58", "0", "", {{"922337203685477.58", "1", 3, "", true}}, 1,
     "-922337203685477.58", "-922337203685477.58", "1"},
    {"a credit of 922,337,203,685,477.58 at 5 %", "0", "5", {{"922337203685477.58", "1", 3, "", true}}, 1, nullptr,
     "-922337203685477.58", "1"},
    {"2 x 461,168,601,842,738.79 at 5 %", "0", "5", {{"461168601842738.79", "2", 3, ""}}, 1, nullptr,
     "922337203685477.58", "2"},
    {"922,337,203,685,477.58 at 0.01 %", "0", "0.01", {{"922337203685477.58", "1", 3, ""}}, 1, nullptr,
     "922337203685477.58", "1"},
};

// Lines the order screen, every paper and the dashboard bill alike, each amount exact and rounded
// once: amounts a double's 15 digits rounded twice below 10^12 (a percentage, a four-decimal price,
// a per-item discount), and credits, which bill the negative of their price's magnitude and every
// discount by its magnitude, whatever sign or decimals the stored cells hold, as a sale bills its
// cells as stored.
struct BilledLine {
    const char *name;
    const char *price;  // as stored
    qint64 quantity;
    int discountKind;  // 0 an amount, 1 a percentage, 2 an amount per item, 3 none
    const char *discount;
    bool credit;
    const char *gross;
    const char *net;
    const char *total;  // with its tax 1 at 5 %
};

inline constexpr BilledLine BilledLines[] = {
    {"162 x 30,924,217.98 at 44.71 % off", "30924217.98", 162, 1, "44.71", false, "5009723312.76", "2769876019.63",
     "3020362185.27"},
    {"15,771 x 7,306,422.1919", "7306422.1919", 15771, 3, "", false, "115229584388.45", "115229584388.45",
     "120991063607.87"},
    {"31,459 x 3,694,768.1772 less 92.9913 each", "3694768.1772", 31459, 2, "92.9913", false, "116233712086.53",
     "116230786673.22", "122042472277.55"},
    {"a credit stored with a negative price", "-33.71", 1, 3, "", true, "-33.71", "-33.71", "-35.40"},
    {"a credit stored with a negative price, 10 % off", "-33.71", 3, 1, "10", true, "-101.13", "-91.02", "-96.08"},
    {"a sale stored with a negative price", "-33.71", 1, 3, "", false, "-33.71", "-33.71", "-35.40"},
    {"125 x 1.00004 sold", "1.00004", 125, 3, "", false, "125.01", "125.01", "131.26"},
    {"125 x 1.00004 credited", "1.00004", 125, 3, "", true, "-125.01", "-125.01", "-131.26"},
    {"125 x -1.00004 credited", "-1.00004", 125, 3, "", true, "-125.01", "-125.01", "-131.26"},
    // Each discount kind stored with either sign: a sale bills its cells as stored; a credit bills
    // every cell by its magnitude, signed as the credit (price and amounts negative, a percentage
    // positive), so that it bills exactly minus the sale of the positive cells.
    {"125 x 1.00004 sold, 0.005 off", "1.00004", 125, 0, "0.005", false, "125.01", "125", "131.25"},
    {"125 x 1.00004 sold, -0.005 off", "1.00004", 125, 0, "-0.005", false, "125.01", "125.02", "131.27"},
    {"125 x 1.00004 credited, 0.005 off", "1.00004", 125, 0, "0.005", true, "-125.01", "-125", "-131.25"},
    {"125 x 1.00004 credited, -0.005 off", "1.00004", 125, 0, "-0.005", true, "-125.01", "-125", "-131.25"},
    {"125 x -1.00004 credited, 0.005 off", "-1.00004", 125, 0, "0.005", true, "-125.01", "-125", "-131.25"},
    {"125 x 1.00004 sold, 10 % off", "1.00004", 125, 1, "10", false, "125.01", "112.51", "118.76"},
    {"125 x 1.00004 sold, -10 % off", "1.00004", 125, 1, "-10", false, "125.01", "137.51", "143.76"},
    {"125 x 1.00004 credited, 10 % off", "1.00004", 125, 1, "10", true, "-125.01", "-112.51", "-118.76"},
    {"125 x 1.00004 credited, -10 % off", "1.00004", 125, 1, "-10", true, "-125.01", "-112.51", "-118.76"},
    {"125 x -1.00004 credited, -10 % off", "-1.00004", 125, 1, "-10", true, "-125.01", "-112.51", "-118.76"},
    {"125 x 1.00004 sold, 0.005 off each", "1.00004", 125, 2, "0.005", false, "125.01", "124.38", "130.63"},
    {"125 x 1.00004 sold, -0.005 off each", "1.00004", 125, 2, "-0.005", false, "125.01", "125.64", "131.89"},
    {"125 x 1.00004 credited, 0.005 off each", "1.00004", 125, 2, "0.005", true, "-125.01", "-124.38", "-130.63"},
    {"125 x 1.00004 credited, -0.005 off each", "1.00004", 125, 2, "-0.005", true, "-125.01", "-124.38",
     "-130.63"},
    {"125 x -1.00004 credited, 0.005 off each", "-1.00004", 125, 2, "0.005", true, "-125.01", "-124.38", "-130.63"},
};

// A sale line of order 10 (product 101) moved to its customer's order of the next campaign by
// each road: the item screen's back order, OK'd with the line as shown, and the short-products
// run. Into no order there, the line bills there what it billed here; into an order that holds
// the product (3 units at `heldPrice`, the same other terms), one line takes both only where it
// bills at the same price, else the move is refused on its terms and nothing is written.
struct MovedLine {
    const char *name;
    const char *price;  // the sale's price as stored
    qint64 quantity;
    const char *heldPrice;  // the receiving order's line of the product; nullptr: no order there yet
    const char *after;      // the receiving order's line afterwards, "quantity x price"; nullptr: refused
    const char *net;        // the receiving order's sub total after discounts afterwards, as shown in English
};

inline constexpr MovedLine MovedLines[] = {
    {"a sale stored at -33.71", "-33.71", 3, nullptr, "3x-33.71", "-$101.13"},
    {"a sale stored at -33.71 into a held 3 x 33.71", "-33.71", 3, "33.71", nullptr, "$101.13"},
    {"a sale stored at -33.71 into a held 3 x -33.71", "-33.71", 3, "-33.71", "6x-33.71", "-$202.26"},
    {"125 x 1.00004", "1.00004", 125, nullptr, "125x1.00004", "$125.01"},
};

// Lines stored in shapes the item screen may not write itself (a per-item amount finer than cents,
// a sale's negative price or amount, a percentage outside 0 to 100, a discount larger than the
// line, a credit's negative price), each billed by its own kind and by the other: the item
// screen's action decides a line's kind, at the magnitudes the line shows.
struct ActionLine {
    const char *name;
    const char *price;  // as stored on a line of product 101
    qint64 quantity;
    int discountKind;  // 0 an amount, 1 a percentage, 2 an amount per item, 3 none
    const char *discount;
    bool credit;
    const char *ownNet;    // the line's net as stored
    const char *otherNet;  // its net as the other kind, at the same magnitudes
};

inline constexpr ActionLine ActionLines[] = {
    {"3 x 10.00 credited", "10.00", 3, 3, "", true, "-30", "30"},
    {"125 x 1.00004 credited", "1.00004", 125, 3, "", true, "-125.01", "125.01"},
    {"3 x 10.00 credited at 10 %", "10.00", 3, 1, "10", true, "-27", "27"},
    {"125 x -1.00004 credited less 0.005", "-1.00004", 125, 0, "0.005", true, "-125", "125"},
    {"3 x 10.00 credited less -1.50", "10.00", 3, 0, "-1.50", true, "-28.5", "28.5"},
    {"125 x 1.00004 sold less 0.0002 each", "1.00004", 125, 2, "0.0002", false, "124.98", "-124.98"},
    {"3 x 10.00 sold less 0.908", "10.00", 3, 0, "0.908", false, "29.09", "-29.09"},
    {"3 x 10.00 sold less -1.50", "10.00", 3, 0, "-1.50", false, "31.5", "-28.5"},
    {"3 x 10.00 sold at 150 %", "10.00", 3, 1, "150", false, "-15", "15"},
    {"3 x 10.00 sold at -10 %", "10.00", 3, 1, "-10", false, "33", "-27"},
    {"2 x 10.00 sold less 25.00", "10.00", 2, 0, "25", false, "-5", "5"},
    {"3 x -33.71 sold", "-33.71", 3, 3, "", false, "-101.13", "-101.13"},
    {"2 x 10.00 sold less 1.00004 each", "10.00", 2, 2, "1.00004", false, "18", "-18"},
    {"2 x 10.00 sold less 1,234 each", "10.00", 2, 2, "1,234", false, "17.53", "-17.53"},
};
