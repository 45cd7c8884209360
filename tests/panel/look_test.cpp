// The windows' texts as they are drawn: readable in a dark palette and unclipped with large fonts.
#include "about/AboutBox.h"
#include "help/Help.h"
#include "panel/Window1.h"
#include "platform/qt/QtDialogs.h"
#include "schedule/ScheduleDriver.h"
#include "schedule/ScheduleWindow.h"
#include "support/PrintDoubles.h"
#include "support/TestPlatform.h"
#include "support/ZoneDoubles.h"
#include "tint/overlay.h"
#include "ui/ClearIndicator.h"
#include "update/selfTest.h"
#include "update/updateWindow.h"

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
#include <QTcpServer>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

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
    // A zone with a place, as most users have: sunset to sunrise can be chosen.
    test::FixedZone zone{0, "Europe/London"};
    std::unique_ptr<Window1> panel;
    std::unique_ptr<ScheduleDriver> driver;
    // Takes the update check's connection and never answers, so its window stays open.
    QTcpServer silent;

    Windows()
    {
        silent.listen(QHostAddress::LocalHost);
        // Opening the update window closes the version window: the version window comes after.
        updateWindow::instance(
            platform, {QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(silent.serverPort())),
                       std::chrono::minutes(5)})
            ->show();
        selfTest::showInstance(platform);
        CreateWindow(module1, platform);
        panel = std::make_unique<Window1>(module1, prefs, platform, [] {});
        driver = std::make_unique<ScheduleDriver>(prefs, clock, zone, doubles.location);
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
        selfTest::closeInstance();
        delete updateWindow::openInstance();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QList<QWidget*> all() const
    {
        return {panel.get(),          AboutBox::openInstance(), ScheduleWindow::openInstance(),
                Help::openInstance(), selfTest::openInstance(), updateWindow::openInstance()};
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

namespace {

void expectLabelsReadableAndWhole(QWidget* window)
{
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

void expectButtonsHoldTheirText(QWidget* window)
{
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        if (!button->isVisible())
            continue;
        SCOPED_TRACE(window->windowTitle().toStdString() + ": " + button->text().toStdString());
        QStyleOptionButton buttonOption;
        buttonOption.initFrom(button);
        const QRect contents =
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &buttonOption, button);
        EXPECT_GE(contents.width(), button->fontMetrics().horizontalAdvance(button->text()));
        EXPECT_GE(contents.height(), button->fontMetrics().height());
    }
}

} // namespace

TEST_P(LookTest, EveryLabelIsReadableAndWhole)
{
    Windows windows;
    for (QWidget* window : windows.all())
        expectLabelsReadableAndWhole(window);
}

// The update prompt is the system's message box, shown modally: it is read while it is open.
TEST_P(LookTest, TheUpdatePromptIsReadableAndWhole)
{
    platform::QuestionDialog prompt;
    prompt.title = "New version available!";
    prompt.message = "Version 1.2.0 is now available. (You are using version 1.1.0.) This is a "
                     "free upgrade. Would you like to automatically download this update (using "
                     "your web browser)?";
    prompt.explanation = "Faster start-up and a clearer switch.";
    prompt.alternateCaption = "Go to Website";
    bool seen = false;
    QTimer::singleShot(0, [&seen] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        seen = true;
        expectLabelsReadableAndWhole(box);
        expectButtonsHoldTheirText(box);
        box->close();
    });
    platform::QtDialogs().ask(prompt);
    EXPECT_TRUE(seen);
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

    for (QWidget* window : windows.all())
        expectButtonsHoldTheirText(window);
    for (QPushButton* button : AboutBox::openInstance()->findChildren<QPushButton*>())
        EXPECT_EQ(button->font(), AboutBox::openInstance()->PushButton1->font())
            << "the About box's buttons' texts come in one size";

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

// The switch and the schedule's choices as drawn: each indicator's outline against the window
// around it, its size against the font, and a click on the words beside it.
TEST_P(LookTest, SwitchesStandOutGrowWithTheFontAndTheirWordsToggleThem)
{
    Windows windows;
    Window1& panel = *windows.panel;
    // A click on the words "Duskwell On" works the switch as a click on its box does.
    ASSERT_TRUE(panel.Checkbox1->isChecked());
    QTest::mouseClick(panel.StaticText4, Qt::LeftButton, {}, panel.StaticText4->rect().center());
    EXPECT_FALSE(panel.Checkbox1->isChecked());
    EXPECT_EQ(windows.prefs.Glasses, "Off");
    EXPECT_FALSE(windows.doubles.overlay.visible);
    QTest::mouseClick(panel.StaticText4, Qt::LeftButton, {}, panel.StaticText4->rect().center());
    EXPECT_TRUE(panel.Checkbox1->isChecked());
    panel.Checkbox1->click(); // unticked, so only its outline is drawn

    ScheduleWindow* schedule = ScheduleWindow::openInstance();
    QList<QAbstractButton*> switches{panel.Checkbox1};
    for (QRadioButton* radio : schedule->findChildren<QRadioButton*>())
        if (!radio->isChecked())
            switches.push_back(radio);
    ASSERT_EQ(switches.size(), 3);
    for (QAbstractButton* button : switches) {
        SCOPED_TRACE(button->accessibleName().isEmpty() ? button->text().toStdString()
                                                        : button->accessibleName().toStdString());
        QWidget* window = button->window();
        QStyleOptionButton option;
        option.initFrom(button);
        const bool radio = qobject_cast<QRadioButton*>(button) != nullptr;
        const QRect indicator = button->style()
                                    ->subElementRect(radio ? QStyle::SE_RadioButtonIndicator
                                                           : QStyle::SE_CheckBoxIndicator,
                                                     &option, button)
                                    .translated(button->mapTo(window, QPoint()));
        // The indicator with a margin of the window around it, as a screenshot shows it.
        const QImage shot = window->grab(indicator.adjusted(-4, -4, 4, 4)).toImage();
        const QColor around = shot.pixel(1, 1);
        double strongest = 1;
        QRect ink;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const double c = contrast(QColor(shot.pixel(x, y)), around);
                strongest = std::max(strongest, c);
                if (c >= 3.0)
                    ink |= QRect(x, y, 1, 1);
            }
        EXPECT_GE(strongest, 3.0) << "the outline hardly stands out from the window";
        // The outline at 3:1 goes all round: its box is the indicator's, and that follows the font.
        const int text = button->fontMetrics().height();
        EXPECT_GE(ink.width(), text * 4 / 5);
        EXPECT_GE(ink.height(), text * 4 / 5);
        EXPECT_LE(ink.width(), indicator.width() + 1);
    }
}

// An outline colour is found whatever the theme, and it is no harsher than it needs to be.
TEST(ClearIndicator, TheOutlineStandsOutFromAnyWindowByThreeToOne)
{
    struct Row {
        const char* name;
        QColor window, text;
    };
    for (const Row& row : {Row{"light", QColor(246, 245, 244), QColor(46, 52, 54)},
                           Row{"dark", QColor(50, 50, 50), QColor(238, 238, 236)},
                           Row{"white on black", Qt::black, Qt::white},
                           Row{"low-contrast theme", QColor(128, 128, 128), QColor(20, 20, 20)}}) {
        SCOPED_TRACE(row.name);
        QPalette palette;
        palette.setColor(QPalette::Window, row.window);
        palette.setColor(QPalette::WindowText, row.text);
        const QColor outline = outlineColor(palette);
        EXPECT_GE(contrastRatio(outline, row.window), 3.0);
        EXPECT_LE(contrastRatio(outline, row.window), contrastRatio(row.text, row.window));
    }
}

INSTANTIATE_TEST_SUITE_P(Looks, LookTest,
                         testing::Values(Look{"light", false, 9}, Look{"dark", true, 9},
                                         Look{"light14pt", false, 14}, Look{"dark14pt", true, 14},
                                         Look{"light18pt", false, 18}, Look{"dark18pt", true, 18}),
                         [](const testing::TestParamInfo<Look>& info) { return info.param.name; });

// With the default font the drawn windows keep their drawn sizes and places; with larger ones they
// grow, and the About box's version line grows with the font.
TEST(PanelLayout, KeepsTheDrawingWithTheDefaultFontAndGrowsForLargerOnes)
{
    const QFont original = QApplication::font();
    auto sizes = [](const Windows& windows) {
        return QList<QSize>{windows.panel->centralWidget()->size(),
                            selfTest::openInstance()->size(), updateWindow::openInstance()->size(),
                            AboutBox::openInstance()->size()};
    };
    QList<QSize> previous{{300, 115}, {212, 103}, {300, 120}, {264, 298}};
    int versionPixels = 0;
    {
        Windows windows;
        EXPECT_EQ(sizes(windows), previous);
        EXPECT_EQ(windows.panel->TintColor->geometry(), QRect(20, 46, 97, 20));
        EXPECT_EQ(windows.panel->Sample->geometry(), QRect(88, 77, 22, 22));
        EXPECT_EQ(selfTest::openInstance()->PushButton1->geometry(), QRect(28, 61, 157, 22));
        // One size for the four labels.
        for (QLabel* label :
             {windows.panel->StaticText2, windows.panel->StaticText3, windows.panel->StaticText4})
            EXPECT_EQ(label->font(), windows.panel->StaticText1->font());
        versionPixels = QFontInfo(AboutBox::openInstance()->StaticText4->font()).pixelSize();
        EXPECT_EQ(versionPixels, 12);
    }
    for (int points : {14, 18}) {
        SCOPED_TRACE(points);
        QFont font = original;
        font.setPointSize(points);
        QApplication::setFont(font);
        Windows windows;
        const QList<QSize> now = sizes(windows);
        for (qsizetype i = 0; i < now.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_GT(now[i].width(), previous[i].width());
            EXPECT_GT(now[i].height(), previous[i].height());
        }
        previous = now;
        const int pixels = QFontInfo(AboutBox::openInstance()->StaticText4->font()).pixelSize();
        EXPECT_GT(pixels, versionPixels);
        versionPixels = pixels;
    }
    QApplication::setFont(original);
}
