// Display gamma over RandR: the tint applied through the CRTCs' ramps when no layer can show.
#pragma once

#include "core/Rect.h"
#include "platform/gammaRamp.h"
#include "platform/gammaWatch.h"

#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <vector>

namespace duskwell::platform {

// Keeps each CRTC's own ramps, tints the CRTCs that show the covered area by composing over
// those, and puts them back. The X server says nothing when a client sets a CRTC's ramps, so they
// are read back before ours go on or come off, and whenever look() is called: ramps another
// program set since become the CRTC's own, or, when they overwrote ours or warm the screen, the
// hold of another night light (see GammaWatch). While ours are on a CRTC, a record of both sits
// on the screen's root window, where the ramps live too: any later run on this X server, whatever
// its session or runtime folder, can then undo a run that was killed before it could restore them.
class RandrGamma {
public:
    // connection must outlive this; root is the screen's root window.
    RandrGamma(xcb_connection_t* connection, xcb_window_t root);
    // Puts the found ramps back.
    ~RandrGamma();
    RandrGamma(const RandrGamma&) = delete;
    RandrGamma& operator=(const RandrGamma&) = delete;

    // Undoes what a crashed run left on the CRTCs, then saves the ramps of every CRTC that shows
    // part of the areas (screen pixels). False when none does and takes a ramp (no RandR 1.2,
    // gamma size 0, all off or elsewhere): the object then does nothing.
    bool start(const std::vector<Rect>& areas);
    bool usable() const { return !m_crtcs.empty(); }
    // Sets on each of those CRTCs its own ramp composed with the tint and the warmth.
    void apply(const RampTint& tint, const WarmthGain& warmth = {});
    // Puts each CRTC's own ramps back where ours are still on, and removes the record; waits for
    // the server so the ramps are back even if the program ends right after.
    void restore();
    // Whether any CRTC shows our ramps.
    bool applied() const;
    // Reads the CRTCs' ramps back and judges them; true when another program's are kept on one
    // of them.
    bool look();
    // As last judged, without asking the server.
    bool held() const;

private:
    struct Crtc {
        xcb_randr_crtc_t id = 0;
        GammaWatch ramps; // its own, written back as read (even all zeros), and ours
    };

    std::vector<xcb_randr_crtc_t> listCrtcs() const;
    bool readRamps(xcb_randr_crtc_t crtc, std::size_t size, GammaRamps& ramps) const;
    bool readRamps(xcb_randr_get_crtc_gamma_cookie_t cookie, std::size_t size,
                   GammaRamps& ramps) const;
    xcb_void_cookie_t sendRamps(xcb_randr_crtc_t crtc, const GammaRamps& ramps) const;
    void recover(const std::vector<xcb_randr_crtc_t>& crtcs) const;
    void saveRecord() const;
    void removeRecord() const;
    xcb_atom_t recordAtom() const;

    xcb_connection_t* m_connection;
    xcb_window_t m_root;
    mutable xcb_atom_t m_recordAtom = XCB_NONE; // interned on first use
    std::vector<Crtc> m_crtcs;                  // those that show the areas and have a gamma ramp
};

} // namespace duskwell::platform
