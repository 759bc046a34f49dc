#pragma once

namespace pdfconv {

class SimplePDFWriter;

/// An RGB colour with components from 0 to 1.
struct PdfColor {
    double r = 0;
    double g = 0;
    double b = 0;
    friend bool operator==(const PdfColor &, const PdfColor &) = default;
};

inline constexpr PdfColor PdfBlack{0, 0, 0};
inline constexpr PdfColor PdfWhite{1, 1, 1};

/// A colour that the page is told only when it changes: the desired value is what the drawing
/// wants, the written value what the content stream last set. (-1, 0, 0) matches no colour, so
/// after forget() the next flush() writes. Comparisons are exact on purpose: identical inputs map
/// to identical values, and anything else is a real change.
class LazyColor {
public:
    enum class Operator : unsigned char { None = 0, Stroke, Fill }; // "RG" or "rg"

    explicit LazyColor(Operator op) : m_operator(op) {}

    static constexpr PdfColor Unset{-1, 0, 0};

    void setDesired(const PdfColor &color) { m_desired = color; }
    const PdfColor &desired() const { return m_desired; }
    const PdfColor &written() const { return m_written; }
    /// Makes the next flush() write the desired colour.
    void forget() { m_written = Unset; }
    /// Desired and written colour both set to `desired` and Unset.
    void reset(const PdfColor &desired)
    {
        m_desired = desired;
        m_written = Unset;
    }

    /// Writes the desired colour when it differs from the written one. On a failed write the
    /// written value stays, so the colour is written again next time.
    bool flush(SimplePDFWriter &writer);

private:
    Operator m_operator;
    PdfColor m_desired{};
    PdfColor m_written = Unset;
};

} // namespace pdfconv
