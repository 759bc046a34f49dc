#pragma once

#include <QString>

#include "app/products/ProductFile.h"
#include "app/products/ProductFileLineReader.h"

class QIODevice;
class ProductObject;

namespace products {

/// A campaign product file read one product at a time (ProductFile.h gives its layout and the
/// rules of each field), so that a catalogue of any size is checked and stored without being
/// held whole: one line and one piece of the file at a time. The layout comes from the first
/// line that is not blank. The device must be open for reading and seekable, and outlive the
/// reader; the constructor reads it through once (ProductFileLineReader).
class ProductFileReader {
public:
    explicit ProductFileReader(QIODevice &device);

    /// Back to the first product, with no problem found yet.
    void rewind();
    /// The next product into `product`; false at the end of the file or at the first problem,
    /// which status() then tells (Empty when the file had no line that is not blank,
    /// Unreadable when the device failed).
    bool next(ProductObject &product);
    /// The layout and the problem found so far: ok() until one is found.
    const ProductFileStatus &status() const { return m_status; }

private:
    /// One line into `product`, or the problem into m_status. False on a problem.
    bool readLine(QStringView line, ProductObject &product);
    bool fail(ProductFileError error);

    ProductFileLineReader m_lines;
    ProductFileStatus m_status;
    QString m_line;
};

/// True when the line holds nothing but blanks: it gives no product and is skipped.
bool isBlankProductLine(QStringView line);

} // namespace products
