#pragma once

#include "Workspace.h"

#include <QDialog>
#include <QPointer>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
class QWidget;

// Why the verdict is what it is, to read, copy and act on: the explanation
// as selectable text with «Что сделать:» set apart, the checksum read in
// each field with «Копировать», and a button for each piece of advice the
// program can carry out (Workspace's Advice), which the window (TfrmMain)
// does as the user's own edit. Not modal; follows the workspace through
// showFor(). Esc closes it and gives the focus back to where it was.
class ExplanationWindow : public QDialog
{
    Q_OBJECT

public:
    explicit ExplanationWindow(QWidget *parent);

    // Fills the window from the workspace: its verdict, explanation and
    // advice; with no explanation after a verdict, says the fields changed.
    void showFor(const sumvera::Workspace &ws);
    // Opens it beside its parent, within the screen, and takes the focus.
    void openFor(const sumvera::Workspace &ws);

    // The title and text a screen reader hears as it opens.
    QString spokenText() const;

Q_SIGNALS:
    void keepOnlyAsked(sumvera::SlotId slot);
    void keepBothAsked();
    void recomputeAsked(sumvera::SlotId slot);
    void dropCaseAsked();

protected:
    void done(int result) override;

private:
    void place();

    QTextEdit *m_text;
    std::array<QLabel *, 2> m_digitsCaption;
    std::array<QLineEdit *, 2> m_digits;
    std::array<QPushButton *, 2> m_copy;
    std::array<QPushButton *, 2> m_keepOnly;
    QPushButton *m_keepBoth;
    std::array<QPushButton *, 2> m_recompute;
    QPushButton *m_dropCase;
    QString m_plain;
    QPointer<QWidget> m_focusBefore;
};
