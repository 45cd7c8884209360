// Prints the help text over as many pages as it needs, with a footer on every page.
#include "help/printHelp.h"

#include "platform/Clock.h"
#include "platform/Printing.h"

namespace duskwell {

namespace {

// The layout is fixed in points; the printer's paper size is never asked for.
constexpr double kBlockLeft = 36;
constexpr double kBlockTop = 36;
constexpr double kBlockWidth = 492;
constexpr double kBlockHeight = 672;
constexpr double kFooterBaseline = 720;
constexpr double kPageNumberLeft = 40;
constexpr double kTimeAndDateLeft = 100;
constexpr double kTextSize = 10;

void setBodyFont(platform::PageSurface& page)
{
    page.setTextFont("Courier");
    page.setBold(true);
}

// The footer's font is set here and undone by setBodyFont before the next page's text.
void drawFooter(platform::PageSurface& page, int pageNumber, const std::string& timeAndDate)
{
    page.setTextFont("Arial");
    page.setBold(false);
    page.drawString("page " + std::to_string(pageNumber), kPageNumberLeft, kFooterBaseline);
    page.drawString(timeAndDate, kTimeAndDateLeft, kFooterBaseline);
}

} // namespace

bool printHelpText(platform::Printing& printing, const platform::Clock& clock,
                   const HelpWindowAccess& help)
{
    platform::PageSetup setup;
    setup.landscape = false;

    // Taken before the dialog opens: every page shows the moment the command was chosen,
    // however long the dialog stays open.
    const platform::LocalDate now = clock.now();
    const std::string timeAndDate = now.shortTime + ", " + now.shortDate;

    // Released as the routine returns, which completes the print job.
    const std::unique_ptr<platform::PageSurface> page = printing.openPrinterDialog(setup);
    if (page) {
        page->setTextFont("Courier");
        page->setTextSize(kTextSize);
        page->setForeColor(RGB(0, 0, 0));
        page->setBold(true);
        page->setText(help.text(), kBlockWidth);

        int pageNumber = 1;
        while (!page->atEnd()) {
            page->drawBlock(kBlockLeft, kBlockTop, kBlockHeight);
            // A further page only when text remains, so no blank page follows the last block.
            if (!page->atEnd()) {
                drawFooter(*page, pageNumber, timeAndDate);
                setBodyFont(*page);
                ++pageNumber;
                page->nextPage();
            }
        }
        drawFooter(*page, pageNumber, timeAndDate);
    }

    help.close();
    return true;
}

} // namespace duskwell
