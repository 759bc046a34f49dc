#pragma once

#include <QString>

#include "app/data/PreferenceObject.h"
#include "platform/basic/Language.h"

// The working language as the order screens test it, from the settings gPreference().
namespace orders {

/// The regional conventions numbers are read and written in.
inline basic::Language workingLanguage()
{
    return basic::languageFromText(gPreference().Language);
}

/// The screens' "reads french in any case" test: French captions, headings and texts.
inline bool isFrench()
{
    return gPreference().Language.compare(u"french", Qt::CaseInsensitive) == 0;
}

/// The messages' "reads english in any case" test: English messages, French otherwise.
inline bool englishMessages()
{
    return gPreference().Language.compare(u"english", Qt::CaseInsensitive) == 0;
}

} // namespace orders
