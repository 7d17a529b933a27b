/*
 * Builds the main window's light QPalette from one fixed table. Each row names a colour role and
 * gives a swatch for each of the Active, Inactive and Disabled groups. formPalette goes through
 * the three groups and, for every row, turns the matching swatch into a brush with brushOf. The
 * table is the only state and nothing writes to it, so every call returns an equal palette.
 */
#include "ui/formpalette.h"

#include <QBrush>
#include <QColor>
#include <QtGlobal>

namespace keyloom {
namespace {

struct Swatch
{
    // The channels go straight into QColor, so each should lie in 0 to 255. a is the alpha, where
    // 255 is opaque.
    int r, g, b, a;
    // Only kHiddenPlaceholder overrides this default. Its NoBrush style keeps the colour, but the
    // brush paints nothing, so inactive and disabled placeholder text does not show.
    Qt::BrushStyle style = Qt::SolidPattern;
};

// One table row, with a swatch for each colour group of a single role.
struct RoleRow
{
    QPalette::ColorRole role;
    Swatch active, inactive, disabled;
};

constexpr Swatch kTextActive{0, 0, 0, 216};
constexpr Swatch kTextDisabled{0, 0, 0, 193};
constexpr Swatch kBlack{0, 0, 0, 255};
constexpr Swatch kWhite{255, 255, 255, 255};
constexpr Swatch kWarmGrey{213, 210, 201, 255};
constexpr Swatch kLightGrey{246, 246, 246, 255};
constexpr Swatch kPaleGrey{250, 250, 250, 255};
constexpr Swatch kSelectionIdle{212, 212, 212, 255};
constexpr Swatch kPureBlue{0, 0, 255, 255};
constexpr Swatch kMagenta{255, 0, 255, 255};
constexpr Swatch kHiddenPlaceholder{0, 0, 0, 128, Qt::NoBrush};

// The Accent row is compiled only against Qt 6.6 or later, because older QPalette has no such
// role. Any role not in the table keeps the brush a default-constructed QPalette gives it.
const RoleRow kRows[] = {
    {QPalette::WindowText, kTextActive, kTextActive, kTextDisabled},
    {QPalette::Button, kLightGrey, kLightGrey, kLightGrey},
    {QPalette::Light, kWhite, kWhite, kWhite},
    {QPalette::Midlight, kPaleGrey, kPaleGrey, kPaleGrey},
    {QPalette::Dark, {191, 191, 191, 255}, {191, 191, 191, 255}, {191, 191, 191, 255}},
    {QPalette::Mid, {176, 176, 176, 255}, {176, 176, 176, 255}, {176, 176, 176, 255}},
    {QPalette::Text, kTextActive, kTextActive, kTextDisabled},
    {QPalette::BrightText, kWhite, kWhite, kWhite},
    {QPalette::ButtonText, kBlack, kBlack, {154, 154, 154, 255}},
    {QPalette::Base, kWhite, kWhite, kWarmGrey},
    {QPalette::Window, kWarmGrey, kLightGrey, kWarmGrey},
    {QPalette::Shadow, kBlack, kBlack, kBlack},
    {QPalette::Highlight, {164, 184, 241, 255}, kSelectionIdle, kSelectionIdle},
    {QPalette::HighlightedText, kTextActive, kTextActive, kTextDisabled},
    {QPalette::Link, {9, 79, 209, 255}, kPureBlue, kPureBlue},
    {QPalette::LinkVisited, kMagenta, kMagenta, kMagenta},
    {QPalette::AlternateBase, kPaleGrey, kPaleGrey, kPaleGrey},
    {QPalette::ToolTipBase, kWhite, kWhite, kWhite},
    {QPalette::ToolTipText, kBlack, kBlack, kBlack},
    {QPalette::PlaceholderText, kBlack, kHiddenPlaceholder, kHiddenPlaceholder},
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    {QPalette::Accent, {0, 36, 213, 255}, {0, 36, 213, 255}, {0, 36, 213, 255}},
#endif
};

QBrush brushOf(const Swatch &s)
{
    QBrush brush(QColor(s.r, s.g, s.b, s.a));
    // The style is set after construction because a brush built from a QColor is solid. Without
    // this line kHiddenPlaceholder would paint its half-transparent black.
    brush.setStyle(s.style);
    return brush;
}

} // namespace

QPalette formPalette()
{
    QPalette palette;
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (const RoleRow &row : kRows) {
            // Picks the column that matches the group. Any group other than Active or Inactive
            // reaches the disabled swatch.
            const Swatch &s = group == QPalette::Active     ? row.active
                              : group == QPalette::Inactive ? row.inactive
                                                            : row.disabled;
            // Both loops cover every group-role pair in the table, so the returned palette never
            // mixes in the application palette for those roles.
            palette.setBrush(group, row.role, brushOf(s));
        }
    }
    return palette;
}

} // namespace keyloom
