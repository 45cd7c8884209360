// Which way the tint reaches the screen: the translucent layer, or display gamma where the layer
// cannot show.
#include "tint/TintOutput.h"

#include "core/buildinfo.h"
#include "platform/Dialogs.h"

#include <QTimer>

#include <string>

namespace duskwell {

namespace {

// How often it is looked at whether another night light still holds the colours while the
// warmth waits for it: its ending shows within this.
constexpr int kWatchMs = 2000;
// How long after our ramps went on it is looked, once, whether another program put its own over
// them: night lights set theirs again every few seconds (gammastep and redshift every 5).
constexpr int kConfirmMs = 6000;

// What the user reads when neither the layer nor display gamma can show the tint, by what keeps
// the layer off the screen: what the desktop lacks, and what would work.
std::string whatToDo(platform::LayerProblem problem)
{
    const std::string enable = std::string("gnome-extensions enable ") + build::kGnomeExtensionUuid;
    switch (problem) {
    case platform::LayerProblem::NoCompositor:
        return "Duskwell cannot tint this screen: no compositing manager is running, and the "
               "display does not let Duskwell adjust its colours. Start a compositing manager "
               "(for example picom or xcompmgr) and the tint will appear.";
    case platform::LayerProblem::NoClickThroughLayer:
        return "Duskwell cannot tint this screen: this Wayland desktop lets no program lay a "
               "tint over the screen that clicks pass through (the layer-shell protocol), nor "
               "adjust the display's colours (gamma control), and any other window over the "
               "screen would take the clicks meant for your windows. The tint works on KDE "
               "Plasma, GNOME (with Duskwell's extension), sway and the other wlroots-based "
               "desktops, and in X11 sessions.";
    case platform::LayerProblem::Withdrawn:
        return "Duskwell's tint is gone: the desktop took the tint layer away, and the display "
               "does not let Duskwell adjust its colours. Turn the tint off and on again to lay "
               "it once more.";
    case platform::LayerProblem::ExtensionMissing:
        return "Duskwell cannot tint this screen: on GNOME on Wayland the tint is drawn by "
               "Duskwell's GNOME Shell extension, and it is not installed. Install Duskwell from "
               "its package, which brings the extension, log out and back in, then run:\n\n" +
               enable;
    case platform::LayerProblem::ExtensionOff:
        return "Duskwell cannot tint this screen yet: its GNOME Shell extension is installed but "
               "not running. Run:\n\n" +
               enable +
               "\n\nand the tint appears. If GNOME answers that the extension does not exist, it "
               "was installed after you logged in: GNOME on Wayland finds new extensions only at "
               "login, so log out and back in, then run the command again.";
    case platform::LayerProblem::ExtensionOutOfDate:
        // Enabling cannot help here: GNOME Shell refuses the extension whatever the user does
        // with it, until either the extension or GNOME's check changes.
        return "Duskwell cannot tint this screen: GNOME Shell refuses Duskwell's extension as out "
               "of date. This version of GNOME is newer than the versions the extension was made "
               "for, so GNOME does not run it, enabled or not. Install a Duskwell made for this "
               "version of GNOME. Or, at your own risk, let GNOME run extensions that do not "
               "name its version:\n\n"
               "gsettings set org.gnome.shell disable-extension-version-validation true\n\n"
               "and the tint appears as soon as GNOME has loaded the extension.";
    }
    return "Duskwell cannot tint this screen.";
}

} // namespace

TintOutput::TintOutput(std::unique_ptr<platform::OverlayWindow> layer,
                       std::unique_ptr<platform::DisplayGamma> gamma, platform::Dialogs& dialogs)
    : m_layer(std::move(layer)), m_gamma(std::move(gamma)), m_dialogs(dialogs)
{
    m_layer->onProblemChanged([this] {
        settle();
        tellChanged();
    });
    m_watch.setInterval(kWatchMs);
    QObject::connect(&m_watch, &QTimer::timeout, &m_postTarget, [this] { watchTick(); });
    m_confirm.setSingleShot(true);
    m_confirm.setInterval(kConfirmMs);
    QObject::connect(&m_confirm, &QTimer::timeout, &m_postTarget, [this] {
        if (m_gammaOn) {
            lookAgain();
            settle();
        }
    });
}

TintOutput::~TintOutput()
{
    m_layer->onProblemChanged({});
    m_onProblemChanged = {};
    if (m_gammaOn)
        m_gamma->restore();
}

int TintOutput::Create(int left, int top, int width, int height)
{
    const int result = m_layer->Create(left, top, width, height);
    m_layerMade = result == 0;
    m_gammaBounds = {left, top, width, height};
    m_gammaUsable = m_gamma->start(left, top, width, height);
    if (m_layerMade) {
        m_width = m_layer->Width();
        m_height = m_layer->Height();
    } else if (m_gammaUsable) {
        m_width = width;
        m_height = height;
    }
    m_colour.resize(m_width, m_height);
    return m_layerMade || m_gammaUsable ? 0 : result;
}

void TintOutput::Show()
{
    m_wanted = true;
    m_layer->Show();
    settle();
}

void TintOutput::Hide()
{
    m_wanted = false;
    m_layer->Hide();
    settle();
}

void TintOutput::ClearRect(const platform::OverlayRect& rect)
{
    m_layer->ClearRect(rect);
    m_colour.clearRect(rect);
}

void TintOutput::SetRGBFillColor(double red, double green, double blue, double alpha)
{
    m_layer->SetRGBFillColor(red, green, blue, alpha);
    m_colour.setFillColor(red, green, blue, alpha);
}

void TintOutput::FillRect(const platform::OverlayRect& rect)
{
    m_layer->FillRect(rect);
    m_colour.fillRect(rect);
}

void TintOutput::Flush()
{
    // The layer keeps its picture current even while it cannot show, ready for a compositor.
    m_layer->Flush();
    settle();
}

void TintOutput::coverDisplays()
{
    if (!m_layerMade && !m_gammaUsable)
        return; // nothing was made at launch
    m_layer->coverDisplays();
    // The ramps come off the displays that were and go to those there are, if still wanted.
    m_gammaUsable = m_gamma->coverDisplays();
    m_gammaOn = false;
    settle();
}

void TintOutput::setWarmth(const WarmthGain& gain)
{
    const bool turnedOn = m_warmth == WarmthGain{} && gain != WarmthGain{};
    m_warmth = gain;
    m_layer->setWarmth(gain);
    if (turnedOn && m_layer->warmthProblem()) {
        // Asked once each time warmth goes on rather than at every step of a fade: whether
        // another night light keeps the ramps, and, if the ramps could not be had at launch
        // (another program held them then), whether they can now.
        if (!m_gammaUsable && m_gammaBounds[2] > 0) {
            const auto& [left, top, width, height] = m_gammaBounds;
            m_gammaUsable = m_gamma->start(left, top, width, height);
        }
        m_anotherNightLight.reset();
    }
    settle();
}

bool TintOutput::anotherNightLight() const
{
    if (!m_anotherNightLight)
        m_anotherNightLight = m_gamma->anotherNightLight();
    return *m_anotherNightLight;
}

void TintOutput::lookAgain()
{
    const bool before = anotherNightLight();
    m_gamma->lookAgain();
    m_anotherNightLight = m_gamma->anotherNightLight();
    if (*m_anotherNightLight != before)
        tellChanged();
}

void TintOutput::watchTick()
{
    lookAgain();
    if (anotherNightLight())
        return; // still held: nothing to change, one look is all this tick costs
    // Ramps that another program held at launch, or when warmth went on, can be had now.
    if (!m_gammaUsable && m_gammaBounds[2] > 0) {
        const auto& [left, top, width, height] = m_gammaBounds;
        m_gammaUsable = m_gamma->start(left, top, width, height);
    }
    settle();
}

void TintOutput::tellChanged()
{
    if (m_onProblemChanged)
        m_onProblemChanged();
}

std::optional<platform::WarmthProblem> TintOutput::warmthProblem() const
{
    // The layer's own word first: GNOME's extension carries warmth itself, or knows why not.
    const auto layers = m_layer->warmthProblem();
    if (!layers || *layers != platform::WarmthProblem::NoRoute)
        return layers;
    if (anotherNightLight())
        return platform::WarmthProblem::OtherNightLight;
    if (m_gammaUsable)
        return std::nullopt;
    return m_gamma->offered() ? platform::WarmthProblem::NoRamps : platform::WarmthProblem::NoRoute;
}

void TintOutput::settle()
{
    const bool layerShows = m_layerMade && !m_layer->problem();
    const bool tintOnRamps = m_wanted && !layerShows;
    const bool warmthWanted = m_warmth != WarmthGain{} && m_layer->warmthProblem();
    // Nothing says when another program sets the ramps: they are looked at before ours go on or
    // come off.
    if (m_gammaUsable && (tintOnRamps || warmthWanted || m_gammaOn))
        lookAgain();
    const bool blocked = anotherNightLight();
    const bool warmthOnRamps = warmthWanted && !blocked;
    // Only while the warmth waits for another night light is it looked at again and again.
    if (warmthWanted && blocked) {
        if (!m_watch.isActive())
            m_watch.start();
    } else {
        m_watch.stop();
    }
    if ((tintOnRamps || warmthOnRamps) && m_gammaUsable) {
        // Where the layer draws the tint, the ramps carry warmth alone.
        const Rgba c = tintOnRamps ? m_colour.colour() : Rgba{};
        const Ramped ramped{{c.red, c.green, c.blue, c.alpha},
                            warmthOnRamps ? m_warmth : WarmthGain{}};
        // The layer's redraws (a darkness step while the ramps carry warmth alone) change
        // nothing on the ramps: not sent again, which on Wayland would be a new gamma table.
        if (!m_gammaOn || ramped != m_ramped) {
            const auto& [red, green, blue, alpha] = ramped.tint;
            m_gamma->apply(red, green, blue, alpha, ramped.warmth);
            m_confirm.start();
        }
        m_ramped = ramped;
        m_gammaOn = true;
    } else if (m_gammaOn) {
        m_gamma->restore();
        m_gammaOn = false;
        m_confirm.stop();
    }
    // A layer that was never made has had its own message, or none where there was no display
    // to make it on.
    if (m_wanted && m_layerMade && !layerShows && !m_gammaUsable)
        tellNeitherWorks(*m_layer->problem());
}

void TintOutput::tellNeitherWorks(platform::LayerProblem problem)
{
    if (m_told)
        return;
    m_told = true;
    // Posted: the news may come from inside Qt's event processing, or from the panel's opening.
    // Not modal: the panel's switch and the rest stay in the user's hands while it shows.
    QTimer::singleShot(0, &m_postTarget,
                       [this, text = whatToDo(problem)] { m_dialogs.note(text); });
}

} // namespace duskwell
