// Reads and sets CRTC gamma ramps through RandR, for the end-to-end tests of display gamma.
//
//   gammahelper get       per CRTC with a gamma ramp: a "crtc ID SIZE" line, then the red, green
//                         and blue ramps, one line each of SIZE decimal values
//   gammahelper set ID    reads three such lines (red, green, blue) from stdin onto CRTC ID
//   gammahelper record    puts stdin, unchanged, on the root window as Duskwell's gamma record,
//                         as any other client of the X server may
#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Steps through the setup's screens to the one xcb_connect chose; rem > 1 stops it at the last
// screen, so a screen number past the end still yields a real root window.
xcb_window_t rootOf(xcb_connection_t* c, int number)
{
    auto it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < number && it.rem > 1; ++i)
        xcb_screen_next(&it);
    return it.data->root;
}

std::vector<xcb_randr_crtc_t> crtcs(xcb_connection_t* c, xcb_window_t root)
{
    // Announces RandR 1.3 before asking for the current screen resources; the version reply itself
    // is thrown away.
    free(xcb_randr_query_version_reply(c, xcb_randr_query_version(c, 1, 3), nullptr));
    auto* resources = xcb_randr_get_screen_resources_current_reply(
        c, xcb_randr_get_screen_resources_current(c, root), nullptr);
    // Without resources the list is empty, so get prints nothing and still returns 0.
    if (!resources)
        return {};
    const xcb_randr_crtc_t* first = xcb_randr_get_screen_resources_current_crtcs(resources);
    // The ids are copied out before free(resources), since the pointer points into the reply.
    std::vector<xcb_randr_crtc_t> list(
        first, first + xcb_randr_get_screen_resources_current_crtcs_length(resources));
    free(resources);
    return list;
}

void printRamp(const std::uint16_t* values, int length)
{
    for (int i = 0; i < length; ++i)
        std::printf(i ? " %u" : "%u", static_cast<unsigned>(values[i]));
    std::printf("\n");
}

// CRTCs whose ramp size is 0 print nothing; a missing gamma reply returns 1 at once, after
// whatever earlier CRTCs already printed.
int get(xcb_connection_t* c, xcb_window_t root)
{
    for (xcb_randr_crtc_t crtc : crtcs(c, root)) {
        auto* reply = xcb_randr_get_crtc_gamma_reply(c, xcb_randr_get_crtc_gamma(c, crtc), nullptr);
        if (!reply)
            return 1;
        if (reply->size > 0) {
            std::printf("crtc %u %u\n", static_cast<unsigned>(crtc),
                        static_cast<unsigned>(reply->size));
            printRamp(xcb_randr_get_crtc_gamma_red(reply),
                      xcb_randr_get_crtc_gamma_red_length(reply));
            printRamp(xcb_randr_get_crtc_gamma_green(reply),
                      xcb_randr_get_crtc_gamma_green_length(reply));
            printRamp(xcb_randr_get_crtc_gamma_blue(reply),
                      xcb_randr_get_crtc_gamma_blue_length(reply));
        }
        free(reply);
    }
    return 0;
}

int set(xcb_connection_t* c, xcb_randr_crtc_t crtc)
{
    // Each of the three lines is read as whitespace-separated unsigned numbers, stopping at the
    // first word that is not one; fewer than three lines gives 2.
    std::vector<std::uint16_t> ramps[3];
    for (auto& ramp : ramps) {
        std::string line;
        if (!std::getline(std::cin, line))
            return 2;
        std::istringstream values(line);
        unsigned value = 0;
        while (values >> value)
            ramp.push_back(static_cast<std::uint16_t>(value));
    }
    // The ramps must be non-empty and of one length, which is sent as the ramp size; otherwise 2,
    // the same code as a usage mistake.
    if (ramps[0].empty() || ramps[1].size() != ramps[0].size() ||
        ramps[2].size() != ramps[0].size())
        return 2;
    // set never goes through crtcs, so it announces the RandR version itself before its request.
    free(xcb_randr_query_version_reply(c, xcb_randr_query_version(c, 1, 3), nullptr));
    // The checked request with xcb_request_check waits for the server's verdict, so a refused ramp
    // shows up as exit code 1.
    xcb_generic_error_t* error = xcb_request_check(
        c, xcb_randr_set_crtc_gamma_checked(c, crtc, static_cast<std::uint16_t>(ramps[0].size()),
                                            ramps[0].data(), ramps[1].data(), ramps[2].data()));
    const int result = error ? 1 : 0;
    free(error);
    return result;
}

int record(xcb_connection_t* c, xcb_window_t root)
{
    // Reads every byte of stdin, newlines included, and stores them as they are.
    const std::string text((std::istreambuf_iterator<char>(std::cin)), {});
    static constexpr char kName[] = "_DUSKWELL_GAMMA_RECORD";
    // only_if_exists is 0, so the atom is created if the server does not have it yet.
    auto* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof kName - 1, kName), nullptr);
    if (!atom)
        return 1;
    xcb_generic_error_t* error = xcb_request_check(
        c, xcb_change_property_checked(c, XCB_PROP_MODE_REPLACE, root, atom->atom, XCB_ATOM_STRING,
                                       8, static_cast<std::uint32_t>(text.size()), text.data()));
    free(atom);
    const int result = error ? 1 : 0;
    free(error);
    return result;
}

} // namespace

// Exit codes: 2 for a wrong command or argument count, 1 when the display cannot be opened or a
// request fails, else the command's own result.
int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (!(command == "get" && argc == 2) && !(command == "set" && argc == 3) &&
        !(command == "record" && argc == 2)) {
        std::fprintf(stderr, "usage: gammahelper get | set CRTC < three lines of values | "
                             "record < text\n");
        return 2;
    }
    int number = 0;
    // number receives the default screen, which picks the root window that get and record use.
    xcb_connection_t* c = xcb_connect(nullptr, &number);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "gammahelper: cannot open the display\n");
        return 1;
    }
    const int result =
        command == "get" ? get(c, rootOf(c, number))
        : command == "record"
            ? record(c, rootOf(c, number))
            : set(c, static_cast<xcb_randr_crtc_t>(std::strtoul(argv[2], nullptr, 10)));
    xcb_disconnect(c);
    return result;
}
