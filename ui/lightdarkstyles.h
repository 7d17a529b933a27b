#pragma once

inline constexpr char LIGHT_STYLESHEET[] = "";
inline constexpr char DARK_STYLESHEET[] = "";
