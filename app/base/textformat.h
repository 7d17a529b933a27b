#pragma once

#include <QString>

namespace keyloom {

/// `n` in decimal with "," between groups of three digits, whatever the locale.
QString withThousands(qint64 n);

} // namespace keyloom
