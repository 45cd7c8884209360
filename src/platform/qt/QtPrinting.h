// The system print dialog, and a page surface that prints through QPrinter.
#pragma once

#include "platform/Printing.h"

#include <QFont>
#include <QPainter>
#include <QTextLayout>

#include <memory>
#include <vector>

class QPrinter;

namespace duskwell::platform {

// Draws in points on a printer of any resolution. The text is laid out with Qt's text layout
// for the printer itself, so the lines break where the printed glyphs need them to.
class QtPageSurface : public PageSurface {
public:
    // Starts the job on an already set-up printer (from the dialog, or a PDF file in tests).
    explicit QtPageSurface(std::unique_ptr<QPrinter> printer);
    ~QtPageSurface() override;

    void setTextFont(const std::string& family) override;
    void setTextSize(double points) override;
    void setForeColor(Color colour) override;
    void setBold(bool bold) override;
    void drawString(const std::string& text, double x, double y) override;
    void setText(const std::string& text, double width) override;
    void drawBlock(double x, double y, double height) override;
    bool atEnd() const override;
    void nextPage() override;

private:
    double toDevice(double points) const;
    QFont deviceFont() const;

    struct Line {
        const QTextLayout* layout;
        int index;
    };

    std::unique_ptr<QPrinter> m_printer;
    QPainter m_painter;
    QFont m_font;
    QColor m_colour = Qt::black;
    std::vector<std::unique_ptr<QTextLayout>> m_paragraphs;
    std::vector<Line> m_lines;
    std::size_t m_nextLine = 0;
};

class QtPrinting : public Printing {
public:
    std::unique_ptr<PageSurface> openPrinterDialog(const PageSetup& setup) override;
};

} // namespace duskwell::platform
