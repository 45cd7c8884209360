// Check boxes and radio buttons a user can see and hit: an outline that stands out from the
// window in light and dark themes, an indicator that grows with the font, and labels that toggle.
#pragma once

#include <QColor>
#include <QPalette>

class QAbstractButton;
class QLabel;

namespace duskwell {

// Gives the button's indicator an outline of at least 3:1 against the window behind it (styles
// draw it barely darker than the window, about 1.2:1 in a dark theme) and a side that follows
// the button's font instead of staying at the style's fixed 14 px.
void makeIndicatorClear(QAbstractButton* button);

// A click on the label does what a click on the button does, as a check box's own text would.
void clickThrough(QLabel* label, QAbstractButton* button);

// The colour between the palette's window text and window that stands out from the window by at
// least the ratio (3:1 by default), as far towards the window as that allows.
QColor outlineColor(const QPalette& palette, double ratio = 3.2);

// WCAG's contrast ratio of two colours, from 1 to 21.
double contrastRatio(const QColor& a, const QColor& b);

} // namespace duskwell
