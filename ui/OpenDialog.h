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
    std::optional<QString> m_accepted;
};
