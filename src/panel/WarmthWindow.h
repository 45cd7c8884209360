// The Custom Warmth window: any warmth from the warmest step to neutral, shown as the slider moves.
#pragma once

#include <QDialog>

class QLabel;
class QSlider;

namespace duskwell {

class Window1;

// Opened from the Warmth menu's "Custom...". The slider previews each warmth on the screens at
// once (while Duskwell is on); OK keeps the last one as the warmth, Cancel, Escape or closing the
// window puts back the one there was. Not modal: the panel and the menus stay usable.
class WarmthWindow : public QDialog {
    Q_OBJECT
public:
    // The one open window, brought to the front, or a new one for this panel.
    static WarmthWindow* showInstance(Window1& panel);
    static WarmthWindow* openInstance();

    WarmthWindow(Window1& panel, QWidget* parent = nullptr);
    ~WarmthWindow() override;

    QSlider* Slider = nullptr;
    QLabel* Value = nullptr;

    void accept() override;
    void reject() override;

private:
    void showValue();

    Window1& m_panel;
    int m_before; // the warmth when the window opened, back on Cancel
    bool m_kept = false;
};

} // namespace duskwell
