// The about box: the program's name, version and credits, and three buttons that open addresses.
#include "about/AboutBox.h"

#include "core/buildinfo.h"
#include "platform/Browser.h"
#include "ui/SingleWindow.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace duskwell {

namespace {

// The credits' names are the program's own invention, not people.
constexpr const char* kCredits = "Developed by\nMara Ellison\n\nSr. Beta Tester\nTobin Hale";

// The layout's sizes, font sizes included, are screen pixels; a wider or taller desktop font would
// clip the text, so the font shrinks a little until every line fits the box.
QFont fitted(QFont font, const QString& text, QSize box)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    auto fits = [&](const QFont& f) {
        const QFontMetrics metrics(f);
        if (metrics.lineSpacing() * lines.size() > box.height() + metrics.leading())
            return false;
        for (const QString& line : lines)
            if (metrics.horizontalAdvance(line) > box.width())
                return false;
        return true;
    };
    while (!fits(font) && font.pixelSize() > 7)
        font.setPixelSize(font.pixelSize() - 1);
    return font;
}

// The desktop's font at its size in pixels, so that fitted() can shrink it pixel by pixel.
QFont pixelFont(QFont font, bool bold)
{
    font.setPixelSize(QFontInfo(font).pixelSize());
    font.setBold(bold);
    return font;
}

QFont arial(int pixels)
{
    // Where Arial itself is missing, fontconfig substitutes a face with the same metrics.
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixels);
    font.setBold(true);
    return font;
}

QLabel* makeLabel(QWidget* parent, const QString& text, const QFont& font, Qt::Alignment align,
                  QRect geometry)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setAlignment(align);
    label->setFont(fitted(font, text, geometry.size()));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
    label->setGeometry(geometry);
    return label;
}

QPushButton* makeButton(QWidget* parent, const QString& text, QRect geometry)
{
    auto* button = new QPushButton(text, parent);
    // Room for the button's own frame and padding on both sides.
    constexpr int kPadding = 12;
    button->setFont(fitted(pixelFont(button->font(), true), text,
                           {geometry.width() - kPadding, geometry.height()}));
    button->setGeometry(geometry);
    return button;
}

} // namespace

AboutBox* AboutBox::showInstance(platform::Browser& browser)
{
    AboutBox* box = SingleWindow<AboutBox>::openOrMake([&] { return new AboutBox(browser); });
    bringToFront(box);
    return box;
}

AboutBox* AboutBox::openInstance()
{
    return SingleWindow<AboutBox>::open();
}

AboutBox::AboutBox(platform::Browser& browser, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      m_browser(browser)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("About..."));
    setFixedSize(264, 298);

    PushButton1 = makeButton(this, QStringLiteral("Email Author"), {72, 180, 120, 22});
    PushButton2 = makeButton(this, QStringLiteral("Visit Web Site"), {72, 217, 120, 22});
    StaticText2 = makeLabel(this, QString::fromUtf8(kCredits), pixelFont(font(), false),
                            Qt::AlignHCenter | Qt::AlignTop, {80, 86, 104, 87});
    StaticText1 =
        makeLabel(this, QStringLiteral("Duskwell"), arial(30), Qt::AlignCenter, {20, 20, 224, 45});
    StaticText3 = makeLabel(this, QStringLiteral("Version:"), arial(12),
                            Qt::AlignLeft | Qt::AlignVCenter, {72, 60, 56, 20});
    StaticText4 = makeLabel(this, QStringLiteral("1.1.0 Intel"), arial(12),
                            Qt::AlignRight | Qt::AlignVCenter, {129, 60, 63, 20});
    SupportButton = makeButton(this, QStringLiteral("Support Quillbrook"), {67, 258, 130, 20});
    SupportButton->setDefault(true);

    setTabOrder(PushButton1, PushButton2);
    setTabOrder(PushButton2, SupportButton);

    StaticText4_Open();

    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });
    connect(SupportButton, &QPushButton::clicked, this, [this] { SupportButton_Action(); });
}

void AboutBox::keyPressEvent(QKeyEvent* event)
{
    // Outside a dialog Qt gives Return to no button, so the window hands it to its default one.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        SupportButton->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void AboutBox::StaticText4_Open()
{
    const QString version = QString::fromUtf8(build::kLongVersion);
    StaticText4->setFont(fitted(StaticText4->font(), version, StaticText4->size()));
    StaticText4->setText(version);
}

void AboutBox::PushButton1_Action()
{
    m_browser.openUrl(build::kAuthorMail);
}

void AboutBox::PushButton2_Action()
{
    m_browser.openUrl(build::kSiteUrl);
}

void AboutBox::SupportButton_Action()
{
    m_browser.openUrl(build::kStoreUrl);
}

} // namespace duskwell
