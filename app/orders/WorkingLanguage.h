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

/// French captions, headings and texts.
inline bool isFrench()
{
    return workingLanguage() == basic::Language::French;
}

/// English messages, French otherwise.
inline bool englishMessages()
{
    return workingLanguage() == basic::Language::English;
}

} // namespace orders
