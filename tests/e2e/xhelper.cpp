// A small X client for the end-to-end tests and scripts: a desktop of a known colour, screen
// pixels, and a wait for the compositing manager.
//
//   xhelper fill RRGGBB            opaque window over the whole root of that colour, until killed
//   xhelper fill-desktop RRGGBB    the same as a window of the desktop's type that the window
//                                  manager takes in
//   xhelper pixel X Y [X Y ...]    one "R G B" line per point, read from the composited screen
//   xhelper wait-compositor SECS   exit 0 once a client owns _NET_WM_CM_S<screen>, 1 at timeout
//   xhelper count-restacks SECS    prints how many times top-level windows changed place or
//                                  stacking (ConfigureNotify on the root's children) in SECS
//   xhelper stay-on-top RRGGBB X Y W H
//                                  a window that raises itself again whenever another one covers
//                                  it, as some always-on-top programs do, until killed
//   xhelper wiggle N               a small window of its own, moved N times, then closed
//   xhelper own-selection NAME [PROPERTY TEXT]
//                                  takes the selection NAME with a window of its own that carries
//                                  TEXT in PROPERTY, as any X client can, until killed
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

struct Connection {
    xcb_connection_t* c = nullptr;
    xcb_screen_t* screen = nullptr;
    int number = 0;
};

bool open(Connection& x)
{
    x.c = xcb_connect(nullptr, &x.number);
    if (xcb_connection_has_error(x.c)) {
        std::fprintf(stderr, "xhelper: cannot open the display\n");
        return false;
    }
    auto it = xcb_setup_roots_iterator(xcb_get_setup(x.c));
    for (int i = 0; i < x.number && it.rem > 1; ++i)
        xcb_screen_next(&it);
    x.screen = it.data;
    return true;
}

xcb_atom_t intern(Connection& x, const char* name);

// managed: a window the window manager takes in, typed as the desktop, for a window manager that
// composites by itself and leaves a full-screen override-redirect window out of its compositing.
int fill(Connection& x, const char* hex, bool managed)
{
    const std::uint32_t rgb = static_cast<std::uint32_t>(std::strtoul(hex, nullptr, 16));
    // The root visual is TrueColor with 8 bits a channel on the servers the tests use.
    const std::uint32_t values[] = {rgb, managed ? 0u : 1u};
    const xcb_window_t w = xcb_generate_id(x.c);
    xcb_create_window(x.c, XCB_COPY_FROM_PARENT, w, x.screen->root, 0, 0, x.screen->width_in_pixels,
                      x.screen->height_in_pixels, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    const char title[] = "xhelper desktop";
    xcb_change_property(x.c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        sizeof title - 1, title);
    if (managed) {
        const xcb_atom_t desktop = intern(x, "_NET_WM_WINDOW_TYPE_DESKTOP");
        xcb_change_property(x.c, XCB_PROP_MODE_REPLACE, w, intern(x, "_NET_WM_WINDOW_TYPE"),
                            XCB_ATOM_ATOM, 32, 1, &desktop);
    }
    xcb_map_window(x.c, w);
    // Lowered below everything, so it stays the desktop whatever starts later.
    const std::uint32_t below = XCB_STACK_MODE_BELOW;
    xcb_configure_window(x.c, w, XCB_CONFIG_WINDOW_STACK_MODE, &below);
    free(xcb_get_input_focus_reply(x.c, xcb_get_input_focus(x.c), nullptr));
    std::printf("ready\n");
    std::fflush(stdout);
    while (xcb_generic_event_t* event = xcb_wait_for_event(x.c))
        free(event);
    return 0;
}

int pixels(Connection& x, int count, char** coordinates)
{
    const xcb_visualtype_t* visual = nullptr;
    for (auto d = xcb_screen_allowed_depths_iterator(x.screen); d.rem; xcb_depth_next(&d))
        for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
            if (v.data->visual_id == x.screen->root_visual)
                visual = v.data;
    if (!visual)
        return 1;
    auto channel = [](std::uint32_t pixel, std::uint32_t mask) {
        int shift = 0;
        while (mask && !(mask & 1)) {
            mask >>= 1;
            ++shift;
        }
        return static_cast<int>(((pixel >> shift) & mask) * 255 / (mask ? mask : 1));
    };
    for (int i = 0; i + 1 < count; i += 2) {
        const auto px = static_cast<std::int16_t>(std::atoi(coordinates[i]));
        const auto py = static_cast<std::int16_t>(std::atoi(coordinates[i + 1]));
        xcb_get_image_reply_t* image = xcb_get_image_reply(
            x.c, xcb_get_image(x.c, XCB_IMAGE_FORMAT_Z_PIXMAP, x.screen->root, px, py, 1, 1, ~0u),
            nullptr);
        if (!image || xcb_get_image_data_length(image) < 4) {
            std::fprintf(stderr, "xhelper: cannot read pixel %d,%d\n", px, py);
            free(image);
            return 1;
        }
        std::uint32_t pixel = 0;
        std::memcpy(&pixel, xcb_get_image_data(image), 4); // the server sends our byte order
        std::printf("%d %d %d\n", channel(pixel, visual->red_mask),
                    channel(pixel, visual->green_mask), channel(pixel, visual->blue_mask));
        free(image);
    }
    return 0;
}

int waitCompositor(Connection& x, double seconds)
{
    const std::string name = "_NET_WM_CM_S" + std::to_string(x.number);
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        x.c, xcb_intern_atom(x.c, 0, static_cast<std::uint16_t>(name.size()), name.c_str()),
        nullptr);
    if (!atom)
        return 1;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int result = 1;
    while (std::chrono::steady_clock::now() < end) {
        xcb_get_selection_owner_reply_t* owner =
            xcb_get_selection_owner_reply(x.c, xcb_get_selection_owner(x.c, atom->atom), nullptr);
        const bool owned = owner && owner->owner != XCB_NONE;
        free(owner);
        if (owned) {
            result = 0;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    free(atom);
    return result;
}

xcb_window_t makeWindow(Connection& x, std::uint32_t rgb, int left, int top, int width, int height)
{
    const std::uint32_t values[] = {rgb, 1};
    const xcb_window_t w = xcb_generate_id(x.c);
    xcb_create_window(x.c, XCB_COPY_FROM_PARENT, w, x.screen->root, static_cast<std::int16_t>(left),
                      static_cast<std::int16_t>(top), static_cast<std::uint16_t>(width),
                      static_cast<std::uint16_t>(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    return w;
}

void selectSubstructure(Connection& x)
{
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x.c, x.screen->root, XCB_CW_EVENT_MASK, &mask);
}

int countRestacks(Connection& x, double seconds)
{
    selectSubstructure(x);
    xcb_flush(x.c);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    long count = 0;
    while (std::chrono::steady_clock::now() < end) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(x.c)) {
            if ((event->response_type & 0x7f) == XCB_CONFIGURE_NOTIFY)
                ++count;
            free(event);
        }
        if (xcb_connection_has_error(x.c))
            return 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::printf("%ld\n", count);
    return 0;
}

int stayOnTop(Connection& x, char** args)
{
    const std::uint32_t rgb = static_cast<std::uint32_t>(std::strtoul(args[0], nullptr, 16));
    const xcb_window_t w = makeWindow(x, rgb, std::atoi(args[1]), std::atoi(args[2]),
                                      std::atoi(args[3]), std::atoi(args[4]));
    const char title[] = "xhelper on top";
    xcb_change_property(x.c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        sizeof title - 1, title);
    selectSubstructure(x);
    xcb_map_window(x.c, w);
    free(xcb_get_input_focus_reply(x.c, xcb_get_input_focus(x.c), nullptr));
    std::printf("ready\n");
    std::fflush(stdout);
    const std::uint32_t above = XCB_STACK_MODE_ABOVE;
    while (xcb_generic_event_t* event = xcb_wait_for_event(x.c)) {
        const int type = event->response_type & 0x7f;
        bool covered = false;
        if (type == XCB_MAP_NOTIFY)
            covered = reinterpret_cast<xcb_map_notify_event_t*>(event)->window != w;
        if (type == XCB_CONFIGURE_NOTIFY) {
            const auto* configure = reinterpret_cast<xcb_configure_notify_event_t*>(event);
            covered = configure->window != w && configure->above_sibling == w;
        }
        free(event);
        if (covered) {
            xcb_configure_window(x.c, w, XCB_CONFIG_WINDOW_STACK_MODE, &above);
            xcb_flush(x.c);
        }
    }
    return 0;
}

int wiggle(Connection& x, int moves)
{
    const xcb_window_t w = makeWindow(x, 0x808080, 0, 0, 40, 40);
    xcb_map_window(x.c, w);
    for (int i = 0; i < moves; ++i) {
        const std::uint32_t at[] = {static_cast<std::uint32_t>(100 + 7 * (i % 50)), 400};
        xcb_configure_window(x.c, w, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, at);
        free(xcb_get_input_focus_reply(x.c, xcb_get_input_focus(x.c), nullptr));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    xcb_destroy_window(x.c, w);
    free(xcb_get_input_focus_reply(x.c, xcb_get_input_focus(x.c), nullptr));
    return 0;
}

xcb_atom_t intern(Connection& x, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        x.c, xcb_intern_atom(x.c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
    free(reply);
    return atom;
}

int ownSelection(Connection& x, const char* name, const char* property, const char* text)
{
    const xcb_window_t w = makeWindow(x, 0, -1, -1, 1, 1);
    if (property)
        xcb_change_property(x.c, XCB_PROP_MODE_REPLACE, w, intern(x, property),
                            intern(x, "UTF8_STRING"), 8,
                            static_cast<std::uint32_t>(std::strlen(text)), text);
    const xcb_atom_t selection = intern(x, name);
    xcb_set_selection_owner(x.c, w, selection, XCB_CURRENT_TIME);
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(x.c, xcb_get_selection_owner(x.c, selection), nullptr);
    const bool owned = owner && owner->owner == w;
    free(owner);
    if (!owned)
        return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    while (xcb_generic_event_t* event = xcb_wait_for_event(x.c))
        free(event);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: xhelper fill[-desktop] RRGGBB | pixel X Y... | wait-compositor SECS | "
                     "count-restacks SECS | stay-on-top RRGGBB X Y W H | wiggle N | "
                     "own-selection NAME [PROPERTY TEXT]\n");
        return 2;
    }
    Connection x;
    if (!open(x))
        return 1;
    const std::string command = argv[1];
    int result = 2;
    if (command == "fill" && argc == 3)
        result = fill(x, argv[2], false);
    else if (command == "fill-desktop" && argc == 3)
        result = fill(x, argv[2], true);
    else if (command == "pixel" && argc >= 4)
        result = pixels(x, argc - 2, argv + 2);
    else if (command == "wait-compositor" && argc == 3)
        result = waitCompositor(x, std::atof(argv[2]));
    else if (command == "count-restacks" && argc == 3)
        result = countRestacks(x, std::atof(argv[2]));
    else if (command == "stay-on-top" && argc == 7)
        result = stayOnTop(x, argv + 2);
    else if (command == "wiggle" && argc == 3)
        result = wiggle(x, std::atoi(argv[2]));
    else if (command == "own-selection" && (argc == 3 || argc == 5))
        result =
            ownSelection(x, argv[2], argc == 5 ? argv[3] : nullptr, argc == 5 ? argv[4] : nullptr);
    else
        std::fprintf(stderr, "xhelper: unknown command or wrong arguments\n");
    xcb_disconnect(x.c);
    return result;
}
