// Whether an X server is XWayland: a Wayland compositor's, serving the X clients of its session.
#include "platform/x11/xwayland.h"

#include "platform/x11/xcbReply.h"

#include <xcb/randr.h>

#include <cstring>

namespace duskwell::platform {

namespace {

// Decides whether the X server is XWayland by two tests in turn: whether the server reports the
// XWAYLAND extension, and, failing that, whether any RandR output of the given screen's root has a
// name beginning with those eight letters. Every reply sits in an XcbReply, so it is freed on each
// return. This helper walks the setup's screen list, counting number down with each step, and
// returns the screen where the count reaches zero; a number past the list, or a negative one,
// gives null.
xcb_screen_t* xwaylandScreen(xcb_connection_t* connection, int number)
{
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (; it.rem > 0; --number, xcb_screen_next(&it)) {
        if (number == 0)
            return it.data;
    }
    return nullptr;
}

} // namespace

bool isXwayland(xcb_connection_t* connection, int screen)
{
    constexpr char kExtension[] = "XWAYLAND";
    const XcbReply<xcb_query_extension_reply_t> extension(xcb_query_extension_reply(
        connection, xcb_query_extension(connection, std::strlen(kExtension), kExtension), nullptr));
    // A failed query gives a null reply, which falls through to the RandR test.
    if (extension && extension->present)
        return true;

    const xcb_screen_t* root = xwaylandScreen(connection, screen);
    if (root == nullptr)
        return false;
    const XcbReply<xcb_randr_get_screen_resources_current_reply_t> resources(
        xcb_randr_get_screen_resources_current_reply(
            connection, xcb_randr_get_screen_resources_current(connection, root->root), nullptr));
    if (!resources)
        return false; // no RandR: not XWayland, which always has it
    const xcb_randr_output_t* outputs =
        xcb_randr_get_screen_resources_current_outputs(resources.get());
    const int count = xcb_randr_get_screen_resources_current_outputs_length(resources.get());
    // One round trip per output; outputs whose info cannot be read are skipped.
    for (int i = 0; i < count; ++i) {
        const XcbReply<xcb_randr_get_output_info_reply_t> info(xcb_randr_get_output_info_reply(
            connection,
            xcb_randr_get_output_info(connection, outputs[i], resources->config_timestamp),
            nullptr));
        if (!info)
            continue;
        const char* name =
            reinterpret_cast<const char*>(xcb_randr_get_output_info_name(info.get()));
        const int length = xcb_randr_get_output_info_name_length(info.get());
        // The name is length bytes long with no terminating zero byte guaranteed, so the length
        // check keeps strncmp inside it: "XWAYLAND0" matches, "XWAY" does not.
        if (length >= 8 && std::strncmp(name, kExtension, 8) == 0)
            return true;
    }
    return false;
}

} // namespace duskwell::platform
