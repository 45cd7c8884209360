// The system print dialog, and a page surface that prints through QPrinter.
#include "platform/qt/QtPrinting.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QStringList>
#include <QTextLine>

namespace duskwell::platform {

QtPageSurface::QtPageSurface(std::unique_ptr<QPrinter> printer) : m_printer(std::move(printer))
{
    // A printer that cannot start leaves the painter inactive; drawing then does nothing and the
    // printing system reports the failure, if at all.
    m_painter.begin(m_printer.get());
}

QtPageSurface::~QtPageSurface()
{
    if (m_painter.isActive())
        m_painter.end();
}

double QtPageSurface::toDevice(double points) const
{
    return points * m_printer->resolution() / 72.0;
}

QFont QtPageSurface::deviceFont() const
{
    return QFont(m_font, m_printer.get());
}

void QtPageSurface::setTextFont(const std::string& family)
{
    m_font.setFamily(QString::fromStdString(family));
}

void QtPageSurface::setTextSize(double points)
{
    m_font.setPointSizeF(points);
}

void QtPageSurface::setForeColor(Color colour)
{
    m_colour = QColor(redOf(colour), greenOf(colour), blueOf(colour));
}

void QtPageSurface::setBold(bool bold)
{
    m_font.setBold(bold);
}

void QtPageSurface::drawString(const std::string& text, double x, double y)
{
    m_painter.setFont(deviceFont());
    m_painter.setPen(m_colour);
    m_painter.drawText(QPointF(toDevice(x), toDevice(y)), QString::fromStdString(text));
}

void QtPageSurface::setText(const std::string& text, double width)
{
    m_paragraphs.clear();
    m_lines.clear();
    m_nextLine = 0;
    QStringList paragraphs =
        QString::fromStdString(text).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    // Trailing line breaks draw nothing; left in, they could start a blank last page.
    while (!paragraphs.isEmpty() && paragraphs.last().isEmpty())
        paragraphs.removeLast();

    const QFont font = deviceFont();
    const double lineWidth = toDevice(width);
    for (const QString& paragraph : paragraphs) {
        auto layout = std::make_unique<QTextLayout>(paragraph, font, m_printer.get());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout->setTextOption(option);
        layout->beginLayout();
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLineWidth(lineWidth);
            line.setLeadingIncluded(true);
            // Each line is placed where its block puts it, when it is drawn.
            line.setPosition(QPointF(0, 0));
            m_lines.push_back({layout.get(), line.lineNumber()});
        }
        layout->endLayout();
        m_paragraphs.push_back(std::move(layout));
    }
}

void QtPageSurface::drawBlock(double x, double y, double height)
{
    const QPointF topLeft(toDevice(x), toDevice(y));
    const double limit = toDevice(height);
    m_painter.setPen(m_colour);
    double used = 0;
    bool first = true;
    while (m_nextLine < m_lines.size()) {
        const Line& entry = m_lines[m_nextLine];
        const QTextLine line = entry.layout->lineAt(entry.index);
        // The first line always goes, so a line taller than the block cannot stall the job.
        if (!first && used + line.height() > limit)
            break;
        line.draw(&m_painter, topLeft + QPointF(0, used));
        used += line.height();
        ++m_nextLine;
        first = false;
    }
}

bool QtPageSurface::atEnd() const
{
    return m_nextLine >= m_lines.size();
}

void QtPageSurface::nextPage()
{
    m_printer->newPage();
}

std::unique_ptr<PageSurface> QtPrinting::openPrinterDialog(const PageSetup& setup)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setPageOrientation(setup.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPrintDialog dialog(printer.get(), nullptr);
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    return std::make_unique<QtPageSurface>(std::move(printer));
}

} // namespace duskwell::platform
