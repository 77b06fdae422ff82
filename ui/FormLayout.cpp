/*
 * Widens the form's captions and two buttons to what their text needs in the current font; nothing
 * is narrowed, moved or made taller.
 */
#include "FormLayout.h"
#include "ui_Main.h"

namespace {

void widenToFit(QWidget *widget, int wanted)
{
    if (wanted > widget->width())
        widget->resize(wanted, widget->height());
}

} // namespace

void fitCaptionsToFont(Ui::TfrmMain &ui)
{
    for (QWidget *caption :
         std::initializer_list<QWidget *>{ui.Label4, ui.Label1, ui.Label2, ui.Label5, ui.Label6, ui.cbCheckRegister})
        widenToFit(caption, caption->sizeHint().width());
    // A text 70 pixels wide asks for a button of 82.
    constexpr int kButtonMargins = 12;
    for (QPushButton *button : {ui.Button1, ui.Button3})
        widenToFit(button, button->fontMetrics().horizontalAdvance(button->text()) + kButtonMargins);
}
