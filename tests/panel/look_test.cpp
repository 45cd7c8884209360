// The windows' texts as they are drawn: readable in a dark palette and unclipped with large fonts.
#include "about/AboutBox.h"
#include "help/Help.h"
#include "panel/Window1.h"
#include "schedule/ScheduleDriver.h"
#include "schedule/ScheduleWindow.h"
#include "support/PrintDoubles.h"
#include "support/TestPlatform.h"
#include "support/ZoneDoubles.h"
#include "tint/overlay.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace duskwell;

namespace {

double luminance(QColor c)
{
    auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(QColor a, QColor b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// What a label shows: its background (the commonest colour), the strongest contrast of its text
// against it, and the box its ink covers.
struct Ink {
    double contrast = 1;
    QRect box;
};

Ink inkOf(const QImage& image)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.begin(); it != counts.end(); ++it)
        if (it.value() > most)
            most = it.value(), background = it.key();
    Ink ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const double c = contrast(QColor(image.pixel(x, y)), QColor(background));
            ink.contrast = std::max(ink.contrast, c);
            if (c > 1.5)
                ink.box |= QRect(x, y, 1, 1);
        }
    return ink;
}

// The ink of the same text drawn in the same font with room to spare: what an unclipped label
// would show.
QSize freeInk(const QLabel& label)
{
    const QFontMetrics metrics(label.font());
    const QRect bounds =
        metrics.boundingRect(QRect(0, 0, 2000, 2000), Qt::AlignLeft | Qt::AlignTop, label.text());
    QImage image(bounds.size() + QSize(40, 40), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(label.font());
    painter.setPen(Qt::black);
    painter.drawText(QRect(QPoint(20, 20), bounds.size()), Qt::AlignLeft | Qt::AlignTop,
                     label.text());
    painter.end();
    return inkOf(image).box.size();
}

QPalette darkPalette()
{
    QPalette p;
    p.setColor(QPalette::Window, QColor(53, 53, 53));
    p.setColor(QPalette::WindowText, QColor(238, 238, 236));
    p.setColor(QPalette::Base, QColor(35, 35, 35));
    p.setColor(QPalette::AlternateBase, QColor(53, 53, 53));
    p.setColor(QPalette::Text, QColor(238, 238, 236));
    p.setColor(QPalette::Button, QColor(60, 60, 60));
    p.setColor(QPalette::ButtonText, QColor(238, 238, 236));
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, QColor(53, 53, 53));
    p.setColor(QPalette::ToolTipText, QColor(238, 238, 236));
    return p;
}

// Every window of the program that shows text, opened under the palette and font of the case.
struct Windows {
    test::TestPlatform doubles;
    platform::Platform platform = doubles.platform();
    Module1 module1;
    PrefModule prefs{"Gray", 85, "On", 70, 10, {}};
    test::FixedClock clock;
    test::FixedZone zone{0};
    std::unique_ptr<Window1> panel;
    std::unique_ptr<ScheduleDriver> driver;

    Windows()
    {
        CreateWindow(module1, platform);
        panel = std::make_unique<Window1>(module1, prefs, platform, [] {});
        driver = std::make_unique<ScheduleDriver>(prefs, clock, zone);
        panel->show();
        AboutBox::showInstance(doubles.browser);
        ScheduleWindow::showInstance(prefs, *driver);
        Help::instance(platform, {});
        QApplication::processEvents();
    }
    ~Windows()
    {
        delete AboutBox::openInstance();
        delete ScheduleWindow::openInstance();
        Help::closeInstance();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QList<QWidget*> all() const
    {
        return {panel.get(), AboutBox::openInstance(), ScheduleWindow::openInstance(),
                Help::openInstance()};
    }
};

struct Look {
    const char* name;
    bool dark;
    int points;
};

} // namespace

class LookTest : public testing::TestWithParam<Look> {
protected:
    void SetUp() override
    {
        m_font = QApplication::font();
        m_palette = QApplication::palette();
        m_style = QApplication::style()->name();
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        if (GetParam().dark)
            QApplication::setPalette(darkPalette());
        QFont font = m_font;
        font.setPointSize(GetParam().points);
        QApplication::setFont(font);
    }
    void TearDown() override
    {
        QApplication::setFont(m_font);
        QApplication::setPalette(m_palette);
        QApplication::setStyle(m_style);
    }

private:
    QFont m_font;
    QPalette m_palette;
    QString m_style;
};

TEST_P(LookTest, EveryLabelIsReadableAndWhole)
{
    Windows windows;
    for (QWidget* window : windows.all()) {
        SCOPED_TRACE(window->windowTitle().toStdString());
        for (QLabel* label : window->findChildren<QLabel*>()) {
            if (label->text().isEmpty() || !label->isVisible())
                continue;
            SCOPED_TRACE(label->text().toStdString());
            // Taken from the window, so the label stands on the background it has there.
            const Ink ink =
                inkOf(window->grab(QRect(label->mapTo(window, QPoint()), label->size())).toImage());
            EXPECT_GE(ink.contrast, 4.5);
            // A clipped text shows less ink than the same text drawn with room to spare. Labels
            // that wrap their text are laid out by their window's layout, which gives them room.
            if (!label->wordWrap()) {
                const QSize whole = freeInk(*label);
                EXPECT_GE(ink.box.width(), whole.width() - 1);
                EXPECT_GE(ink.box.height(), whole.height() - 1);
            }
        }
    }
}

TEST_P(LookTest, MenusAndButtonsHoldTheirTextAndTheHelpTextFollowsThePalette)
{
    Windows windows;
    QComboBox* menu = windows.panel->TintColor;
    QStyleOptionComboBox option;
    option.initFrom(menu);
    const QRect field = menu->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                      QStyle::SC_ComboBoxEditField, menu);
    EXPECT_GE(field.height(), menu->fontMetrics().height()) << "the tint menu's text is cut";
    EXPECT_GE(field.width(), menu->fontMetrics().horizontalAdvance(QStringLiteral("My Tint")));

    for (QPushButton* button : AboutBox::openInstance()->findChildren<QPushButton*>()) {
        SCOPED_TRACE(button->text().toStdString());
        QStyleOptionButton buttonOption;
        buttonOption.initFrom(button);
        const QRect contents =
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &buttonOption, button);
        EXPECT_GE(contents.width(), button->fontMetrics().horizontalAdvance(button->text()));
        EXPECT_GE(contents.height(), button->fontMetrics().height());
        EXPECT_EQ(button->font(), AboutBox::openInstance()->PushButton1->font())
            << "the buttons' texts come in one size";
    }

    Help* helpWindow = Help::openInstance();
    QTextEdit* help = helpWindow->TextArea1;
    const QImage shown =
        helpWindow
            ->grab(QRect(help->viewport()->mapTo(helpWindow, QPoint()), help->viewport()->size()))
            .toImage();
    EXPECT_GE(inkOf(shown).contrast, 4.5);
    const QColor base = shown.pixel(shown.width() - 2, shown.height() - 2);
    EXPECT_LT(contrast(base, QApplication::palette().color(QPalette::Base)), 1.1)
        << "the help text's background is not the palette's";
}

INSTANTIATE_TEST_SUITE_P(Looks, LookTest,
                         testing::Values(Look{"light", false, 9}, Look{"dark", true, 9},
                                         Look{"dark14pt", true, 14}, Look{"dark18pt", true, 18}),
                         [](const testing::TestParamInfo<Look>& info) { return info.param.name; });

// With the default font the panel keeps its drawn size and places; with larger ones it grows.
TEST(PanelLayout, KeepsTheDrawingWithTheDefaultFontAndGrowsForLargerOnes)
{
    const QFont original = QApplication::font();
    {
        Windows windows;
        EXPECT_EQ(windows.panel->centralWidget()->size(), QSize(300, 115));
        EXPECT_EQ(windows.panel->TintColor->geometry(), QRect(20, 46, 97, 20));
        EXPECT_EQ(windows.panel->Sample->geometry(), QRect(88, 77, 22, 22));
        // One size for the four labels.
        for (QLabel* label :
             {windows.panel->StaticText2, windows.panel->StaticText3, windows.panel->StaticText4})
            EXPECT_EQ(label->font(), windows.panel->StaticText1->font());
    }
    QSize previous(300, 115);
    for (int points : {14, 18}) {
        SCOPED_TRACE(points);
        QFont font = original;
        font.setPointSize(points);
        QApplication::setFont(font);
        Windows windows;
        const QSize size = windows.panel->centralWidget()->size();
        EXPECT_GT(size.width(), previous.width());
        EXPECT_GT(size.height(), previous.height());
        previous = size;
    }
    QApplication::setFont(original);
}
