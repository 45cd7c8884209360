// Hands addresses to the desktop's browser or mail program.
#include "platform/qt/QtBrowser.h"

#include <QDesktopServices>
#include <QUrl>

namespace duskwell::platform {

void QtBrowser::openUrl(const std::string& url)
{
    QDesktopServices::openUrl(QUrl(QString::fromStdString(url), QUrl::StrictMode));
}

} // namespace duskwell::platform
