// How Duskwell names itself to the desktop: names, desktop entry and the icon of every window.
#include "app/identity.h"

#include <QApplication>
#include <QIcon>

namespace duskwell {

void applyApplicationIdentity()
{
    QApplication::setOrganizationName(QStringLiteral("Example"));
    QApplication::setOrganizationDomain(QStringLiteral("example.com"));
    QApplication::setDesktopFileName(QStringLiteral("duskwell"));

    // The sizes packaging/duskwell.qrc compiles into the program.
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/%1x%1/duskwell.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);
}

} // namespace duskwell
