// The about box: the program's name, version and credits, and three buttons that open addresses.
#include "about/AboutBox.h"

#include "core/buildinfo.h"
#include "platform/Browser.h"
#include "ui/DesignLayout.h"
#include "ui/SingleWindow.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>

namespace duskwell {

namespace {

// The credits' names are the program's own invention, not people.
constexpr const char* kCredits = "Developed by\nMara Ellison\n\nSr. Beta Tester\nTobin Hale";

QFont boldFont(QFont font)
{
    font.setBold(true);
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

QLabel* makeLabel(QWidget* parent, const QString& text, const QFont& font, Qt::Alignment align)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setAlignment(align);
    // The text keeps the palette's colour: black in a light theme, light in a dark one.
    label->setFont(font);
    return label;
}

QPushButton* makeButton(QWidget* parent, const QString& text)
{
    auto* button = new QPushButton(text, parent);
    button->setFont(boldFont(button->font()));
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
    // The drawn 264 x 298, grown as a whole only when the desktop's font needs more room.
    auto* design = new DesignLayout(this, {264, 298});
    design->setSizeConstraint(QLayout::SetFixedSize);
    const DesignLayout::Need label = DesignLayout::labelNeed();
    const DesignLayout::Need button = DesignLayout::buttonNeed();

    PushButton1 = makeButton(this, QStringLiteral("Email Author"));
    design->addWidget(PushButton1, {72, 180, 120, 22}, button);
    PushButton2 = makeButton(this, QStringLiteral("Visit Web Site"));
    design->addWidget(PushButton2, {72, 217, 120, 22}, button);
    StaticText2 =
        makeLabel(this, QString::fromUtf8(kCredits), font(), Qt::AlignHCenter | Qt::AlignTop);
    design->addWidget(StaticText2, {80, 86, 104, 87}, label);
    StaticText1 = makeLabel(this, QStringLiteral("Duskwell"), arial(30), Qt::AlignCenter);
    design->addWidget(StaticText1, {20, 20, 224, 45}, label);
    // The version line is body text: it grows with the desktop's font as the credits do.
    const int versionPixels = DesignLayout::followingFont(12, font());
    StaticText3 = makeLabel(this, QStringLiteral("Version:"), arial(versionPixels),
                            Qt::AlignLeft | Qt::AlignVCenter);
    design->addWidget(StaticText3, {72, 60, 56, 20}, label);
    StaticText4 = makeLabel(this, QStringLiteral("1.1.0 Intel"), arial(versionPixels),
                            Qt::AlignRight | Qt::AlignVCenter);
    design->addWidget(StaticText4, {129, 60, 63, 20}, label);
    SupportButton = makeButton(this, QStringLiteral("Support Quillbrook"));
    design->addWidget(SupportButton, {67, 258, 130, 20}, button);
    SupportButton->setDefault(true);
    // The three buttons share one size, condensed a little where the desktop's font runs wide.
    design->condense({PushButton1, PushButton2, SupportButton});
    SupportButton->setToolTip(QStringLiteral("Opens the store's order page in your browser"));
    PushButton1->setToolTip(QStringLiteral("Writes to the author in your mail program"));
    PushButton2->setToolTip(QStringLiteral("Opens the web site in your browser"));

    // Escape closes the box, as it closes the other windows that are not the panel.
    auto* escape = new QShortcut(QKeySequence::Cancel, this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);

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
    StaticText4->setText(QString::fromUtf8(build::kLongVersion));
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
