// The Qt page surface printing into a PDF file, read back with poppler's tools.
#include "help/helpText.h"
#include "help/printHelp.h"
#include "platform/qt/QtPrinting.h"
#include "support/PrintDoubles.h"

#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace duskwell {
namespace {

// The print dialog's part, without a dialog: a printer that writes a PDF file.
class PdfPrinting : public platform::Printing {
public:
    explicit PdfPrinting(QString path) : m_path(std::move(path)) {}
    std::unique_ptr<platform::PageSurface> openPrinterDialog(const platform::PageSetup&) override
    {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(m_path);
        printer->setPageOrientation(QPageLayout::Portrait);
        return std::make_unique<platform::QtPageSurface>(std::move(printer));
    }

private:
    QString m_path;
};

QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        ADD_FAILURE() << program.toStdString()
                      << " failed: " << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Page n's text in the order it reads on paper, with every run of white space made one space:
// line breaks fall where the layout wraps, and the gap between sentences may come out as one
// space or two. Without -layout, pdftotext takes the two-space gap of a line for a column gap
// and reorders the line's halves.
QString pageText(const QString& pdf, int page)
{
    const QString n = QString::number(page);
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"), n,
                                             QStringLiteral("-l"), n, pdf, QStringLiteral("-")})
        .simplified();
}

int pageCount(const QString& pdf)
{
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    const auto match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

struct PdfPrintTest : testing::Test {
    QTemporaryDir dir;
    QString pdf = dir.filePath(QStringLiteral("help.pdf"));
    PdfPrinting printing{pdf};
    test::FixedClock clock;

    void print(const std::string& text)
    {
        printHelpText(printing, clock, {[text] { return text; }, [] {}});
    }
};

// Each desktop's help text, printed for real: every paragraph on paper, one footer per page.
TEST_F(PdfPrintTest, HelpTextPrintsWithFooterAndFonts)
{
    const std::pair<const char*, platform::Desktop> desktops[] = {
        {"Mac", platform::Desktop::Mac}, {"Linux", platform::Desktop::Linux}};
    for (const auto& [name, desktop] : desktops) {
        SCOPED_TRACE(name);
        print(helpText(desktop));

        const int pages = pageCount(pdf);
        ASSERT_GE(pages, 1);
        QString body;
        for (int n = 1; n <= pages; ++n) {
            SCOPED_TRACE(n);
            QString text = pageText(pdf, n);
            const QString footer = QStringLiteral("page %1 9:41 AM, 1/24/84").arg(n);
            EXPECT_EQ(text.count(footer), 1) << text.toStdString();
            EXPECT_EQ(text.count(QRegularExpression(QStringLiteral("\\bpage \\d+ "))), 1)
                << "one footer on the page";
            body += text.remove(footer) + u' ';
        }
        body = body.simplified();
        for (std::string_view paragraph : helpParagraphs(desktop)) {
            const QString expected =
                QString::fromUtf8(paragraph.data(), paragraph.size()).simplified();
            EXPECT_TRUE(body.contains(expected)) << paragraph;
        }
    }

    // The body in a bold Courier-like face, the footer in a regular Arial-like one.
    const QStringList fonts = run(QStringLiteral("pdffonts"), {pdf}).split('\n').mid(2);
    const QRegularExpression body(QStringLiteral("(Courier|Mono|Cousine)\\S*Bold"),
                                  QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression footer(QStringLiteral("^\\S*(Arial|LiberationSans|NimbusSans|"
                                                   "Helvetica|Arimo)(?!\\S*Bold)"),
                                    QRegularExpression::CaseInsensitiveOption);
    EXPECT_FALSE(fonts.filter(body).isEmpty()) << fonts.join('\n').toStdString();
    EXPECT_FALSE(fonts.filter(footer).isEmpty()) << fonts.join('\n').toStdString();
}

// Real line breaking and block filling: every page gets its footer, no blank page at the end.
TEST_F(PdfPrintTest, LongTextFlowsOverNumberedPages)
{
    std::string text;
    for (int i = 1; i <= 150; ++i)
        text += "Line " + std::to_string(i) + " of a long help text.\n";
    print(text);

    const int pages = pageCount(pdf);
    ASSERT_GE(pages, 2);
    for (int n = 1; n <= pages; ++n) {
        SCOPED_TRACE(n);
        const QString page = pageText(pdf, n);
        EXPECT_TRUE(page.contains(QStringLiteral("page %1 9:41 AM, 1/24/84").arg(n)))
            << page.toStdString();
        EXPECT_TRUE(page.contains(QStringLiteral("of a long help text"))) << "no blank page";
    }
    EXPECT_TRUE(pageText(pdf, 1).contains(QStringLiteral("Line 1 of")));
    EXPECT_TRUE(pageText(pdf, pages).contains(QStringLiteral("Line 150 of")));
}

} // namespace
} // namespace duskwell
