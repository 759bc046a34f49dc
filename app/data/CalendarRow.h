#pragma once

#include <QString>

/// One appointment of a day (dbLoadCalendar), each field as text; a Null field is empty.
struct CalendarRow {
    QString calTime;     // caltime
    QString activity;    // activity
    QString customer;    // customer
    QString customerId;  // customerid
};
