#pragma once

#include <QFileDialog>

#include <optional>

// The file-open dialog: Qt's own (or the system's, on Windows), returning
// exactly the file named in its file-name field.
class OpenDialog : public QFileDialog
{
public:
    explicit OpenDialog(QWidget *parent);

    // Shows the dialog; the file it accepted, or nothing when cancelled.
    std::optional<QString> choose();

    void accept() override;
    void done(int result) override;

private:
    // The existing file or folder a name with quotes names: the name as
    // typed, or, where the whole text is one quoted name, that name; empty
    // when neither exists.
    QString quotedName(const QString &typed) const;
    void acceptAsTyped(const QString &path);

    std::optional<QString> m_accepted;
};
