#pragma once

#include <optional>

namespace keyloom::seams {

enum class ColorScheme { Unknown, Light, Dark };

/// The colour scheme the platform reports. Qt before 6.5 reports none.
ColorScheme systemColorScheme();

/// Makes systemColorScheme() answer `scheme` (for tests and screenshots);
/// std::nullopt hands the question back to the platform.
void setColorScheme(std::optional<ColorScheme> scheme);

} // namespace keyloom::seams
