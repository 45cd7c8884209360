// Window1: the control panel: on/off switch, tint menu, darkness slider and custom-tint swatch.
#pragma once

#include "core/state.h"
#include "panel/Swatch.h"
#include "platform/Platform.h"

#include <QMainWindow>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;

namespace duskwell {

// Besides the user, the schedule sets the switch and scales the darkness drawn. Left empty,
// the switch is ticked at launch and the slider's darkness is drawn as it is.
struct SwitchControl {
    bool onAtOpen = true;                           // the switch when the panel opens
    std::function<int(int darkness)> drawnDarkness; // the darkness drawn for the slider's
    std::function<int(int kelvin)> drawnWarmth;     // the warmth shown for the chosen one
    std::function<void()> userSwitched;             // after the user sets the switch
};

class Window1 : public QMainWindow {
    Q_OBJECT
public:
    // savePrefs runs once, when the panel closes, before the program quits.
    Window1(Module1& module1, PrefModule& prefModule, const platform::Platform& platform,
            std::function<void()> savePrefs, SwitchControl control = {}, QWidget* parent = nullptr);

    // The controls, in the order of their creation.
    QComboBox* TintColor = nullptr;
    QSlider* DarknessSlider = nullptr;
    QCheckBox* Checkbox1 = nullptr;
    QLabel* StaticText1 = nullptr;
    QLabel* StaticText2 = nullptr;
    QLabel* StaticText3 = nullptr;
    Swatch* Sample = nullptr;
    QLabel* StaticText4 = nullptr;

    // Shows the main menu bar on the panel and binds the panel's own command, Print Help.
    // Binds a command of this window to a menu item's name, as the menu bar's window handlers.
    using BindCommand =
        std::function<void(QWidget* window, const QString& name, std::function<bool()> handler)>;
    void AddMenuHandlers(const BindCommand& bind);

    // Makes colour My Tint's as a choice on the swatch does: the swatch shows it at once, the tint
    // layer at its next drawing.
    void chooseCustomTint(Color colour);

    // Sets the switch for the schedule, with the effect of a click; the user's own choice is not
    // reported, it is the schedule's.
    void setSwitch(bool on);
    // Paints the tint layer again while the switch is on: a fade's next step.
    void redrawTint();

    // The one way the warmth changes (the Warmth menus, the command line, the schedule): kept in
    // prefModule, saved at once, and shown while the switch is on. A value outside
    // kWarmthMin..kWarmthNeutral is brought into it. The first time a warmth is chosen that cannot
    // show, the panel says why in its status line.
    void setWarmth(int kelvin);
    // Whether the chosen warmth can show has changed (another night light took the colours or
    // let go of them), or is to be told at launch: the status line says so, or no longer does.
    void warmthProblemChanged();
    // Shows this warmth on the screens while the switch is on, without choosing it: nothing is
    // kept or saved (the Custom Warmth window's slider). setWarmth, or a preview of the chosen
    // warmth, ends it.
    void previewWarmth(int kelvin);
    int chosenWarmth() const { return m_prefModule.warmth; }
    // The note the panel shows under its controls; empty while there is none.
    QString note() const;
    // The warmth on the screens now: the chosen one, or a fade's share of it, while the switch is
    // on; kWarmthNeutral while it is off.
    int warmthShown() const { return m_warmthShown; }

    // Asked at each close the user makes with the window's close box: true puts the panel away
    // and leaves the program running (while something else can bring it back, a tray icon).
    // Closes from code (Quit, logging out, a quit signal) always end the program.
    void setCloseHides(std::function<bool()> closeHides) { m_closeHides = std::move(closeHides); }

    // Whether the change being reported is one step of a drag (the slider held, the panel being
    // moved), which more will follow, rather than a settled one.
    bool changeInProgress() const;

signals:
    // The panel came back from being minimised.
    void restored();
    // A value the settings file keeps may have changed: the tint, the darkness, the switch, My
    // Tint or the panel's position.
    void prefsChanged();
    // The close box put the panel away instead of ending the program.
    void hiddenByClose();
    // The warmth was set: a choice from a menu, worth saving at once.
    void warmthChanged();

protected:
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void TintColor_Open();
    void TintColor_Change();
    void DarknessSlider_Open();
    void DarknessSlider_ValueChanged();
    void Checkbox1_Open();
    void Checkbox1_Action();
    void Sample_Open();
    bool Sample_MouseDown();
    void Sample_MouseUp();
    void chooseFromSwatch(bool restoreDefault);
    void Event_Open();
    void Event_Moved();
    void Event_Close();
    void Event_Restore();
    bool FilePrintHelp_Action();

    void showAndDraw();
    // The slider has no effect while "No Tint" is chosen.
    void showDarknessUse();
    void applySwitch();
    int drawnWarmth() const;
    void showWarmth(int kelvin);
    void tellWarmthProblem();
    // Shows the text under the controls, or takes the note away when it is empty.
    void showNote(const QString& text);

    Module1& m_module1;
    PrefModule& m_prefModule;
    const platform::Platform& m_platform;
    std::function<void()> m_savePrefs;
    SwitchControl m_control;
    std::function<bool()> m_closeHides;
    bool m_closed = false;
    bool m_moving = false; // while a move is reported
    int m_warmthShown = kWarmthNeutral; // the screens start with their own colours
    int m_warmthProblemsTold = 0;       // one bit per problem, each told once
    QLabel* m_note = nullptr;           // made with the first note
    bool m_noteWaits = false;           // the note says a warmth shows once switched on
};

} // namespace duskwell
