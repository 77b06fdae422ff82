#pragma once

#include <QObject>
#include <QString>

class QLineEdit;

// Keeps the text fields quick with texts of any length. A line edit lays out
// its whole text on each change and records an undo step for each character
// pasted: a pasted 10 MB text held the window for seconds. A field whose text
// is longer than kLongText keeps it whole but draws none of it; it shows the
// text's beginning and its length instead. Pastes and drops that make a text
// that long come through here as one replacement.
class LongTextFields : public QObject
{
public:
    static constexpr qsizetype kLongText = 100000;

    explicit LongTextFields(QObject *parent);

    void watch(QLineEdit *field);

    // Sets a field's text, switching how it is shown before it is laid out.
    static void setText(QLineEdit *field, const QString &text);
    static bool isLong(const QLineEdit *field);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static void replaceSelection(QLineEdit *field, const QString &text);
    static void copySelection(QLineEdit *field, bool cut);
    static void showSummary(QLineEdit *field);
};
