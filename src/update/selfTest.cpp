// The version window: shows the program's version and starts the update check.
#include "update/selfTest.h"

#include "core/buildinfo.h"
#include "ui/DesignLayout.h"
#include "ui/SingleWindow.h"
#include "update/updateWindow.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

namespace duskwell {

namespace {

QFont boldFont(QFont font)
{
    font.setBold(true);
    return font;
}

} // namespace

selfTest* selfTest::showInstance(const platform::Platform& platform,
                                 const UpdateCheckSettings& settings)
{
    selfTest* window =
        SingleWindow<selfTest>::openOrMake([&] { return new selfTest(platform, settings); });
    bringToFront(window);
    return window;
}

selfTest* selfTest::openInstance()
{
    return SingleWindow<selfTest>::open();
}

void selfTest::closeInstance()
{
    SingleWindow<selfTest>::close();
}

selfTest::selfTest(const platform::Platform& platform, const UpdateCheckSettings& settings)
    : m_platform(platform), m_settings(settings)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Self Test");
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // The drawn 212 x 103, grown as a whole only when the desktop's font needs more room.
    auto* design = new DesignLayout(this, {212, 103});
    design->setSizeConstraint(QLayout::SetFixedSize);

    StaticText1 = new QLabel("Version:", this);
    StaticText1->setTextFormat(Qt::PlainText);
    StaticText1->setFont(boldFont(StaticText1->font()));
    StaticText1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    design->addWidget(StaticText1, {38, 19, 67, 20}, DesignLayout::labelNeed());

    StaticText2 = new QLabel("1.1.0 Intel", this);
    StaticText2->setTextFormat(Qt::PlainText);
    StaticText2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    StaticText2_Open();
    design->addWidget(StaticText2, {106, 19, 69, 20}, DesignLayout::labelNeed());

    PushButton1 = new QPushButton("Check for Updates", this);
    PushButton1->setFont(boldFont(PushButton1->font()));
    PushButton1->setDefault(true);
    design->addWidget(PushButton1, {28, 61, 157, 22}, DesignLayout::buttonNeed());
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
}

// Escape closes the window like its close box; a closed version window is gone.
void selfTest::reject()
{
    close();
}

// QDialog's own handler would route through reject(), which closes: accept here instead.
void selfTest::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
}

void selfTest::StaticText2_Open()
{
    StaticText2->setText(build::kLongVersion);
}

void selfTest::PushButton1_Action()
{
    // Opening the update window closes this one, so nothing of this object is used afterwards
    // except through the guard.
    QPointer<selfTest> self(this);
    const platform::Platform platform = m_platform;
    const UpdateCheckSettings settings = m_settings;
    QPointer<updateWindow> check = updateWindow::instance(platform, settings);
    if (check)
        check->showModal();
    if (self)
        self->close();
}

} // namespace duskwell
