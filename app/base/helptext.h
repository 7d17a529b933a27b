#pragma once

#include <QString>

namespace keyloom {

/// The help page, built from identity() on first use.
const QString &_help_text();
/// The About box's text, built from identity() on first use.
const QString &_about_text();

} // namespace keyloom
