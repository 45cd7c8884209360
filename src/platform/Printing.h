// The system print dialog and the page surface a print job draws on.
#pragma once

#include "core/Color.h"

#include <memory>
#include <string>

namespace duskwell::platform {

struct PageSetup {
    bool landscape = false;
};

// One print job. Coordinates and sizes are points (1/72 inch) from the top-left corner of the
// page's printable area, y downwards, whatever the printer's resolution. The job is complete
// when the surface is destroyed.
class PageSurface {
public:
    virtual ~PageSurface() = default;
    /// The typeface of later strings and of a text set later.
    virtual void setTextFont(const std::string& family) = 0;
    /// The size in points of later strings and of a text set later.
    virtual void setTextSize(double points) = 0;
    /// The colour of everything drawn later.
    virtual void setForeColor(Color colour) = 0;
    /// Whether later strings and a text set later are bold.
    virtual void setBold(bool bold) = 0;
    /// Draws one line, unwrapped, its left end at x and its baseline at y.
    virtual void drawString(const std::string& text, double x, double y) = 0;
    /// Takes the text to flow over the pages in the current font settings, wrapped at width;
    /// line breaks in it end paragraphs.
    virtual void setText(const std::string& text, double width) = 0;
    /// Draws the next whole lines of the text that fit into a block of the text's width and this
    /// height, top-left corner at (x, y); at least one line while any remain, so a job always
    /// ends.
    virtual void drawBlock(double x, double y, double height) = 0;
    /// Whether no line of the text remains to be drawn (also true before any text is set).
    virtual bool atEnd() const = 0;
    /// Ends the current page and continues on a new one.
    virtual void nextPage() = 0;
};

class Printing {
public:
    virtual ~Printing() = default;
    /// Shows the system print dialog with no parent window; the first page's surface, or
    /// nothing when the user cancels.
    virtual std::unique_ptr<PageSurface> openPrinterDialog(const PageSetup& setup) = 0;
};

} // namespace duskwell::platform
