// The about box: its layout, its one instance and the address each button hands to the browser.
#include "about/AboutBox.h"
#include "core/buildinfo.h"
#include "support/TestPlatform.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace duskwell;

namespace {

// Each test starts and ends with no about box, so the single instance never outlives its browser.
class AboutBoxTest : public testing::Test {
protected:
    // Deletes the box directly instead of closing it; when a test has already destroyed it,
    // openInstance gives null and deleting null does nothing.
    void TearDown() override { delete AboutBox::openInstance(); }
    test::RecordingBrowser browser;
};

} // namespace

TEST_F(AboutBoxTest, LaysOutTheSevenControlsAsDrawn)
{
    AboutBox* box = AboutBox::showInstance(browser);

    EXPECT_EQ(box->windowTitle(), "About...");
    // Equal minimum and maximum sizes mean the layout fixed the window, so neither the size nor
    // any control's place can change after showing.
    EXPECT_EQ(box->size(), QSize(264, 298));
    EXPECT_EQ(box->minimumSize(), box->maximumSize()) << "the window must not be resizable";
    const Qt::WindowFlags flags = box->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(box->isModal());

    struct Row {
        const char* name;
        QWidget* widget;
        QRect geometry;
        QString text;
        bool bold;
    };
    // Each row holds the drawn rectangle as x, y, width, height; StaticText2's text takes five
    // lines, the empty fourth one separating its two credits.
    const Row rows[] = {
        {"PushButton1", box->PushButton1, {72, 180, 120, 22}, "Email Author", true},
        {"PushButton2", box->PushButton2, {72, 217, 120, 22}, "Visit Web Site", true},
        {"StaticText2",
         box->StaticText2,
         {80, 86, 104, 87},
         "Developed by\nMara Ellison\n\nSr. Beta Tester\nTobin Hale",
         false},
        {"StaticText1", box->StaticText1, {20, 20, 224, 45}, "Duskwell", true},
        {"StaticText3", box->StaticText3, {72, 60, 56, 20}, "Version:", true},
        {"StaticText4", box->StaticText4, {129, 60, 63, 20}, build::kLongVersion, true},
        {"SupportButton", box->SupportButton, {67, 258, 130, 20}, "Support Quillbrook", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.widget->geometry(), row.geometry);
        EXPECT_EQ(row.widget->font().bold(), row.bold);
        // qobject_cast gives null for a push button, so the else branch checks the three buttons.
        // Labels must stay plain text with no interaction, so manifest-like markup is never
        // interpreted and the text cannot be selected.
        if (auto* label = qobject_cast<QLabel*>(row.widget)) {
            EXPECT_EQ(label->text(), row.text);
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
            EXPECT_EQ(label->textInteractionFlags(), Qt::NoTextInteraction);
        } else {
            EXPECT_EQ(qobject_cast<QPushButton*>(row.widget)->text(), row.text);
        }
    }

    EXPECT_EQ(box->StaticText1->font().family(), "Arial");
    // A pixel size, not a point size, so 30 here is exactly what the label was given.
    EXPECT_EQ(box->StaticText1->font().pixelSize(), 30);
    EXPECT_EQ(box->StaticText3->font().family(), "Arial");
    EXPECT_TRUE(box->StaticText1->alignment() & Qt::AlignHCenter);
    EXPECT_TRUE(box->StaticText3->alignment() & Qt::AlignLeft);
    EXPECT_TRUE(box->StaticText4->alignment() & Qt::AlignRight);
    EXPECT_TRUE(box->StaticText2->alignment() & Qt::AlignHCenter);

    // Being the only default button is what lets Return reach SupportButton in the test further
    // down.
    EXPECT_TRUE(box->SupportButton->isDefault());
    EXPECT_FALSE(box->PushButton1->isDefault());
    EXPECT_FALSE(box->PushButton2->isDefault());
    // Tab goes from button to button in the drawn order; the labels take no focus.
    std::vector<QWidget*> tabOrder;
    QWidget* w = box->PushButton1;
    // Walks the focus chain once round, from PushButton1 back to it, keeping only widgets that
    // accept Tab focus.
    do {
        if (w->focusPolicy() & Qt::TabFocus)
            tabOrder.push_back(w);
        w = w->nextInFocusChain();
    } while (w != box->PushButton1);
    EXPECT_EQ(tabOrder,
              (std::vector<QWidget*>{box->PushButton1, box->PushButton2, box->SupportButton}));
}

TEST_F(AboutBoxTest, EachButtonHandsExactlyItsAddressToTheBrowser)
{
    AboutBox* box = AboutBox::showInstance(browser);
    struct Row {
        const char* name;
        QPushButton* button;
        std::string address;
    };
    const Row rows[] = {
        {"Email Author", box->PushButton1, build::kAuthorMail},
        {"Visit Web Site", box->PushButton2, build::kSiteUrl},
        {"Support Quillbrook", box->SupportButton, build::kStoreUrl},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Cleared per row, so each click is judged by the one address it alone opened.
        browser.opened.clear();
        QTest::mouseClick(row.button, Qt::LeftButton);
        EXPECT_EQ(browser.opened, std::vector<std::string>{row.address});
        EXPECT_TRUE(box->isVisible()) << "no button closes the about box";
    }

    // The mail address must carry the mailto scheme for the browser to hand it on; the store
    // address must have a query part ending in the language field.
    EXPECT_TRUE(std::string_view(build::kAuthorMail).starts_with("mailto:"));
    EXPECT_TRUE(std::string_view(build::kStoreUrl).ends_with("&lang=en"));
    EXPECT_NE(std::string_view(build::kStoreUrl).find('?'), std::string_view::npos);
}

TEST_F(AboutBoxTest, ReturnPressesTheSupportButtonWhicheverButtonHasFocus)
{
    AboutBox* box = AboutBox::showInstance(browser);
    // Return pressed on a focused button that is not the default still opens the store address, so
    // PushButton1 must not take Return for itself.
    box->PushButton1->setFocus();
    QTest::keyClick(box->PushButton1, Qt::Key_Return);
    EXPECT_EQ(browser.opened, std::vector<std::string>{build::kStoreUrl});
}

TEST_F(AboutBoxTest, OneInstanceAtATimeAndAClosedOneIsGone)
{
    AboutBox* first = AboutBox::showInstance(browser);
    EXPECT_EQ(AboutBox::showInstance(browser), first);
    EXPECT_TRUE(first->isVisible());

    QPointer<AboutBox> closed = first;
    first->close();
    // Closing a WA_DeleteOnClose window only posts a deferred delete; handling it here is what
    // lets the guard turn null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed.isNull()) << "closing the about box destroys it";
    EXPECT_EQ(AboutBox::openInstance(), nullptr);

    // After the old box is destroyed, showInstance must make a new one rather than return a stale
    // pointer.
    AboutBox* fresh = AboutBox::showInstance(browser);
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->isVisible());
}
