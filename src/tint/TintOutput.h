// Which way the tint reaches the screen: the translucent layer, or display gamma where the layer
// cannot show.
#pragma once

#include "platform/DisplayGamma.h"
#include "platform/OverlayWindow.h"
#include "platform/uniformLayer.h"

#include <QObject>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace duskwell {

namespace platform {
class Dialogs;
}

// The overlay the program draws on. Every drawing goes to the layer; while the tint is shown and
// the layer cannot reach the screen (X11 without a compositing manager, GNOME without its
// extension), the same colour goes to the displays' gamma ramps instead, and comes off them as
// soon as the layer can show again, the tint is hidden, or this object goes. Only when neither
// way works is the user told, once, in words that fit what keeps the layer away (no compositing
// manager, a Wayland desktop without a click-through layer, a layer the compositor took away,
// GNOME's extension missing or off) and what would make it show.
// Warmth goes to a layer that carries it itself (GNOME's extension), else to the ramps, beside
// the tint: with the tint when the ramps carry it too, alone when the layer draws the tint. It
// stays off the ramps while it is neutral, and while another night light keeps them.
class TintOutput : public platform::OverlayWindow {
public:
    // dialogs must outlive this object.
    TintOutput(std::unique_ptr<platform::OverlayWindow> layer,
               std::unique_ptr<platform::DisplayGamma> gamma, platform::Dialogs& dialogs);
    ~TintOutput() override;
    TintOutput(const TintOutput&) = delete;
    TintOutput& operator=(const TintOutput&) = delete;

    // Makes the layer's window and saves the ramps gamma would tint; 0 when either can show the
    // tint, else the layer's failure.
    int Create(int left, int top, int width, int height) override;
    void Show() override;
    void Hide() override;
    int Width() const override { return m_width; }
    int Height() const override { return m_height; }
    void ClearRect(const platform::OverlayRect& rect) override;
    void SetRGBFillColor(double red, double green, double blue, double alpha) override;
    void FillRect(const platform::OverlayRect& rect) override;
    void Flush() override;
    // Both ways follow the displays: the layer covers them, the ramps move to them.
    void coverDisplays() override;
    void setWarmth(const WarmthGain& gain) override;
    std::optional<platform::WarmthProblem> warmthProblem() const override;
    std::optional<platform::LayerProblem> problem() const override { return m_layer->problem(); }
    void onProblemChanged(std::function<void()> changed) override
    {
        m_onProblemChanged = std::move(changed);
    }

private:
    void settle();
    // Asks the gamma again whether another night light holds the colours; tells when that changed.
    void lookAgain();
    // Each tick while warmth waits for another night light to let go.
    void watchTick();
    void tellChanged();
    void tellNeitherWorks(platform::LayerProblem problem);

    std::unique_ptr<platform::OverlayWindow> m_layer;
    std::unique_ptr<platform::DisplayGamma> m_gamma;
    platform::Dialogs& m_dialogs;
    QObject m_postTarget;  // the posted message dies with this object
    UniformLayer m_colour; // what the layer shows, for the ramps
    int m_width = 0, m_height = 0;
    std::array<int, 4> m_gammaBounds{}; // what gamma was started on: left, top, width, height
    WarmthGain m_warmth;                // neutral until asked
    // Whether another night light keeps the ramps: asked when first needed, again each time
    // warmth goes on and before the ramps are touched, and every few seconds while it does.
    bool anotherNightLight() const;
    mutable std::optional<bool> m_anotherNightLight;
    struct Ramped {
        std::array<double, 4> tint; // red, green, blue, alpha
        WarmthGain warmth;
        friend bool operator==(const Ramped&, const Ramped&) = default;
    };
    Ramped m_ramped{}; // what the ramps were last given, while m_gammaOn
    bool m_layerMade = false;
    bool m_gammaUsable = false;
    bool m_wanted = false;  // the panel asked for the tint to be shown
    bool m_gammaOn = false; // our ramps are on the displays
    bool m_told = false;
    std::function<void()> m_onProblemChanged;
    // While the warmth waits for another night light: whether it has let go.
    QTimer m_watch;
    // Once, a while after our ramps went on: whether another program set its own over them.
    QTimer m_confirm;
};

} // namespace duskwell
