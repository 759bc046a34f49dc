#pragma once

namespace shell {

/// What every About item of the screens' Help menus opens: the About box with the program's name,
/// its version and one line about it, in the working language (French when the stored language
/// in lower case is "french"). Modal, through the UI service.
void showAboutBox();

} // namespace shell
