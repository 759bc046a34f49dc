#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <vector>

#include "app/data/ProductObject.h"

class QIODevice;

// The campaign product file (".dvp"): one catalogue product per line, fields separated by one TAB
// each, no quoting, no header line. Two layouts, decided once from the first line: exactly 13
// TABs there means "new" (14 fields, the last one the quantity), any other count "old" (13
// fields, the last one the rest of the line, TABs included). Text and line ends as
// ProductFileText.h reads them; blank lines are skipped wherever they stand.
namespace products {

/// The separator between the fields of a line of a product file.
inline constexpr QChar FieldTab = u'\t';

enum class ProductFileLayout : std::uint8_t { None = 0, Old, New };

/// Why a file gives no products.
enum class ProductFileError : std::uint8_t {
    None = 0,
    Unreadable,    // the file cannot be opened or read
    Empty,         // no line that is not blank
    TooFewFields,  // a line has fewer TABs than the layout needs
    BadNumber,     // a product number that is not a whole number
    BadPrice,      // a price the product screen would refuse: no amount, negative, over two decimals
    NotText,       // a line holds control characters (NUL and the like): no text file, UTF-16 say
    BadCampaign,   // a campaign field that is not a campaign identifier ("2005-07")
};

/// The layout of a file and the first problem found in it, with where it is.
struct ProductFileStatus {
    ProductFileError error = ProductFileError::None;
    int line = 0;        // 1-based line of the problem, counting blank lines too
    int fields = 0;      // fields found on that line (TooFewFields)
    QString value;       // the field that is wrong (BadNumber, BadPrice, BadCampaign)
    ProductFileLayout layout = ProductFileLayout::None;

    bool ok() const { return error == ProductFileError::None; }
    /// Fields a line of the layout needs: 14 "new", 13 "old".
    int neededFields() const { return layout == ProductFileLayout::New ? 14 : 13; }
};

/// What reading a whole file gave: every product, or the first problem and where it is.
struct ProductFileContent : ProductFileStatus {
    std::vector<ProductObject> products;
};

/// The layout a first line selects.
ProductFileLayout productFileLayout(QStringView firstLine);

/// Every product of the file's bytes, one ProductObject per line that is not blank, or the first
/// problem; nothing is half read. A file to import is read a product at a time instead
/// (ProductFileReader.h), by the same rules. A line with a control character other than TAB makes the file
/// NotText; the campaign must be a campaign identifier (CampaignId::isValid) and the product
/// number a product number (ProductNumber.h). Fields 1 to 13 are taken exactly as they stand (blanks kept);
/// field 14 loses its blanks at both ends. Each product gets Key "New", Language "1", GST and PST
/// "Y"; an "old" line leaves Units empty. The price is held to the rule of the product screen's
/// price box (shell::NumberKind::Money: 0 to 99,999,999.99, at most two decimals) and given in
/// canonical form ("." decimal, no grouping) whatever decimal mark the file uses: read as
/// "12.99" or "1,234.50" first and, when the rule refuses that, as "12,99" or "1 234,50"; an
/// empty price stays empty.
ProductFileContent readProductFile(const QByteArray &bytes);
/// As above, from the file at `path`; Unreadable when it cannot be read.
ProductFileContent readProductFile(const QString &path);

/// The first product of the file's bytes when the first line that is not blank is a whole
/// product line of its layout; nothing otherwise (no line, too few TABs, a bad number or price).
std::optional<ProductObject> firstProductOf(const QByteArray &bytes);

/// The beginning of `file` up to the end of its first line that is not blank as the reader reads
/// it (a line of no-break spaces or a lone byte-order mark is blank; breaks included), read
/// without the rest: a campaign's first line is enough to tell its file (firstProductOf). At
/// most 64 KB; a longer first line is no product line.
QByteArray firstLinesOf(QIODevice &file);

/// The text before the first TAB of the first line of the file at `path` that is not blank, as
/// it stands; nothing when the file cannot be read, has no such line or the line has no TAB.
std::optional<QString> firstCampaignOf(const QString &path);

} // namespace products
