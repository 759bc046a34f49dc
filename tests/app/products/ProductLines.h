#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <vector>

#include "app/products/ImportProgress.h"

// Campaign product files made on the fly, and a progress that records what the import reports,
// for the import tests and the import benchmark.
namespace ProductLines {

/// One line of the "new" layout (14 fields) for product number `number` of `campaign`.
inline QByteArray line(int number, const char *campaign = "2005-07", const char *price = "12.99")
{
    return QByteArray(campaign) + '\t' + QByteArray::number(number) + "\tLipstick " + QByteArray::number(number) +
           '\t' + price + "\t14\tBrochure\tSmall\tRed\tRouge " + QByteArray::number(number) +
           "\tRouge\tPetit\tBrochure F\t15\t2";
}

/// `count` lines for products 1 up, each ended by CR LF.
inline QByteArray lines(int count, const char *campaign = "2005-07")
{
    QByteArray text;
    for (int n = 1; n <= count; ++n)
        text += line(n, campaign) + "\r\n";
    return text;
}

/// Writes `bytes` into `path`; true once written.
inline bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

/// The status texts and failures an import reported, in order.
class RecordingProgress : public products::ImportProgress {
public:
    std::vector<QString> statuses;
    int failures = 0;

    void showStatus(const QString &text) override { statuses.push_back(text); }
    void importFailed() override { ++failures; }
};

} // namespace ProductLines
