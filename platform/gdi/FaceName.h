#pragma once

// Face names as producers write them. Vector editors put a CSS-like list of families into
// lfFaceName ("Arial, sans-serif", "'Times New Roman', serif"); fontconfig and every alias table
// know only single families, so the first family of the list is the face.

#include <string>
#include <string_view>

namespace gdi {

/// The first family of a comma-separated list, without surrounding blanks and quotes:
/// " 'Times New Roman' , serif" gives "Times New Roman". A plain face name comes back unchanged.
inline std::string firstFaceName(std::string_view face)
{
    face = face.substr(0, face.find(','));
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    const auto trim = [&](std::string_view s) {
        while (!s.empty() && blank(s.front()))
            s.remove_prefix(1);
        while (!s.empty() && blank(s.back()))
            s.remove_suffix(1);
        return s;
    };
    face = trim(face);
    if (face.size() >= 2 && (face.front() == '"' || face.front() == '\'') && face.back() == face.front())
        face = trim(face.substr(1, face.size() - 2));
    return std::string(face);
}

} // namespace gdi
