// Drives the real start-up and the panel's darkness slider with a chosen overlay, for timing.
//
//   duskwell_bench xcb|literal|gamma|wayland STEPS
// Starts like the program (settings from $XDG_CONFIG_HOME), then waits. On each line "go" on
// standard input it moves the slider STEPS times, each followed by a round trip to the X server,
// and prints "steps <median ms> <p95 ms>"; on "drag" it moves the slider across its whole range
// back to back, as a fast drag delivers values, and prints "drag <ms>": the time until the
// composited screen shows the last value's tint; on "quit" it ends. "literal" is the reference: one
// translucent Qt window of the overlay's full requested size, repainted at each drawing. "gamma"
// is the program unchanged, meant for a display without a compositing manager: the tint goes to
// the CRTCs' gamma ramps. "wayland" is the program as a Wayland client (the layer-shell layer);
// its screen is read from the X display $DUSKWELL_BENCH_SCREEN, where the compositor runs nested.
// On "shown X Y" it moves the slider STEPS times between its two ends and prints "shown <median
// ms> <p95 ms> <own median ms>": the time from the change until screen pixel X,Y shows it, and
// the part spent in the program until its requests were sent.
#include "app/App.h"
#include "panel/Window1.h"
#include "platform/OverlayWindow.h"
#include "platform/Services.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPainter>
#include <QSlider>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {

using namespace duskwell;

// A translucent window as large as the overlay asks to be, painted by Qt on every flush.
class LiteralWidget : public QWidget {
public:
    LiteralWidget()
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                               Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus |
                               Qt::X11BypassWindowManagerHint)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_ShowWithoutActivating);
    }
    QColor tint = Qt::transparent;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect(), tint);
    }
};

class LiteralOverlay : public platform::OverlayWindow {
public:
    int Create(int left, int top, int width, int height) override
    {
        m_widget.setGeometry(left, top, width, height);
        m_width = width;
        m_height = height;
        return 0;
    }
    void Show() override { m_widget.show(); }
    void Hide() override { m_widget.hide(); }
    int Width() const override { return m_width; }
    int Height() const override { return m_height; }
    void ClearRect(const platform::OverlayRect&) override {}
    void SetRGBFillColor(double red, double green, double blue, double alpha) override
    {
        m_fill = QColor::fromRgbF(static_cast<float>(red), static_cast<float>(green),
                                  static_cast<float>(blue), static_cast<float>(alpha));
    }
    void FillRect(const platform::OverlayRect&) override {}
    void Flush() override
    {
        m_widget.tint = m_fill;
        if (m_widget.isVisible())
            m_widget.repaint(); // painted and put on the screen before returning
    }
    void coverDisplays() override {} // the reference keeps its launch bounds

private:
    LiteralWidget m_widget;
    QColor m_fill;
    int m_width = 0, m_height = 0;
};

void roundTrip(xcb_connection_t* connection)
{
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

// One raw pixel of the composited screen (the root window), as the server stores it.
std::uint32_t screenPixel(xcb_connection_t* connection, int x, int y)
{
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_get_image_reply_t* image = xcb_get_image_reply(
        connection,
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, static_cast<std::int16_t>(x),
                      static_cast<std::int16_t>(y), 1, 1, ~0u),
        nullptr);
    std::uint32_t pixel = 0;
    if (image && xcb_get_image_data_length(image) >= 4)
        std::memcpy(&pixel, xcb_get_image_data(image), 4);
    std::free(image);
    return pixel & 0xffffff;
}

// Runs the event loop (so deferred drawing can happen) for the given time.
void runEvents(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until pixel (x, y) of the screen equals wanted, checking every 2 ms.
// Returns the milliseconds since start, or -1 after timeoutMs.
double waitForPixel(xcb_connection_t* connection, int x, int y, std::uint32_t wanted,
                    const QElapsedTimer& start, int timeoutMs)
{
    QEventLoop loop;
    double result = -1;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (screenPixel(connection, x, y) == wanted) {
            result = static_cast<double>(start.nsecsElapsed()) / 1e6;
            loop.quit();
        } else if (start.elapsed() > timeoutMs) {
            loop.quit();
        }
    });
    poll.start(2);
    loop.exec();
    return result;
}

double percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
    return values[index];
}

} // namespace

int main(int argc, char* argv[])
{
    const std::string kind = argc > 1 ? argv[1] : "";
    const int steps = argc > 2 ? std::max(1, std::atoi(argv[2])) : 200;
    if (kind != "xcb" && kind != "literal" && kind != "gamma" && kind != "wayland") {
        std::fprintf(stderr, "usage: duskwell_bench xcb|literal|gamma|wayland STEPS\n");
        return 2;
    }
    const bool wayland = kind == "wayland";
    qputenv("QT_QPA_PLATFORM", wayland ? "wayland" : "xcb");
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Duskwell"));
    QApplication::setQuitOnLastWindowClosed(false);
    // Where the screen is read: Qt's X server, or the one the Wayland compositor draws into.
    xcb_connection_t* connection =
        wayland ? xcb_connect(std::getenv("DUSKWELL_BENCH_SCREEN"), nullptr)
                : application.nativeInterface<QNativeInterface::QX11Application>()->connection();
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "duskwell_bench: no X display to read the screen from\n");
        return 1;
    }

    // The program's own services; only the literal reference swaps the overlay. "gamma" is the
    // program as it is, run where no compositing manager is, so the tint goes to the ramps.
    platform::Services real;
    platform::Platform services = real.platform();
    if (kind == "literal")
        services.makeOverlay = [] { return std::make_unique<LiteralOverlay>(); };
    App app(services);
    app.start();

    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        std::string line;
        if (!std::getline(std::cin, line) || line == "quit") {
            QCoreApplication::exit(0);
            return;
        }
        QSlider* slider = app.window1()->DarknessSlider;
        int shownX = 0, shownY = 0;
        if (std::sscanf(line.c_str(), "shown %d %d", &shownX, &shownY) == 2) {
            // Each end's tint is read once the screen has settled; then each step from one end
            // to the other is timed until the screen shows it.
            constexpr int kSettleMs = 1500, kTimeoutMs = 10000;
            std::uint32_t ends[2] = {};
            const int values[2] = {slider->minimum(), slider->maximum()};
            for (int end = 0; end < 2; ++end) {
                slider->setValue(values[end]);
                runEvents(kSettleMs);
                ends[end] = screenPixel(connection, shownX, shownY);
            }
            std::vector<double> times, own;
            for (int i = 0; i < steps && ends[0] != ends[1]; ++i) {
                const int end = i % 2; // the slider stands at the other end
                QElapsedTimer start;
                start.start();
                slider->setValue(values[end]);
                // The program's own share: the drawing, until its requests are sent.
                own.push_back(static_cast<double>(start.nsecsElapsed()) / 1e6);
                const double ms =
                    waitForPixel(connection, shownX, shownY, ends[end], start, kTimeoutMs);
                if (ms < 0)
                    break;
                times.push_back(ms);
            }
            if (times.empty())
                std::printf("shown -1 -1 -1\n");
            else
                std::printf("shown %.3f %.3f %.3f\n", percentile(times, 0.5),
                            percentile(times, 0.95), percentile(own, 0.5));
            std::fflush(stdout);
            return;
        }
        if (line == "drag") {
            // A point away from the panel (which opens at 10,70). Each end's tint is read once
            // the screen has settled; the drag then runs from one end to the other.
            constexpr int kX = 700, kY = 20, kSettleMs = 1500;
            slider->setValue(slider->maximum());
            runEvents(kSettleMs);
            const std::uint32_t last = screenPixel(connection, kX, kY);
            slider->setValue(slider->minimum());
            runEvents(kSettleMs);
            if (screenPixel(connection, kX, kY) == last) {
                std::printf("drag -1\n");
                std::fflush(stdout);
                return;
            }
            QElapsedTimer start;
            start.start();
            for (int value = slider->minimum() + 1; value <= slider->maximum(); ++value)
                slider->setValue(value);
            std::printf("drag %.3f\n", waitForPixel(connection, kX, kY, last, start, 120000));
            std::fflush(stdout);
            return;
        }
        std::vector<double> times;
        for (int i = 0; i < steps; ++i) {
            // Up and down the slider's whole range, one step at a time, as a drag would.
            const int span = slider->maximum() - slider->minimum();
            const int phase = i % (2 * span);
            const int value = slider->minimum() + (phase < span ? phase + 1 : 2 * span - phase - 1);
            const auto start = std::chrono::steady_clock::now();
            slider->setValue(value);
            roundTrip(connection);
            times.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
        }
        std::printf("steps %.3f %.3f\n", percentile(times, 0.5), percentile(times, 0.95));
        std::fflush(stdout);
    });
    return QApplication::exec();
}
