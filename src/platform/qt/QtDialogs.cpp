// Modal dialogs and the alert sound, as Qt widgets.
#include "platform/qt/QtDialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace duskwell::platform {

namespace {

QString text(const std::string& s)
{
    return QString::fromStdString(s);
}

} // namespace

void QtDialogs::message(const std::string& message)
{
    // Plain text always: some of these texts come from the network.
    QMessageBox box;
    box.setWindowTitle(QApplication::applicationDisplayName());
    box.setTextFormat(Qt::PlainText);
    box.setText(text(message));
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

void QtDialogs::beep()
{
    QApplication::beep();
}

bool QtDialogs::selectColor(Color& colour, const std::string& prompt)
{
    const QColor chosen = QColorDialog::getColor(
        QColor(redOf(colour), greenOf(colour), blueOf(colour)), nullptr, text(prompt),
        // Qt's own window unless the desktop's is the one its help describes: a GTK desktop's
        // chooser has no Red, Green and Blue boxes and no OK.
        m_systemColorWindow ? QColorDialog::ColorDialogOptions{}
                            : QColorDialog::DontUseNativeDialog);
    if (!chosen.isValid())
        return false;
    colour = RGB(chosen.red(), chosen.green(), chosen.blue());
    return true;
}

QuestionAnswer QtDialogs::ask(const QuestionDialog& question)
{
    QMessageBox box;
    box.setIcon(QMessageBox::Question);
    box.setWindowTitle(text(question.title));
    box.setTextFormat(Qt::PlainText);
    box.setText(text(question.message));
    box.setInformativeText(text(question.explanation));
    // The informative text has no format of its own; the label under it must not guess markup.
    for (auto* label : box.findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
    QPushButton* action = box.addButton(QMessageBox::Yes);
    QPushButton* cancel = box.addButton(QMessageBox::No);
    QPushButton* alternate =
        box.addButton(text(question.alternateCaption), QMessageBox::ActionRole);
    box.setDefaultButton(action);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == alternate)
        return QuestionAnswer::Alternate;
    if (box.clickedButton() == action)
        return QuestionAnswer::Action;
    return QuestionAnswer::Cancel;
}

} // namespace duskwell::platform
