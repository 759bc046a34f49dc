#pragma once

#include <QString>

namespace shell {

/// "Version " and the program's version, as the dashboard and the About box both show it.
QString programVersion();

/// What every About item of the screens' Help menus opens: the About box with the program's name,
/// its version and one line about it, in the working language (French when the stored language
/// in lower case is "french"). Modal, through the UI service.
void showAboutBox();

} // namespace shell
