#pragma once

#include <cstdint>

namespace ui {

/// The Edit menu's commands, as every screen's menu offers them.
enum class EditCommand : std::uint8_t { Undo = 0, Cut, Copy, Paste, Clear };

/// Runs `command` on the text box that has the focus (a line edit, the text of an editable combo
/// box, a multi-line text box): Undo, Cut, Copy and Paste as their keys do, Clear deletes the
/// selection as the Delete key does. Read-only boxes take only Copy. False (and nothing done)
/// when the focus is not in a text box. User-interface thread only.
bool runEditCommand(EditCommand command);

} // namespace ui
