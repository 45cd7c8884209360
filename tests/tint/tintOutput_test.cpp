// The choice between the translucent layer and display gamma, and the one message when neither
// can tint the screen.
#include "core/buildinfo.h"
#include "support/RecordingGamma.h"
#include "support/TestPlatform.h"
#include "tint/TintOutput.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using namespace duskwell;
using namespace duskwell::test;

namespace {

// The layer as X11 gives it: it reaches the screen only while a compositing manager runs (or,
// with another `why`, as GNOME or a Wayland compositor gives it).
class LayerDouble : public RecordingOverlay {
public:
    LayerDouble(OverlayLog& log, bool& composited, const platform::LayerProblem& why,
                std::function<void()>& changed,
                const std::optional<platform::WarmthProblem>& warmthWhy, WarmthGain& warmth)
        : RecordingOverlay(log), m_composited(composited), m_why(why), m_changed(changed),
          m_warmthWhy(warmthWhy), m_warmth(warmth)
    {
    }
    std::optional<platform::LayerProblem> problem() const override
    {
        if (m_composited)
            return std::nullopt;
        return m_why;
    }
    void onProblemChanged(std::function<void()> changed) override { m_changed = changed; }
    void setWarmth(const WarmthGain& gain) override { m_warmth = gain; }
    std::optional<platform::WarmthProblem> warmthProblem() const override { return m_warmthWhy; }

private:
    bool& m_composited;
    const platform::LayerProblem& m_why;
    std::function<void()>& m_changed; // the fixture calls it as the layer would
    // As X11 and wlroots layers answer, or nothing where the layer carries warmth (GNOME).
    const std::optional<platform::WarmthProblem>& m_warmthWhy;
    WarmthGain& m_warmth;
};

struct TintOutputTest : ::testing::Test {
    OverlayLog layer;
    GammaLog gamma;
    ScriptedDialogs dialogs;
    bool composited = true;
    platform::LayerProblem why = platform::LayerProblem::NoCompositor;
    std::function<void()> changed;
    std::optional<platform::WarmthProblem> layerWarmthWhy = platform::WarmthProblem::NoRoute;
    WarmthGain layerWarmth;
    std::unique_ptr<TintOutput> output;

    void make(int createResult = 0)
    {
        layer.createResult = createResult;
        output = std::make_unique<TintOutput>(std::make_unique<LayerDouble>(layer, composited, why,
                                                                            changed, layerWarmthWhy,
                                                                            layerWarmth),
                                              std::make_unique<RecordingGamma>(gamma), dialogs);
    }
    // What draw() does: clear, fill the whole overlay, flush.
    void drawTint(double r, double g, double b, double a)
    {
        const auto rect = platform::MakeRect(0, 0, output->Width(), output->Height());
        output->ClearRect(rect);
        output->SetRGBFillColor(r, g, b, a);
        output->FillRect(rect);
        output->Flush();
    }
    void compositorRuns(bool runs)
    {
        composited = runs;
        changed();
    }
    // What the user was told: in a box that leaves the panel usable, never a modal one.
    std::vector<std::string> messages()
    {
        QCoreApplication::processEvents(); // the message is posted
        EXPECT_TRUE(dialogs.messages.empty());
        return dialogs.notes;
    }
};

using Tint = std::array<double, 4>;

} // namespace

TEST_F(TintOutputTest, WithACompositorTheLayerAloneTints)
{
    gamma.usable = true;
    make();
    ASSERT_EQ(output->Create(-100, -100, 900, 900), 0);
    output->Show();
    drawTint(0.5, 0.5, 0.5, 1 / 3.0);
    EXPECT_TRUE(layer.visible);
    EXPECT_EQ(layer.fills, 1);
    EXPECT_TRUE(gamma.applied.empty());
    // Started anyway: the ramps found at start are what a later switch composes over.
    EXPECT_EQ(gamma.starts, 1);
    EXPECT_EQ(gamma.startBounds, (std::array<int, 4>{-100, -100, 900, 900}));
    EXPECT_TRUE(messages().empty());
}

TEST_F(TintOutputTest, WithoutACompositorGammaFollowsEveryDrawingAndTheSwitch)
{
    composited = false;
    gamma.usable = true;
    make();
    ASSERT_EQ(output->Create(0, 0, 900, 900), 0);
    output->Show();
    drawTint(127 / 255.0, 0, 0, 85 / 255.0);
    drawTint(127 / 255.0, 0, 0, 130 / 255.0);
    ASSERT_FALSE(gamma.applied.empty());
    EXPECT_EQ(gamma.applied.back(), (Tint{127 / 255.0, 0, 0, 130 / 255.0}));
    EXPECT_EQ(layer.fills, 2); // kept current for a compositor that may start

    output->Hide();
    EXPECT_FALSE(gamma.on);
    EXPECT_EQ(gamma.restores, 1);
    output->Show();
    drawTint(0, 0, 127 / 255.0, 30 / 255.0);
    EXPECT_TRUE(gamma.on);
    EXPECT_EQ(gamma.applied.back(), (Tint{0, 0, 127 / 255.0, 30 / 255.0}));
    EXPECT_TRUE(messages().empty());
}

TEST_F(TintOutputTest, GammaGetsTheColourTheLayerShows)
{
    composited = false;
    gamma.usable = true;
    make();
    output->Create(0, 0, 900, 900);
    output->Show();
    struct Row {
        const char* name;
        Tint fill;
        Tint expected;
    };
    const Row rows[] = {
        {"darkness 0 tints nothing", {0.5, 0.5, 0.5, 0}, {0, 0, 0, 0}},
        {"out-of-range components are clamped", {2, -1, 0.5, 1.5}, {1, 0, 0.5, 1}},
        {"darkness beyond 255", {0.5, 0.5, 0.5, 510 / 255.0}, {0.5, 0.5, 0.5, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        drawTint(row.fill[0], row.fill[1], row.fill[2], row.fill[3]);
        EXPECT_EQ(gamma.applied.back(), row.expected);
    }
}

TEST_F(TintOutputTest, FollowsTheCompositorComingAndGoing)
{
    gamma.usable = true;
    make();
    output->Create(0, 0, 900, 900);
    output->Show();
    drawTint(0.5, 0.5, 0.5, 1 / 3.0);

    compositorRuns(false);
    EXPECT_TRUE(gamma.on);
    EXPECT_EQ(gamma.applied.back(), (Tint{0.5, 0.5, 0.5, 1 / 3.0}));
    compositorRuns(true);
    EXPECT_FALSE(gamma.on);
    EXPECT_EQ(gamma.restores, 1);

    // Switched off, a compositor stopping puts nothing on the ramps.
    output->Hide();
    compositorRuns(false);
    EXPECT_FALSE(gamma.on);
    EXPECT_TRUE(messages().empty());
}

TEST_F(TintOutputTest, NeitherWorkingIsToldOnceWithWhatWouldHelp)
{
    struct Row {
        const char* name;
        platform::LayerProblem problem;
        std::vector<const char*> words; // what the desktop lacks, and what would work
    };
    const Row rows[] = {
        {"X11 without a compositing manager",
         platform::LayerProblem::NoCompositor,
         {"compositing manager", "picom"}},
        {"a Wayland desktop without layer-shell or gamma",
         platform::LayerProblem::NoClickThroughLayer,
         {"layer-shell", "gamma", "KDE Plasma", "sway", "X11"}},
        {"the compositor took the layer away",
         platform::LayerProblem::Withdrawn,
         {"took the tint layer away", "off and on"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        composited = false;
        why = row.problem;
        gamma = {};
        dialogs.notes.clear();
        make();
        ASSERT_EQ(output->Create(0, 0, 900, 900), 0); // the layer exists
        output->Show();
        drawTint(0.5, 0.5, 0.5, 1 / 3.0);
        output->Hide();
        output->Show();
        const auto told = messages();
        ASSERT_EQ(told.size(), 1u);
        for (const char* word : row.words)
            EXPECT_NE(told[0].find(word), std::string::npos) << word;
        EXPECT_TRUE(gamma.applied.empty());
    }
}

TEST_F(TintOutputTest, GnomeWithoutItsExtensionIsToldWhatWouldBringIt)
{
    const std::string enable = std::string("gnome-extensions enable ") + build::kGnomeExtensionUuid;
    const struct {
        const char* name;
        platform::LayerProblem why;
        const char* says;
        bool enabling; // whether enabling the extension would help, and so is advised
    } rows[] = {
        {"not installed", platform::LayerProblem::ExtensionMissing, "not installed", true},
        {"installed, not running", platform::LayerProblem::ExtensionOff, "log out and back in",
         true},
        // Refused by a newer GNOME whether enabled or not: only a newer extension, or GNOME's
        // version check turned off, brings it.
        {"out of date", platform::LayerProblem::ExtensionOutOfDate,
         "gsettings set org.gnome.shell disable-extension-version-validation true", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        output.reset(); // it would forget the layer's news after the next one asked for it
        dialogs.notes.clear();
        composited = false;
        why = row.why;
        make();
        ASSERT_EQ(output->Create(0, 0, 900, 900), 0);
        output->Show();
        drawTint(0.5, 0.5, 0.5, 1 / 3.0);
        // Enabled, then disabled again: the user was told already.
        compositorRuns(true);
        compositorRuns(false);
        const auto told = messages();
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].find(enable) != std::string::npos, row.enabling) << told[0];
        EXPECT_NE(told[0].find(row.says), std::string::npos) << told[0];
        EXPECT_EQ(told[0].find("compositing manager"), std::string::npos) << told[0];
    }
}

TEST_F(TintOutputTest, AFailedLayerFallsBackToGammaOrReportsTheFailure)
{
    gamma.usable = true;
    make(1);
    EXPECT_EQ(output->Create(0, 0, 900, 900), 0);
    EXPECT_EQ(output->Width(), 900);
    output->Show();
    drawTint(0.5, 0.5, 0.5, 1 / 3.0);
    EXPECT_TRUE(gamma.on);

    gamma = {};
    make(1);
    EXPECT_EQ(output->Create(0, 0, 900, 900), 1);
    output->Show();
    // Create's failure is reported by its caller; no second message here.
    EXPECT_TRUE(messages().empty());
}

TEST_F(TintOutputTest, GoingAwayPutsTheRampsBack)
{
    composited = false;
    gamma.usable = true;
    make();
    output->Create(0, 0, 900, 900);
    output->Show();
    drawTint(0.5, 0.5, 0.5, 1 / 3.0);
    output.reset();
    EXPECT_FALSE(gamma.on);
    EXPECT_EQ(gamma.restores, 1);
}

TEST_F(TintOutputTest, DisplaysThatComeAndGoAreFollowedByTheLayerAndTheRamps)
{
    struct Row {
        const char* name;
        bool composited;
        bool shown;
        bool rampsOnAfter; // the ramps tint the displays there are now
    };
    const Row rows[] = {
        {"layer shows: the ramps stay off", true, true, false},
        {"no compositor: the ramps move to the new displays", false, true, true},
        {"switched off: nothing goes on the ramps", false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        output.reset();
        layer = {};
        gamma = {};
        composited = row.composited;
        gamma.usable = true;
        make();
        output->Create(0, 0, 900, 900);
        output->Show();
        drawTint(0.5, 0.25, 0, 0.4);
        if (!row.shown)
            output->Hide();

        output->coverDisplays();
        EXPECT_EQ(std::count(layer.calls.begin(), layer.calls.end(), "CoverDisplays"), 1);
        EXPECT_EQ(gamma.covers, 1);
        EXPECT_EQ(gamma.on, row.rampsOnAfter);
        if (row.rampsOnAfter) {
            EXPECT_EQ(gamma.applied.back(), (Tint{0.5, 0.25, 0, 0.4}));
        }
    }
}

TEST_F(TintOutputTest, NothingMadeAtLaunchFollowsNoDisplays)
{
    make(1); // no layer, and no ramps to take
    EXPECT_EQ(output->Create(0, 0, 900, 900), 1);
    output->coverDisplays();
    EXPECT_EQ(std::count(layer.calls.begin(), layer.calls.end(), "CoverDisplays"), 0);
    EXPECT_EQ(gamma.covers, 0);
}

const WarmthGain kWarm{1, 0.79, 0.53};
const Tint kNoTint{0, 0, 0, 0};

TEST_F(TintOutputTest, WarmthRidesTheRampsAloneBesideALayerThatShows)
{
    gamma.usable = true;
    make();
    output->Create(0, 0, 900, 900);
    output->Show();
    drawTint(0.5, 0.5, 0.5, 1 / 3.0);
    output->setWarmth({});
    EXPECT_TRUE(gamma.applied.empty()); // neutral: the ramps are never touched

    output->setWarmth(kWarm);
    ASSERT_TRUE(gamma.on);
    EXPECT_EQ(gamma.applied.back(), kNoTint); // the layer draws the tint
    EXPECT_EQ(gamma.warmth.back(), kWarm);
    EXPECT_EQ(output->warmthProblem(), std::nullopt);
    // The layer's redraws leave the ramps as they are: nothing sent again.
    const std::size_t sent = gamma.applied.size();
    drawTint(0.5, 0.5, 0.5, 0.5);
    EXPECT_EQ(gamma.applied.size(), sent);
    // The tint switched off keeps the warmth; warmth back to neutral gives the ramps back.
    output->Hide();
    EXPECT_TRUE(gamma.on);
    EXPECT_EQ(gamma.warmth.back(), kWarm);
    output->setWarmth({});
    EXPECT_FALSE(gamma.on);
    EXPECT_EQ(gamma.restores, 1);
}

TEST_F(TintOutputTest, WithoutACompositorTheRampsCarryTintAndWarmthTogether)
{
    composited = false;
    gamma.usable = true;
    make();
    output->Create(0, 0, 900, 900);
    output->Show();
    output->setWarmth(kWarm);
    drawTint(0.5, 0.25, 0, 0.4);
    EXPECT_EQ(gamma.applied.back(), (Tint{0.5, 0.25, 0, 0.4}));
    EXPECT_EQ(gamma.warmth.back(), kWarm);

    compositorRuns(true);
    EXPECT_TRUE(gamma.on);
    EXPECT_EQ(gamma.applied.back(), kNoTint);
    EXPECT_EQ(gamma.warmth.back(), kWarm);
    compositorRuns(false);
    EXPECT_EQ(gamma.applied.back(), (Tint{0.5, 0.25, 0, 0.4}));
    EXPECT_EQ(gamma.warmth.back(), kWarm);

    output.reset();
    EXPECT_FALSE(gamma.on);
}

TEST_F(TintOutputTest, WarmthGoesWhereItCanOrSaysWhyNot)
{
    using P = platform::WarmthProblem;
    struct Row {
        const char* name;
        std::optional<P> layerSays;
        bool gammaUsable;
        bool another;
        std::optional<P> expected;
        bool onRamps;
        bool offered = false; // the session has a way to set ramps (RandR, gamma-control)
    };
    const Row rows[] = {
        {"the layer carries it (GNOME)", std::nullopt, false, false, std::nullopt, false},
        {"the ramps carry it", P::NoRoute, true, false, std::nullopt, true},
        {"no ramps (weston, KWin)", P::NoRoute, false, false, P::NoRoute, false},
        {"gammastep keeps the ramps", P::NoRoute, true, true, P::OtherNightLight, false},
        {"wlsunset holds the outputs, or KDE's Night Color is on", P::NoRoute, false, true,
         P::OtherNightLight, false},
        {"GNOME Night Light is on", P::OtherNightLight, false, false, P::OtherNightLight, false},
        // Not the desktop's fault: it offers the way, the outputs have no ramps or were refused.
        {"gamma-control, but no output takes ramps (headless sway)", P::NoRoute, false, false,
         P::NoRamps, false, true},
        {"ramps offered and taken", P::NoRoute, true, false, std::nullopt, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        output.reset();
        gamma = {};
        layerWarmth = {};
        layerWarmthWhy = row.layerSays;
        gamma.usable = row.gammaUsable;
        gamma.another = row.another;
        gamma.offered = row.offered;
        make();
        output->Create(0, 0, 900, 900);
        output->Show();
        drawTint(0.5, 0.5, 0.5, 1 / 3.0);
        output->setWarmth(kWarm);
        EXPECT_EQ(layerWarmth, kWarm);
        EXPECT_EQ(output->warmthProblem(), row.expected);
        EXPECT_EQ(gamma.on, row.onRamps);
    }
}

TEST_F(TintOutputTest, RampsAreAskedForAgainOnlyWhenWarmthGoesOnAndLookedAtBeforeTheyChange)
{
    gamma.usable = false; // another program held them at launch
    make();
    output->Create(0, 0, 900, 900);
    output->Show();
    gamma.usable = true;
    output->setWarmth(kWarm);
    EXPECT_EQ(gamma.starts, 2);
    EXPECT_TRUE(gamma.on);
    EXPECT_EQ(gamma.warmth.back(), kWarm);
    // A further step asks for no ramps again; looking at the problem asks nothing of the system.
    output->setWarmth(warmthGain(2700));
    const int looks = gamma.looks;
    EXPECT_GE(looks, 2); // before ours went on, and before they changed
    output->warmthProblem();
    output->warmthProblem();
    EXPECT_EQ(gamma.starts, 2);
    EXPECT_EQ(gamma.looks, looks);
    // Off and on again: gammastep started meanwhile is found before ours go on.
    output->setWarmth({});
    gamma.another = true;
    output->setWarmth(kWarm);
    EXPECT_FALSE(gamma.on);
    EXPECT_EQ(output->warmthProblem(), platform::WarmthProblem::OtherNightLight);
}

TEST_F(TintOutputTest, WarmthComesBackByItselfWhenAnotherNightLightLetsGo)
{
    gamma.usable = true;
    gamma.another = true; // it holds the ramps at launch
    make();
    int told = 0;
    output->onProblemChanged([&] { ++told; });
    output->Create(0, 0, 900, 900);
    output->Show();
    drawTint(0.5, 0.5, 0.5, 1 / 3.0);
    output->setWarmth(kWarm);
    EXPECT_FALSE(gamma.on);
    EXPECT_EQ(output->warmthProblem(), platform::WarmthProblem::OtherNightLight);

    // It ends: nothing says so, the next look finds it gone.
    gamma.another = false;
    const int looks = gamma.looks;
    for (int i = 0; i < 100 && !gamma.on; ++i)
        QTest::qWait(100);
    EXPECT_GT(gamma.looks, looks);
    EXPECT_TRUE(gamma.on);
    EXPECT_EQ(gamma.warmth.back(), kWarm);
    EXPECT_EQ(output->warmthProblem(), std::nullopt);
    EXPECT_EQ(told, 1);

    // It starts again and is found before our ramps next change; those who listen hear of it.
    gamma.another = true;
    output->setWarmth(warmthGain(2700));
    EXPECT_FALSE(gamma.on);
    EXPECT_EQ(output->warmthProblem(), platform::WarmthProblem::OtherNightLight);
    EXPECT_EQ(told, 2);
}
