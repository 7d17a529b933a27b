/*
 * Answers which colour scheme to use: a scheme forced through setColorScheme wins, Qt 6.5 and
 * later otherwise ask the platform's style hints, and anything else gives Unknown.
 */
#include "app/prefs/colorscheme.h"

#include <QtGlobal>
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
#include <QGuiApplication>
#include <QStyleHints>
#endif

namespace keyloom::seams {

namespace {
// A function-local static, so the override exists on first use and is shared by both functions
// below.
std::optional<ColorScheme> &forcedScheme()
{
    static std::optional<ColorScheme> scheme;
    return scheme;
}
} // namespace

ColorScheme systemColorScheme()
{
    if (forcedScheme())
        return *forcedScheme();
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    switch (QGuiApplication::styleHints()->colorScheme()) {
    case Qt::ColorScheme::Dark:
        return ColorScheme::Dark;
    case Qt::ColorScheme::Light:
        return ColorScheme::Light;
    case Qt::ColorScheme::Unknown:
        break;
    }
#endif
    return ColorScheme::Unknown;
}

void setColorScheme(std::optional<ColorScheme> scheme)
{
    forcedScheme() = scheme;
}

} // namespace keyloom::seams
