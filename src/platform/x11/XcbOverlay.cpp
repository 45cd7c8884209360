// The overlay as raw X11 windows over xcb: the X server paints the tint itself.
#include "platform/x11/XcbOverlay.h"

#include "platform/Screens.h"
#include "platform/x11/deviceParts.h"
#include "platform/x11/xcbReply.h"

#include <QGuiApplication>
#include <QTimer>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/shape.h>
#include <xcb/xcbext.h> // xcb_poll_for_reply
#include <xcb/xfixes.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace duskwell::platform {

namespace {

constexpr char kTitle[] = "Duskwell tint";
// WM_CLASS: instance name, then class name, each ending in a zero byte.
constexpr char kClass[] = "duskwell\0Duskwell";
constexpr int kRetryMs = 4;
// How long a compositing manager that took over from another is given to set itself up before
// the layer's windows are made again for it.
constexpr int kRestartMs = 250;

std::uint32_t channel(double value)
{
    return static_cast<std::uint32_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255.0));
}

bool contains(const Rect& outer, const Rect& inner)
{
    return inner.left >= outer.left && inner.top >= outer.top &&
           std::int64_t{inner.left} + inner.width <= std::int64_t{outer.left} + outer.width &&
           std::int64_t{inner.top} + inner.height <= std::int64_t{outer.top} + outer.height;
}

// The window an event about a window's children is about, and the window it was reported to
// (the root, for the news the layer asks for); nothing for other events. Each of these events
// holds the two where MapNotify does.
std::optional<std::pair<xcb_window_t, xcb_window_t>> childNews(const xcb_generic_event_t& event)
{
    switch (event.response_type & 0x7f) {
    case XCB_CREATE_NOTIFY:
    case XCB_DESTROY_NOTIFY:
    case XCB_UNMAP_NOTIFY:
    case XCB_MAP_NOTIFY:
    case XCB_REPARENT_NOTIFY:
    case XCB_CONFIGURE_NOTIFY:
    case XCB_GRAVITY_NOTIFY:
    case XCB_CIRCULATE_NOTIFY: {
        const auto& news = reinterpret_cast<const xcb_map_notify_event_t&>(event);
        return std::pair{news.window, news.event};
    }
    default:
        return std::nullopt;
    }
}

} // namespace

XcbOverlay::XcbOverlay(Screens& screens) : m_screens(screens)
{
    if (auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr)
        m_connection = x11->connection();
    m_clock.start();
    // A few milliseconds: well under a frame, and long enough not to spin while the server fills.
    m_retry.setSingleShot(true);
    m_retry.setInterval(kRetryMs);
    QObject::connect(&m_retry, &QTimer::timeout, &m_postTarget, [this] { sendPending(); });
    m_restart.setSingleShot(true);
    m_restart.setInterval(kRestartMs);
    QObject::connect(&m_restart, &QTimer::timeout, &m_postTarget, [this] { restartLayer(); });
}

XcbOverlay::~XcbOverlay()
{
    if (!m_connection)
        return;
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeNativeEventFilter(this);
    // Else the reply would sit in xcb's queue for the rest of the connection.
    if (m_inFlight)
        xcb_discard_reply(m_connection, m_redrawDone.sequence);
    for (const Part& part : m_parts)
        xcb_destroy_window(m_connection, part.window);
    if (m_selectionWatcher != XCB_NONE)
        xcb_destroy_window(m_connection, m_selectionWatcher);
    if (m_colormap != XCB_NONE)
        xcb_free_colormap(m_connection, m_colormap);
    xcb_flush(m_connection);
}

xcb_atom_t XcbOverlay::atom(const char* name) const
{
    const auto cookie =
        xcb_intern_atom(m_connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(m_connection, cookie, nullptr));
    return reply ? reply->atom : XCB_NONE;
}

bool XcbOverlay::findArgbVisual(xcb_visualid_t& visual) const
{
    const xcb_setup_t* setup = xcb_get_setup(m_connection);
    for (auto screen = xcb_setup_roots_iterator(setup); screen.rem; xcb_screen_next(&screen)) {
        if (screen.data->root != m_root)
            continue;
        for (auto depth = xcb_screen_allowed_depths_iterator(screen.data); depth.rem;
             xcb_depth_next(&depth)) {
            if (depth.data->depth != 32)
                continue;
            // The pixel arithmetic in flush() assumes this channel layout, alpha on top.
            for (auto v = xcb_depth_visuals_iterator(depth.data); v.rem; xcb_visualtype_next(&v)) {
                if (v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR && v.data->red_mask == 0xff0000 &&
                    v.data->green_mask == 0x00ff00 && v.data->blue_mask == 0x0000ff) {
                    visual = v.data->visual_id;
                    return true;
                }
            }
        }
    }
    return false;
}

int XcbOverlay::Create(int left, int top, int width, int height)
{
    if (!m_connection || width <= 0 || height <= 0 || m_colormap != XCB_NONE)
        return 1;
    if (!setUp())
        return 1;
    const Rect requested{left, top, width, height};
    for (const Rect& part : wantedParts(&requested))
        makeWindow(part);
    if (m_parts.empty()) {
        xcb_free_colormap(m_connection, m_colormap);
        m_colormap = XCB_NONE;
        return 1;
    }

    setSize(width, height);
    QCoreApplication::instance()->installNativeEventFilter(this);
    watchStacking();
    watchCompositor();
    xcb_flush(m_connection);
    return 0;
}

bool XcbOverlay::setUp()
{
    // An overlay that is not click-through would lock the user out of the desktop.
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(m_connection, &xcb_shape_id);
    if (!shape || !shape->present)
        return false;

    // Qt opened $DISPLAY, whose screen number names the root window and the compositor's
    // selection.
    char* host = nullptr;
    int display = 0;
    if (!xcb_parse_display(nullptr, &host, &display, &m_screenNumber) || m_screenNumber < 0)
        m_screenNumber = 0;
    std::free(host);
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    for (int i = 0; i < m_screenNumber && screens.rem > 1; ++i)
        xcb_screen_next(&screens);
    m_root = screens.data->root;

    if (!findArgbVisual(m_visual))
        return false;
    m_colormap = xcb_generate_id(m_connection);
    xcb_create_colormap(m_connection, XCB_COLORMAP_ALLOC_NONE, m_colormap, m_root, m_visual);
    return true;
}

std::vector<Rect> XcbOverlay::wantedParts(const Rect* requested) const
{
    const std::vector<Display> displays = m_screens.displays();
    const Rect area = requested ? *requested : displaysBounds(displays);
    const std::vector<Rect> found = devicePixelParts(area, displays);
    std::vector<Rect> parts;
    for (const Rect& part : found) {
        // A display that mirrors another would otherwise get the tint twice, one over the other.
        const bool duplicate = std::any_of(parts.begin(), parts.end(), [&](const Rect& earlier) {
            return contains(earlier, part);
        });
        if (!duplicate && part.width <= 0xffff && part.height <= 0xffff)
            parts.push_back(part);
    }
    return parts;
}

bool XcbOverlay::makeWindow(const Rect& rect)
{
    xcb_create_window_value_list_t values{};
    values.background_pixel = m_pixel; // transparent until the first flush
    values.border_pixel = 0;           // a depth other than the parent's needs one, else BadMatch
    values.override_redirect = 1;
    values.colormap = m_colormap;
    const xcb_window_t window = xcb_generate_id(m_connection);
    const auto cookie = xcb_create_window_aux_checked(
        m_connection, 32, window, m_root, static_cast<std::int16_t>(rect.left),
        static_cast<std::int16_t>(rect.top), static_cast<std::uint16_t>(rect.width),
        static_cast<std::uint16_t>(rect.height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, m_visual,
        XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_COLORMAP,
        &values);
    if (XcbReply<xcb_generic_error_t> error{xcb_request_check(m_connection, cookie)})
        return false;
    // No input region: every click goes to whatever lies beneath.
    xcb_shape_rectangles(m_connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT,
                         XCB_CLIP_ORDERING_UNSORTED, window, 0, 0, 0, nullptr);
    setHints(window);
    if (m_mapped)
        xcb_map_window(m_connection, window); // on top of every other window, as the rest are
    m_parts.push_back({window, rect});
    return true;
}

void XcbOverlay::coverDisplays()
{
    if (m_colormap == XCB_NONE)
        return; // no layer was made
    const std::vector<Rect> wanted = wantedParts(nullptr);
    std::erase_if(m_parts, [&](const Part& part) {
        if (std::find(wanted.begin(), wanted.end(), part.rect) != wanted.end())
            return false;
        xcb_destroy_window(m_connection, part.window);
        return true;
    });
    for (const Rect& rect : wanted) {
        if (std::none_of(m_parts.begin(), m_parts.end(),
                         [&](const Part& part) { return part.rect == rect; }))
            makeWindow(rect);
    }
    xcb_flush(m_connection);
}

void XcbOverlay::setHints(xcb_window_t window) const
{
    auto setString = [&](xcb_atom_t property, xcb_atom_t type, const char* text, std::size_t size) {
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, property, type, 8,
                            static_cast<std::uint32_t>(size), text);
    };
    setString(XCB_ATOM_WM_NAME, XCB_ATOM_STRING, kTitle, sizeof kTitle - 1);
    setString(atom("_NET_WM_NAME"), atom("UTF8_STRING"), kTitle, sizeof kTitle - 1);
    setString(XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, kClass, sizeof kClass);

    // Compositors read these to leave the layer alone (no shadow, no fading, not in a pager).
    const xcb_atom_t type = atom("_NET_WM_WINDOW_TYPE_NOTIFICATION");
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_WINDOW_TYPE"),
                        XCB_ATOM_ATOM, 32, 1, &type);
    const xcb_atom_t state[] = {atom("_NET_WM_STATE_ABOVE"), atom("_NET_WM_STATE_SKIP_TASKBAR"),
                                atom("_NET_WM_STATE_SKIP_PAGER")};
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_STATE"),
                        XCB_ATOM_ATOM, 32, 3, state);
}

void XcbOverlay::watchStacking()
{
    // On Qt's connection Qt listens on the root window too: add to its event mask, do not
    // replace it, and keep from Qt the news it did not ask for.
    XcbReply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
        m_connection, xcb_get_window_attributes(m_connection, m_root), nullptr));
    const std::uint32_t before = attributes ? attributes->your_event_mask : 0;
    m_hideRootNewsFromQt = !(before & XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
    const std::uint32_t mask = before | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
}

void XcbOverlay::watchCompositor()
{
    m_compositorSelection = atom(("_NET_WM_CM_S" + std::to_string(m_screenNumber)).c_str());

    const xcb_query_extension_reply_t* xfixes =
        xcb_get_extension_data(m_connection, &xcb_xfixes_id);
    if (xfixes && xfixes->present) {
        XcbReply<xcb_xfixes_query_version_reply_t> version(xcb_xfixes_query_version_reply(
            m_connection, xcb_xfixes_query_version(m_connection, 5, 0), nullptr));
        if (version) {
            m_xfixesEvent = xfixes->first_event;
            // A window of our own, so the selection's events are told apart from Qt's.
            m_selectionWatcher = xcb_generate_id(m_connection);
            xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_selectionWatcher, m_root, -1,
                              -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0,
                              nullptr);
            xcb_xfixes_select_selection_input(
                m_connection, m_selectionWatcher, m_compositorSelection,
                XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                    XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                    XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
        }
    }
    // Asked after subscribing, so a compositor starting in between is not missed.
    m_compositor = compositorRuns();
}

bool XcbOverlay::compositorRuns()
{
    XcbReply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
        m_connection, xcb_get_selection_owner(m_connection, m_compositorSelection), nullptr));
    m_compositorOwner = owner ? owner->owner : XCB_NONE;
    if (m_compositorOwner != XCB_NONE)
        m_lastCompositorOwner = m_compositorOwner;
    return m_compositorOwner != XCB_NONE;
}

void XcbOverlay::Show()
{
    m_wanted = true;
    // Without XFixes there is no news of the compositor: ask each time instead.
    if (!m_parts.empty() && m_xfixesEvent < 0)
        compositorChanged(compositorRuns());
    applyMapping();
}

void XcbOverlay::Hide()
{
    m_wanted = false;
    applyMapping();
}

void XcbOverlay::compositorChanged(bool runs)
{
    if (runs == m_compositor)
        return;
    m_compositor = runs;
    applyMapping();
    reportProblemChanged();
}

void XcbOverlay::compositorReplaced()
{
    // A compositing manager taking over from another (xfwm4 --replace) may never paint the
    // windows it found already there, mapped again or not: followed as the first one's end and a
    // start with the newcomer. The windows are made anew once it has had a moment to set itself
    // up, so it meets them as it meets any window made later.
    if (m_parts.empty() && m_restart.isActive())
        return; // already restarting
    compositorChanged(false);
    m_restartParts.clear();
    for (const Part& part : m_parts) {
        m_restartParts.push_back(part.rect);
        xcb_destroy_window(m_connection, part.window);
    }
    m_parts.clear();
    xcb_flush(m_connection);
    m_restart.start();
}

void XcbOverlay::restartLayer()
{
    if (m_parts.empty()) {
        for (const Rect& rect : m_restartParts)
            makeWindow(rect);
    }
    m_restartParts.clear();
    m_compositor = compositorRuns();
    applyMapping();
    reportProblemChanged();
    xcb_flush(m_connection);
}

std::optional<LayerProblem> XcbOverlay::problem() const
{
    if (m_parts.empty() || m_compositor)
        return std::nullopt;
    return LayerProblem::NoCompositor;
}

void XcbOverlay::applyMapping()
{
    if (m_parts.empty())
        return;
    const bool map = m_wanted && m_compositor;
    if (map == m_mapped)
        return;
    for (const Part& part : m_parts) {
        if (map)
            xcb_map_window(m_connection, part.window); // a mapped window goes on top
        else
            xcb_unmap_window(m_connection, part.window);
    }
    m_mapped = map;
    xcb_flush(m_connection);
}

void XcbOverlay::reportProblemChanged()
{
    // Posted: the news may come from inside Qt's event processing, where whoever listens may
    // want to start a nested modal loop.
    QTimer::singleShot(0, &m_postTarget, [this] {
        if (m_onProblemChanged)
            m_onProblemChanged();
    });
}

bool XcbOverlay::isOurs(xcb_window_t window) const
{
    return std::any_of(m_parts.begin(), m_parts.end(),
                       [window](const Part& part) { return part.window == window; });
}

void XcbOverlay::raiseAll()
{
    const std::uint32_t above = XCB_STACK_MODE_ABOVE;
    for (const Part& part : m_parts)
        xcb_configure_window(m_connection, part.window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    xcb_flush(m_connection);
}

bool XcbOverlay::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto& event = *static_cast<const xcb_generic_event_t*>(message);
    handleEvent(event);
    return m_hideRootNewsFromQt && isRootChildNews(event);
}

bool XcbOverlay::isRootChildNews(const xcb_generic_event_t& event) const
{
    const auto news = childNews(event);
    return news && news->second == m_root && news->first != m_root;
}

void XcbOverlay::handleEvent(const xcb_generic_event_t& event)
{
    const int type = event.response_type & 0x7f;

    if (m_xfixesEvent >= 0 && type == m_xfixesEvent + XCB_XFIXES_SELECTION_NOTIFY) {
        const auto& notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t&>(event);
        if (notify.window != m_selectionWatcher || notify.selection != m_compositorSelection)
            return;
        const bool runs = notify.subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER &&
                          notify.owner != XCB_NONE;
        // Another owner than the last one, whether it took over at once or after the last one
        // let go (xfwm4 --replace does the latter).
        const bool replaced =
            runs && m_lastCompositorOwner != XCB_NONE && notify.owner != m_lastCompositorOwner;
        m_compositorOwner = runs ? notify.owner : XCB_NONE;
        if (runs)
            m_lastCompositorOwner = notify.owner;
        if (replaced)
            compositorReplaced();
        else
            compositorChanged(runs);
        return;
    }
    if (!m_mapped || !isRootChildNews(event))
        return;

    // Only when another window may now lie above one of ours: a newly mapped window goes on
    // top, a restacked one names its new lower neighbour.
    xcb_window_t cover = XCB_NONE;
    switch (type) {
    case XCB_MAP_NOTIFY:
        cover = reinterpret_cast<const xcb_map_notify_event_t&>(event).window;
        break;
    case XCB_CONFIGURE_NOTIFY: {
        const auto& configure = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
        if (isOurs(configure.above_sibling))
            cover = configure.window;
        break;
    }
    case XCB_CIRCULATE_NOTIFY: {
        const auto& circulate = reinterpret_cast<const xcb_circulate_notify_event_t&>(event);
        if (circulate.place == XCB_PLACE_ON_TOP)
            cover = circulate.window;
        break;
    }
    default:
        break;
    }
    // A window that comes back over the layer each time is left on top for a while, rather
    // than fought with for ever.
    if (cover != XCB_NONE && !isOurs(cover) && m_raiseLimiter.allow(cover, m_clock.elapsed()))
        raiseAll();
}

void XcbOverlay::Flush()
{
    // The compositor expects premultiplied ARGB: each channel already scaled by alpha. Kept even
    // while no window is there, for the windows of displays plugged in later.
    const Rgba c = colour();
    const double a = c.alpha;
    m_pixel = channel(a) << 24 | channel(c.red * a) << 16 | channel(c.green * a) << 8 |
              channel(c.blue * a);
    if (m_parts.empty())
        return;
    if (redrawInFlight()) {
        // Only the newest colour matters: the timer sends it once the server is done.
        m_pending = true;
        if (!m_retry.isActive())
            m_retry.start();
        return;
    }
    sendRedraw();
}

bool XcbOverlay::redrawInFlight()
{
    if (!m_inFlight)
        return false;
    // Qt's reader thread drains the socket, so the reply reaches xcb's queue without our help;
    // this only looks there and never waits.
    void* reply = nullptr;
    xcb_generic_error_t* error = nullptr;
    if (!xcb_poll_for_reply(m_connection, m_redrawDone.sequence, &reply, &error))
        return true;
    std::free(reply);
    std::free(error);
    m_inFlight = false;
    return false;
}

void XcbOverlay::sendRedraw()
{
    for (const Part& part : m_parts) {
        xcb_change_window_attributes(m_connection, part.window, XCB_CW_BACK_PIXEL, &m_pixel);
        xcb_clear_area(m_connection, 0, part.window, 0, 0, 0, 0); // 0 × 0: the whole window
    }
    // Answered only after the server has processed the fills above.
    m_redrawDone = xcb_get_input_focus(m_connection);
    m_inFlight = true;
    m_pending = false;
    xcb_flush(m_connection);
}

void XcbOverlay::sendPending()
{
    if (!m_pending)
        return;
    if (redrawInFlight())
        m_retry.start();
    else
        sendRedraw();
}

} // namespace duskwell::platform
