// The Print Help command: prints the help window's text and closes the window afterwards.
#include "help/FilePrintHelp.h"

#include "help/Help.h"
#include "help/printHelp.h"

#include <QTextEdit>

namespace duskwell {

bool FilePrintHelp_Action(const platform::Platform& platform, std::function<void()> quit)
{
    HelpWindowAccess help;
    help.text = [&platform, &quit] {
        return Help::instance(platform, quit)->TextArea1->toPlainText().toStdString();
    };
    help.close = [] { Help::closeInstance(); };
    return printHelpText(platform.printing, platform.clock, help);
}

} // namespace duskwell
