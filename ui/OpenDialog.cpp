#include "OpenDialog.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>

OpenDialog::OpenDialog(QWidget *parent)
    : QFileDialog(parent)
{
    // The file the dialog announced as it accepted, taken then rather than
    // asked for once the dialog has closed.
    connect(this, &QFileDialog::fileSelected, this, [this](const QString &file) { m_accepted = file; });
}

std::optional<QString> OpenDialog::choose()
{
    m_accepted.reset();
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return m_accepted;
}

void OpenDialog::accept()
{
    // Qt's dialog returns the files selected in its list before the name in
    // its file-name field, and a name set there does not always take the
    // list's earlier selection away: set by a screen reader (without the
    // focus), or typed as a full path into another folder, it left the file
    // chosen the time before selected, and the dialog returned that one. The
    // selection counts here only when it is the very file named; otherwise
    // the dialog goes by the name alone (and refuses it when no such file
    // exists). The system's dialog has neither widget.
    auto *name = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    auto *list = findChild<QListView *>(QStringLiteral("listView"));
    if (name && list && list->selectionModel() && !name->text().isEmpty()) {
        const QModelIndexList rows = list->selectionModel()->selectedRows();
        const QString named = directory().absoluteFilePath(name->text());
        if (rows.size() != 1 || rows.constFirst().data(QFileSystemModel::FilePathRole).toString() != named)
            list->selectionModel()->clearSelection();
    }
    QFileDialog::accept();
}

void OpenDialog::done(int result)
{
    QFileDialog::done(result);
    // Enter pressed while the name-completion list shows closes the dialog
    // but not the list, which stays on the screen over nothing and, being a
    // popup, takes every key: the window's shortcuts went to the hidden
    // dialog. It closes with the dialog.
    if (auto *name = findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
        if (QCompleter *completer = name->completer(); completer && completer->popup())
            completer->popup()->hide();
}
