// AboutBox: the about box: the program's name, version and credits, and three buttons that open
// addresses.
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace duskwell {

namespace platform {
class Browser;
}

class AboutBox : public QWidget {
    Q_OBJECT
public:
    // The open about box, created when none exists, shown without being modal and brought to the
    // front. Closing it destroys it; the next call makes a fresh one.
    static AboutBox* showInstance(platform::Browser& browser);
    // The open about box, or nullptr; never creates one.
    static AboutBox* openInstance();

    explicit AboutBox(platform::Browser& browser, QWidget* parent = nullptr);

    // The controls, in tab order.
    QPushButton* PushButton1 = nullptr;
    QPushButton* PushButton2 = nullptr;
    QLabel* StaticText2 = nullptr;
    QLabel* StaticText1 = nullptr;
    QLabel* StaticText3 = nullptr;
    QLabel* StaticText4 = nullptr;
    QPushButton* SupportButton = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void StaticText4_Open();
    void PushButton1_Action();
    void PushButton2_Action();
    void SupportButton_Action();

    platform::Browser& m_browser;
};

} // namespace duskwell
