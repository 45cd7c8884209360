// A small X client for the end-to-end tests and scripts: a desktop of a known colour, screen
// pixels, and a wait for the compositing manager.
//
//   xhelper fill RRGGBB            opaque window over the whole root of that colour, until killed
//   xhelper pixel X Y [X Y ...]    one "R G B" line per point, read from the composited screen
//   xhelper wait-compositor SECS   exit 0 once a client owns _NET_WM_CM_S<screen>, 1 at timeout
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

int fill(Connection& x, const char* hex)
{
    const std::uint32_t rgb = static_cast<std::uint32_t>(std::strtoul(hex, nullptr, 16));
    // The root visual is TrueColor with 8 bits a channel on the servers the tests use.
    const std::uint32_t values[] = {rgb, 1};
    const xcb_window_t w = xcb_generate_id(x.c);
    xcb_create_window(x.c, XCB_COPY_FROM_PARENT, w, x.screen->root, 0, 0, x.screen->width_in_pixels,
                      x.screen->height_in_pixels, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    const char title[] = "xhelper desktop";
    xcb_change_property(x.c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        sizeof title - 1, title);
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

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: xhelper fill RRGGBB | pixel X Y... | wait-compositor SECS\n");
        return 2;
    }
    Connection x;
    if (!open(x))
        return 1;
    const std::string command = argv[1];
    int result = 2;
    if (command == "fill" && argc == 3)
        result = fill(x, argv[2]);
    else if (command == "pixel" && argc >= 4)
        result = pixels(x, argc - 2, argv + 2);
    else if (command == "wait-compositor" && argc == 3)
        result = waitCompositor(x, std::atof(argv[2]));
    else
        std::fprintf(stderr, "xhelper: unknown command or wrong arguments\n");
    xcb_disconnect(x.c);
    return result;
}
