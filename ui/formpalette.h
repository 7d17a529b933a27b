#pragma once

#include <QPalette>

namespace keyloom {

/// The main window's own light palette: every colour role set in the
/// Active, Inactive and Disabled groups, so nothing falls through to the
/// application palette.
QPalette formPalette();

} // namespace keyloom
