#pragma once

class ProductObject;

/// Products handed to DataAccessLayer::dbImportProducts one at a time, so that a catalogue is
/// stored as it is read instead of being held whole first.
class ProductSource {
public:
    virtual ~ProductSource() = default;

    /// Back to the first product: the import starts over when an error box's Retry runs it again.
    virtual void rewind() = 0;
    /// The next product into `product`: true, or false at the end and when the products given so
    /// far must not be stored (complete() tells which).
    virtual bool next(ProductObject &product) = 0;
    /// Once next() gave false: true when every product was given, false when none may be stored
    /// (a refused file).
    virtual bool complete() const = 0;
};
