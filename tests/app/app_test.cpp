// The application object: start-up reads the settings file, the panel's close box saves it.
#include "app/App.h"
#include "panel/Window1.h"
#include "support/TestFiles.h"
#include "support/TestPlatform.h"

#include <QComboBox>
#include <QFile>
#include <QSlider>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace duskwell;
using test::readFile;
using test::writeFile;

TEST(App, LoadsTheFileAtStartAndThePanelsCloseBoxSavesItOnce)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("duskwell.txt"));
    writeFile(path, "#Window1Position 200,300\n#MyTint blue\n#Darkness 100\n#Glasses Off\n"
                    "#MyColor 1,2,3\n");
    test::TestPlatform doubles;
    App app(doubles.platform(), path);
    app.start();
    Window1* panel = app.window1();
    EXPECT_EQ(panel->TintColor->currentText(), "Blue");
    EXPECT_EQ(panel->DarknessSlider->value(), 100);
    EXPECT_EQ(panel->pos(), QPoint(300, 200));
    EXPECT_DOUBLE_EQ(doubles.overlay.alpha, 100 / 255.0);

    panel->DarknessSlider->setValue(60);
    panel->close();
    EXPECT_EQ(readFile(path), "#Window1Position 200,300\n#MyTint blue\n#Darkness 60\n"
                              "#Glasses On\n#MyColor 1,2,3\n");

    QFile::remove(path);
    panel->close(); // a second close request while quitting saves nothing more
    EXPECT_FALSE(QFile::exists(path));
}
