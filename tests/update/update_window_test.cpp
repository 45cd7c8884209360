// The update check against a local HTTP server, with the dialogs answered and the browser recorded.
#include "core/buildinfo.h"
#include "platform/qt/QtDialogs.h"
#include "support/TestPlatform.h"
#include "update/EndlessServer.h"
#include "update/ManifestClient.h"
#include "update/TinyHttpServer.h"
#include "update/selfTest.h"
#include "update/updateWindow.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace duskwell;
using platform::QuestionAnswer;

namespace {

// A manifest newer than the program's own 1.1.0 that marks the upgrade free.
const QByteArray kManifest120Free = "<CurrentVersion>1.2.0</CurrentVersion>"
                                    "<Description>Fixes and improvements.</Description>"
                                    "<Free>Yes</Free>";

// The failure message the check shows. The codes the rows below expect are HTTP statuses such as
// 404 and 500, and small numbers for a refused, broken or unresolved connection. They also include
// 900 to 903 for a missing version, an oversize or endless answer, a missed deadline and a refused
// redirect.
std::string errorText(int code)
{
    return "There was a communication error with the website. Please try again later. (Code: " +
           std::to_string(code) + ")";
}

// Spins the event loop until done() holds; false if it never does within a generous bound.
bool waitFor(const std::function<bool()>& done)
{
    // 20 s is far above any check here; expiry turns a hang into a failed assertion instead of a
    // stuck test.
    QDeadlineTimer bound(20000);
    while (!done()) {
        if (bound.hasExpired())
            return false;
        // qWait runs the event loop, so sockets, timers and deferred deletes make progress between
        // polls.
        QTest::qWait(5);
    }
    return true;
}

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM"); 0 when it cannot be read.
qint64 statusKiB(const char* field)
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // Matches a line such as "VmRSS:   5120 kB"; with no match the capture is empty and toLongLong
    // yields 0.
    const QRegularExpression line(QString("^%1:\\s+(\\d+) kB$").arg(field),
                                  QRegularExpression::MultilineOption);
    return line.match(QString::fromLatin1(status.readAll())).captured(1).toLongLong();
}

// Lowers the kernel's peak resident size of this process to the present size; false if it can't.
bool resetPeakResidentSize()
{
    QFile clearRefs("/proc/self/clear_refs");
    // Succeeds only if the whole one-byte write goes through; where the file is missing or not
    // writable, the caller falls back to sampling.
    return clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
}

// The platform p with other dialogs.
platform::Platform withDialogs(const platform::Platform& p, platform::Dialogs& dialogs)
{
    // Braced initialization follows the member order of Platform, so this list has to change
    // whenever its members do; only dialogs differs from p.
    return {p.screens, p.makeOverlay, p.makeGamma, dialogs, p.keyboard, p.browser, p.printing,
            p.clock,   p.menus,       p.autostart, p.zone,  p.location, p.desktop};
}

// Scripted dialogs that also note what the update window showed when each message appeared.
class WatchingDialogs : public test::ScriptedDialogs {
public:
    // Parallel to barVisibleAtMessage: one entry per message shown while an update window was
    // open.
    std::vector<std::string> labelAtMessage;
    std::vector<bool> barVisibleAtMessage;

    void message(const std::string& text) override
    {
        // With no open window nothing is noted, so these vectors can be shorter than messages.
        if (updateWindow* window = updateWindow::openInstance()) {
            labelAtMessage.push_back(window->StaticText1->text().toStdString());
            barVisibleAtMessage.push_back(window->ProgressBar1->isVisible());
        }
        // Noted before delegating, so the state seen is the one at the moment the message appears.
        ScriptedDialogs::message(text);
    }
};

class UpdateCheck : public ::testing::Test {
protected:
    test::TestPlatform doubles;
    WatchingDialogs dialogs;
    // Members are built in declaration order, so doubles and dialogs exist before this line uses
    // them.
    platform::Platform platform = withDialogs(doubles.platform(), dialogs);
    test::TinyHttpServer server;
    // A QPointer goes null once the window is destroyed, which closes() and TearDown poll for.
    QPointer<updateWindow> window;

    void TearDown() override
    {
        // Any window left by a failed assertion is closed and awaited, so the next test's instance
        // starts from none.
        if (window)
            window->close();
        waitFor([this] { return window.isNull(); });
    }

    void check(UpdateCheckSettings settings)
    {
        window = updateWindow::instance(platform, settings);
        window->present();
    }
    // Points the check at this test's server with a 30 s deadline.
    void checkServer() { check({server.url(), std::chrono::seconds(30)}); }
    void serve(const QByteArray& raw)
    {
        // raw is captured by value, so every request on any connection gets this same answer.
        server.respond = [raw](const QByteArray&) { return raw; };
    }
    bool closes()
    {
        return waitFor([this] { return window.isNull(); });
    }
};

} // namespace

TEST_F(UpdateCheck, CurrentVersionChangesTheLabelThenSaysSoAndCloses)
{
    // 1.1.0 is the program's own version, so no question is asked.
    serve(server.answer(200, "<CurrentVersion>1.1.0</CurrentVersion><Free>No</Free>"));
    checkServer();

    ASSERT_TRUE(closes());
    // Exactly one request, for the manifest path that url() builds by default.
    EXPECT_EQ(server.requestLines, QList<QByteArray>{"GET /Updates/duskwell.xml HTTP/1.1"});
    EXPECT_EQ(dialogs.messages, std::vector<std::string>{
                                    "You are using the current version. No update is available."});
    // The label already reads current and the progress bar is hidden when the message appears.
    EXPECT_EQ(dialogs.labelAtMessage, std::vector<std::string>{"This version is current."});
    EXPECT_EQ(dialogs.barVisibleAtMessage, std::vector<bool>{false});
    EXPECT_EQ(dialogs.beeps, 0);
    EXPECT_TRUE(dialogs.questions.empty());
    EXPECT_TRUE(doubles.browser.opened.empty());
}

TEST_F(UpdateCheck, NewerOrOtherVersionIsOfferedAndTheAnswerIsActedOn)
{
    const std::string freeMessage =
        "Version 1.2.0 is now available. (You are using version 1.1.0.) This is a free upgrade. "
        "Would you like to automatically download this update (using your web browser)?";
    const std::string paidMessage =
        "Version 2.0.0 is now available. (You are using version 1.1.0.) This is a paid upgrade. "
        "Would you like to automatically download the trial version (using your web browser)?";
    struct Row {
        const char* name;
        QByteArray manifest;
        QuestionAnswer answer;
        std::string message;
        std::string explanation;
        std::vector<std::string> opened;
        bool staysOpen;
    };
    // Each answer leads somewhere different: Action opens the download address, and Cancel opens
    // nothing. Alternate opens the site but leaves the window open until its button is clicked. A
    // lower version is still offered, lowercase yes still counts as free, a missing Free element
    // means paid, and manifest markup reaches the prompt untouched.
    const std::vector<Row> rows = {
        {"free upgrade, download chosen",
         kManifest120Free,
         QuestionAnswer::Action,
         freeMessage,
         "Fixes and improvements.",
         {build::kDownloadUrl},
         false},
        {"paid upgrade, cancelled",
         "<Free>No</Free><Description>Trial.</Description><CurrentVersion>2.0.0</CurrentVersion>",
         QuestionAnswer::Cancel,
         paidMessage,
         "Trial.",
         {},
         false},
        {"lower version, web site chosen",
         "<CurrentVersion>1.0.9</CurrentVersion><Free>yes</Free>",
         QuestionAnswer::Alternate,
         "Version 1.0.9 is now available. (You are using version 1.1.0.) This is a free upgrade. "
         "Would you like to automatically download this update (using your web browser)?",
         "",
         {build::kSiteUrl},
         true},
        {"markup and links in the manifest are passed as they are",
         "<CurrentVersion><i>9</i></CurrentVersion><Description>\n<b>Big</b> &amp; "
         "<a href=\"http://evil.example/x.exe\">get it</a>\n</Description>",
         QuestionAnswer::Action,
         "Version <i>9</i> is now available. (You are using version 1.1.0.) This is a paid "
         "upgrade. Would you like to automatically download the trial version (using your web "
         "browser)?",
         "\n<b>Big</b> &amp; <a href=\"http://evil.example/x.exe\">get it</a>\n",
         {build::kDownloadUrl},
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // State from the previous row is cleared, so the wait below sees only this row's question.
        dialogs.questions.clear();
        dialogs.answers = {row.answer};
        doubles.browser.opened.clear();
        serve(server.answer(200, row.manifest));
        checkServer();

        ASSERT_TRUE(waitFor([this] { return !dialogs.questions.empty(); }));
        const platform::QuestionDialog& prompt = dialogs.questions.front();
        EXPECT_EQ(prompt.title, "New version available!");
        EXPECT_EQ(prompt.message, row.message);
        EXPECT_EQ(prompt.explanation, row.explanation);
        EXPECT_EQ(prompt.alternateCaption, "Go to Website");
        if (row.staysOpen) {
            // A short wait shows the window does not close by itself after Alternate.
            QTest::qWait(20);
            ASSERT_FALSE(window.isNull());
            EXPECT_EQ(window->StaticText1->text(), "Checking for updates...");
            EXPECT_FALSE(window->ProgressBar1->isVisible());
            // PushButton1 is the window's button; clicking it is what closes the window here.
            QTest::mouseClick(window->PushButton1, Qt::LeftButton);
        }
        ASSERT_TRUE(closes());
        EXPECT_EQ(doubles.browser.opened, row.opened);
        // One question per row, so the prompt was not asked twice.
        EXPECT_EQ(dialogs.questions.size(), 1u);
    }
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(dialogs.beeps, 0);
}

// A manifest may hold any amount of text. The real prompt shows the start of each text, cut
// between characters, and fits the screen.
TEST_F(UpdateCheck, LongManifestTextsAreCutSoThePromptFitsTheScreen)
{
    struct Row {
        const char* name;
        QString version;
        QString description;
        // Qt's box gives a line it cannot wrap the screen's whole width plus its margins when
        // the screen is as narrow as the test's; the height is what the text decides.
        bool wraps = true;
    };
    // "lorem ipsum " is 12 characters, so 83333 copies give 999996 characters with a space every
    // 6.
    const QString mega = QString("lorem ipsum ").repeated(1000 * 1000 / 12);
    const std::vector<Row> rows = {
        {"1 MB description", "1.2.0", mega},
        {"1 MB description without a space", "1.2.0", QString(1000 * 1000, 'x'), false},
        {"ten thousand short lines", "1.2.0", QString("line\n").repeated(10000)},
        {"three-byte characters after one byte", "1.2.0",
         "a" + QString::fromUtf8("\u20ac").repeated(300 * 1000)},
        {"1 MB version", "9." + mega, "Fixes."},
    };
    platform::QtDialogs qtDialogs;
    // Everything but the dialogs stays a test double, so the prompt is the real Qt box.
    const platform::Platform real = withDialogs(platform, qtDialogs);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        serve(server.answer(200, "<CurrentVersion>" + row.version.toUtf8() +
                                     "</CurrentVersion><Description>" + row.description.toUtf8() +
                                     "</Description>"));
        QString shownText, shownExplanation;
        QSize shownSize;
        QTimer poll;
        // Polls every 10 ms because the prompt blocks in its own modal loop; the first message box
        // found is read and rejected.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            shownText = box->text();
            shownExplanation = box->informativeText();
            shownSize = box->frameGeometry().size();
            // Rejecting dismisses the prompt with no choice, after which the window is expected to
            // close.
            box->reject();
        });
        poll.start(10);
        window = updateWindow::instance(real, {server.url(), std::chrono::seconds(30)});
        window->present();
        ASSERT_TRUE(closes());

        // The available area, without panels, is what the box must fit.
        const QSize screen = QApplication::primaryScreen()->availableGeometry().size();
        std::printf("[ prompt ] %s: %lld + %lld characters shown, box %d x %d on %d x %d\n",
                    row.name, static_cast<long long>(shownText.size()),
                    static_cast<long long>(shownExplanation.size()), shownSize.width(),
                    shownSize.height(), screen.width(), screen.height());
        // Without a prompt the checks below would compare empty values, so this stops the row
        // first.
        ASSERT_TRUE(shownText.startsWith("Version ")) << "no prompt: " << shownText.toStdString();
        // Only the row with one unbreakable line is excused from the width check, as the Row
        // comment explains.
        if (row.wraps) {
            EXPECT_LE(shownSize.width(), screen.width());
        }
        EXPECT_LE(shownSize.height(), screen.height());
        // Each text is whole, or its start cut between characters and followed by an ellipsis.
        const auto isWholeOrCut = [](const QString& shown, const QString& full) {
            // U+2026 is the ellipsis. No replacement character means no multi-byte sequence was
            // split, and chopped(1) drops the ellipsis before the prefix test.
            return shown == full ||
                   (shown.endsWith(QChar(0x2026)) && !shown.contains(QChar::ReplacementCharacter) &&
                    full.startsWith(shown.chopped(1)));
        };
        // From "Version 1.2.0 is now available. ..." the part before the phrase is "Version
        // 1.2.0", and mid(8) drops the eight characters of "Version " to leave "1.2.0".
        const QString shownVersion = shownText.section(" is now available.", 0, 0).mid(8);
        EXPECT_TRUE(isWholeOrCut(shownVersion, row.version)) << shownVersion.left(80).toStdString();
        EXPECT_TRUE(isWholeOrCut(shownExplanation, row.description))
            << shownExplanation.left(80).toStdString();
        // Whatever the input size, neither text may exceed 300 characters.
        EXPECT_LE(shownExplanation.size(), 300);
        EXPECT_LE(shownText.size(), 300);
    }
}

TEST_F(UpdateCheck, EmptyBodyClosesSilently)
{
    // A body with nothing in it ends without a message, while a non-empty page with no version
    // gives code 900 below.
    serve(server.answer(200, ""));
    checkServer();

    ASSERT_TRUE(closes());
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(dialogs.questions.empty());
    EXPECT_EQ(dialogs.beeps, 0);
}

TEST_F(UpdateCheck, FailuresBeepShowTheirCodeAndClose)
{
    // One byte over 1 MiB; both rows using it expect code 901.
    const QByteArray oversize(1024 * 1024 + 1, 'x');
    // A second server that would answer with the current version; the last check confirms no
    // redirect ever reached it.
    test::TinyHttpServer otherPort;
    otherPort.respond = [](const QByteArray&) -> std::optional<QByteArray> {
        return test::TinyHttpServer::answer(200, "<CurrentVersion>1.1.0</CurrentVersion>");
    };
    quint16 closedPort = 0;
    {
        // gone listens only inside this block, and its destructor stops listening, so closedPort
        // names a port with no listener.
        QTcpServer gone;
        gone.listen(QHostAddress::LocalHost);
        closedPort = gone.serverPort();
    }
    struct Row {
        const char* name;
        std::function<void()> arrange;
        QUrl url;
        // How long the check may wait; only the no-answer row shortens it, to 200 ms.
        std::chrono::milliseconds deadline;
        int code;
    };
    // at(raw) makes an arrange step that serves raw, run when its row starts.
    const auto at = [this](const QByteArray& raw) { return [this, raw] { serve(raw); }; };
    const QUrl manifest = server.url();
    const std::chrono::milliseconds patient = std::chrono::seconds(30);
    const std::vector<Row> rows = {
        // The server answers, but not with a manifest.
        {"not found", at(server.answer(404, "<html>Not Found</html>")), manifest, patient, 404},
        {"server error carrying a manifest", at(server.answer(500, kManifest120Free)), manifest,
         patient, 500},
        {"page without a version", at(server.answer(200, "<html>Welcome</html>")), manifest,
         patient, 900},
        {"version without its closing tag", at(server.answer(200, "<CurrentVersion>1.2.0")),
         manifest, patient, 900},
        // The server misbehaves.
        {"oversize body with a length", at(server.answer(200, oversize)), manifest, patient, 901},
        {"oversize body without a length",
         at("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + oversize), manifest, patient, 901},
        {"answer cut short",
         at("HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\n<Curr"), manifest,
         patient, 2},
        {"not HTTP at all", at("SSH-2.0-OpenSSH\r\nConnection: close\r\n\r\n"), manifest, patient,
         2},
        {"no answer before the deadline", [this] { server.respond = nullptr; }, manifest,
         std::chrono::milliseconds(200), 902},
        {"redirect to another host",
         [this] {
             // The other host is this server by another name; a followed redirect would succeed.
             server.respond = [this](const QByteArray& head) -> std::optional<QByteArray> {
                 // The redirect names localhost, so a request carrying that Host header means the
                 // redirect was followed. Answering with the current version would then end
                 // without error and fail the row.
                 if (head.contains("\r\nHost: localhost"))
                     return server.answer(200, "<CurrentVersion>1.1.0</CurrentVersion>");
                 return server.answer(
                     302, "",
                     "Location: http://localhost:" + QByteArray::number(server.port()) +
                         "/Updates/duskwell.xml\r\n");
             };
         },
         manifest, patient, 903},
        {"redirect to another port on the same host",
         [this, &otherPort] {
             // The other port serves a manifest; a followed redirect would succeed.
             server.respond = [this, &otherPort](const QByteArray&) -> std::optional<QByteArray> {
                 return server.answer(
                     302, "",
                     "Location: http://127.0.0.1:" + QByteArray::number(otherPort.port()) +
                         "/Updates/duskwell.xml\r\n");
             };
         },
         manifest, patient, 903},
        {"redirect to a file", at(server.answer(302, "", "Location: file:///etc/passwd\r\n")),
         manifest, patient, 903},
        {"endless redirects on the site",
         [this] {
             server.respond = [this](const QByteArray&) -> std::optional<QByteArray> {
                 // Each hop names a new path from the request count so far, /hop1 then /hop2 and
                 // on. With no Connection: close, the same connection carries the next request.
                 const QByteArray next = QByteArray::number(server.requestLines.size());
                 return "HTTP/1.1 302 Found\r\nContent-Length: 0\r\nLocation: /hop" + next +
                        "\r\n\r\n";
             };
         },
         manifest, patient, 903},
        // Nobody answers at all.
        {"connection refused", [] {},
         QUrl(QString("http://127.0.0.1:%1/Updates/duskwell.xml").arg(closedPort)), patient, 1},
        {"host not found", [] {}, QUrl("http://duskwell.invalid/Updates/duskwell.xml"), patient, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        dialogs.messages.clear();
        dialogs.beeps = 0;
        // arrange replaces server.respond for this row; the last two rows leave it and use a URL
        // the server never sees.
        row.arrange();
        check({row.url, row.deadline});

        ASSERT_TRUE(closes());
        // Every failure beeps once and shows exactly one message naming its code.
        EXPECT_EQ(dialogs.beeps, 1);
        EXPECT_EQ(dialogs.messages, std::vector<std::string>{errorText(row.code)});
        EXPECT_TRUE(dialogs.questions.empty());
    }
    EXPECT_TRUE(doubles.browser.opened.empty());
    // No redirect to the other port was followed.
    EXPECT_TRUE(otherPort.requestLines.isEmpty());
}

// Whatever a server or anything on the path sends, the check ends with a code and its memory
// stays small: nothing of the answer is kept past what a manifest could need.
TEST_F(UpdateCheck, EndlessAnswersEndWithACodeInBoundedMemory)
{
    // 64 MiB of resident size above idle, allowed per check.
    const qint64 kBoundKiB = 64 * 1024;
    struct Row {
        const char* name;
        QByteArray head;
        QByteArray repeated;
    };
    // Peak resident size above what the process used just before, while one check runs.
    const auto peakAboveIdle = [this](const UpdateCheckSettings& settings, bool& closed) {
        // With the kernel's peak reset, VmHWM catches spikes between samples; otherwise the
        // largest VmRSS seen every 5 ms is the best estimate.
        const qint64 idle = statusKiB("VmRSS");
        const bool peakReset = resetPeakResidentSize();
        qint64 sampledPeak = idle;
        check(settings);
        closed = waitFor([&] {
            sampledPeak = std::max(sampledPeak, statusKiB("VmRSS"));
            return window.isNull();
        });
        return (peakReset ? statusKiB("VmHWM") : sampledPeak) - idle;
    };
    // The first check of a process also starts libcurl and its TLS library, once: measured
    // apart, so that each row shows what its answer costs. (CTest runs each test in a process
    // of its own, so this is the process's first check there.)
    serve(server.answer(404, ""));
    bool firstClosed = false;
    // A 404 with an empty body ends the check quickly with a code.
    const qint64 first = peakAboveIdle({server.url(), std::chrono::seconds(10)}, firstClosed);
    std::printf("[ endless ] a plain first check: peak %lld KiB above idle\n",
                static_cast<long long>(first));
    ASSERT_TRUE(firstClosed);
    EXPECT_LT(first, kBoundKiB);

    const QByteArray filler(1000, 'a');
    const std::vector<Row> rows = {
        {"endless header lines", "HTTP/1.1 200 OK\r\n", "X-Filler: " + filler + "\r\n"},
        {"endless short header lines", "HTTP/1.1 200 OK\r\n", "a:b\r\n"},
        {"one endless header line", "HTTP/1.1 200 OK\r\nX-Filler: ", filler},
        {"endless status line", "HTTP/1.1 200 ", filler},
        {"endless interim answers", {}, "HTTP/1.1 100 Continue\r\n\r\n"},
        {"endless body without a length", "HTTP/1.1 200 OK\r\n\r\n", filler},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        dialogs.messages.clear();
        // The row's head and repeated text are handed to the endless server; written() later
        // reports how much it sent.
        test::EndlessServer endless(row.head, row.repeated);
        // Lets the event loop run before the check starts.
        QTest::qWait(50);
        bool closed = false;
        const qint64 peak = peakAboveIdle({endless.url(), std::chrono::seconds(10)}, closed);
        std::printf("[ endless ] %s: %lld KiB streamed, peak %lld KiB above idle, %s\n", row.name,
                    static_cast<long long>(endless.written() / 1024), static_cast<long long>(peak),
                    dialogs.messages.empty() ? "no message" : dialogs.messages.back().c_str());
        ASSERT_TRUE(closed);
        EXPECT_LT(peak, kBoundKiB);
        // Every endless shape, header or body, ends with the same code as an oversize body.
        EXPECT_EQ(dialogs.messages, std::vector<std::string>{errorText(901)});
    }
}

TEST_F(UpdateCheck, RedirectOnTheSameHostIsFollowed)
{
    // Only the first path is moved, to another path on the same host and port; the new path is
    // answered with the current version.
    server.respond = [this](const QByteArray& head) -> std::optional<QByteArray> {
        if (head.startsWith("GET /Updates/duskwell.xml "))
            return server.answer(301, "", "Location: /Updates/v2/duskwell.xml\r\n");
        return server.answer(200, "<CurrentVersion>1.1.0</CurrentVersion>");
    };
    checkServer();

    ASSERT_TRUE(closes());
    // The original request and the redirected one.
    EXPECT_EQ(server.requestLines.size(), 2);
    EXPECT_EQ(dialogs.messages, std::vector<std::string>{
                                    "You are using the current version. No update is available."});
}

TEST_F(UpdateCheck, ReadsThroughTheSystemProxy)
{
    // The test server stands in for a proxy named the usual way.
    const std::optional<QByteArray> previous = qEnvironmentVariableIsSet("http_proxy")
                                                   ? std::optional(qgetenv("http_proxy"))
                                                   : std::nullopt;
    qputenv("http_proxy", QString("http://127.0.0.1:%1").arg(server.port()).toUtf8());
    serve(server.answer(200, "<CurrentVersion>1.1.0</CurrentVersion>"));
    check({QUrl("http://www.example.com/Updates/duskwell.xml"), std::chrono::seconds(30)});
    // The result is held until the variable is restored, so a failed wait cannot leave the proxy
    // set for later tests.
    const bool closed = closes();
    if (previous)
        qputenv("http_proxy", *previous);
    else
        qunsetenv("http_proxy");

    ASSERT_TRUE(closed);
    // A request sent to a proxy carries the whole URL in its request line, so this shows the check
    // went through the proxy.
    EXPECT_EQ(server.requestLines,
              QList<QByteArray>{"GET http://www.example.com/Updates/duskwell.xml HTTP/1.1"});
    EXPECT_EQ(dialogs.messages, std::vector<std::string>{
                                    "You are using the current version. No update is available."});
}

// Only a redirect that stays with the manifest's server is followed; the move of a site from
// http to https is one.
TEST(RedirectRule, FollowsOnlyTheSameOriginOrItsHttpsUpgrade)
{
    struct Row {
        const char* name;
        const char* from;
        const char* to;
        bool allowed;
    };
    // Default ports count as written out, and hosts compare without case. http may become https
    // only when both sides use their default port; any other scheme, host or port is refused.
    const std::vector<Row> rows = {
        {"same origin, another path", "http://www.example.com/a", "http://www.example.com/b", true},
        {"default port written out", "http://www.example.com/a", "http://www.example.com:80/b",
         true},
        {"host in another case", "http://www.example.com/a", "http://WWW.Example.COM/b", true},
        {"https, same origin", "https://www.example.com/a", "https://www.example.com:443/b", true},
        {"upgrade to https", "http://www.example.com/a", "https://www.example.com/b", true},
        {"another port", "http://www.example.com/a", "http://www.example.com:25/b", false},
        {"another port from a port", "http://127.0.0.1:8080/a", "http://127.0.0.1:8081/b", false},
        {"another host", "http://www.example.com/a", "http://example.com/b", false},
        {"down to http", "https://www.example.com/a", "http://www.example.com/b", false},
        {"upgrade to another port", "http://www.example.com/a", "https://www.example.com:8443/b",
         false},
        {"upgrade from another port", "http://www.example.com:8080/a", "https://www.example.com/b",
         false},
        {"to a file", "http://www.example.com/a", "file:///etc/passwd", false},
        {"to ftp on the same host", "http://www.example.com/a", "ftp://www.example.com/b", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(isRedirectAllowed(QUrl(row.from), QUrl(row.to)), row.allowed);
    }
}

TEST_F(UpdateCheck, ClosingWhileWaitingAbandonsTheRequest)
{
    // Three ways of closing, each tried against a fresh check.
    const std::vector<std::pair<const char*, std::function<void(updateWindow*)>>> ways = {
        {"Cancel button",
         [](updateWindow* w) { QTest::mouseClick(w->PushButton1, Qt::LeftButton); }},
        {"close box", [](updateWindow* w) { w->close(); }},
        {"Escape", [](updateWindow* w) { QTest::keyClick(w, Qt::Key_Escape); }},
    };
    for (const auto& [name, closeWindow] : ways) {
        SCOPED_TRACE(name);
        server.requestLines.clear();
        // With no respond, the server holds the connection unanswered, which keeps the check
        // waiting.
        server.respond = nullptr;
        checkServer();
        // Closing only after the request arrived makes sure it happens while the request is in
        // flight.
        ASSERT_TRUE(waitFor([this] { return server.requestLines.size() == 1; }));

        // What the user sees while the check runs.
        EXPECT_EQ(window->windowTitle(), "Update");
        EXPECT_TRUE(window->isModal());
        EXPECT_EQ(window->StaticText1->text(), "Checking for updates...");
        // A maximum of 0, with a minimum of 0, makes the bar a busy indicator.
        EXPECT_EQ(window->ProgressBar1->maximum(), 0);
        EXPECT_TRUE(window->PushButton1->isDefault());

        closeWindow(window);
        ASSERT_TRUE(closes());
        // The late answer offers a free upgrade; with the request abandoned, it must lead to no
        // question.
        server.answerHeld(server.answer(200, kManifest120Free));
        // Waits until every server-side socket has left the connected state.
        ASSERT_TRUE(waitFor([this] { return !server.anyConnectionOpen(); }));
        // A further pause for anything the late answer might still trigger.
        QTest::qWait(50);
    }
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(dialogs.questions.empty());
    EXPECT_EQ(dialogs.beeps, 0);
}

TEST_F(UpdateCheck, VersionWindowShowsTheLongVersionAndHandsOverToTheCheck)
{
    serve(server.answer(200, "<CurrentVersion>1.1.0</CurrentVersion>"));
    const UpdateCheckSettings settings{server.url(), std::chrono::seconds(30)};
    QPointer<selfTest> version = selfTest::showInstance(platform, settings);
    // A second call returns the same window instead of making another.
    EXPECT_EQ(selfTest::showInstance(platform, settings), version) << "one version window";
    EXPECT_EQ(version->windowTitle(), "Self Test");
    EXPECT_EQ(version->StaticText1->text(), "Version:");
    EXPECT_EQ(version->StaticText2->text(), build::kLongVersion);
    EXPECT_TRUE(version->PushButton1->isDefault());

    // Returns once the check has ended, since every answer here is scripted.
    QTest::mouseClick(version->PushButton1, Qt::LeftButton);
    // The click hands over to the update check, whose scripted outcome closes both windows.
    EXPECT_TRUE(waitFor([&] { return version.isNull() && !updateWindow::openInstance(); }));
    EXPECT_EQ(dialogs.messages, std::vector<std::string>{
                                    "You are using the current version. No update is available."});
}

TEST_F(UpdateCheck, ClosingTheVersionWindowStartsNothing)
{
    QPointer<selfTest> version =
        selfTest::showInstance(platform, {server.url(), std::chrono::seconds(30)});
    version->close();
    EXPECT_TRUE(waitFor([&] { return version.isNull(); }));
    QTest::qWait(20);
    // Closing the version window opens no update window and sends no request.
    EXPECT_EQ(updateWindow::openInstance(), nullptr);
    EXPECT_TRUE(server.requestLines.isEmpty());
}

// The real question dialog must not read markup in the texts it is given.
TEST(QtQuestionDialog, ShowsEveryTextAsPlainText)
{
    const QString markup = "<b>Big</b> &amp; <a href=\"http://evil.example\">x</a>";
    QStringList shown;
    std::vector<Qt::TextFormat> formats;
    // A zero-delay timer fires once ask has entered the box's modal loop, so the box is found as
    // the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        for (const QLabel* label : box->findChildren<QLabel*>()) {
            // Only the labels holding the given texts contain Big; the title and buttons are left
            // out.
            if (label->text().contains("Big")) {
                shown << label->text();
                formats.push_back(label->textFormat());
            }
        }
        box->reject();
    });
    platform::QtDialogs dialogs;
    const QuestionAnswer answer = dialogs.ask(
        {"New version available!", markup.toStdString(), markup.toStdString(), "Go to Website"});

    // Rejecting the box counts as Cancel.
    EXPECT_EQ(answer, QuestionAnswer::Cancel);
    EXPECT_EQ(shown, (QStringList{markup, markup}));
    EXPECT_EQ(formats, (std::vector<Qt::TextFormat>{Qt::PlainText, Qt::PlainText}));
}
