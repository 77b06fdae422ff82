#include "OpenDialog.h"

#include "FileSize.h"
#include "MessageBoxes.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QLocale>
#include <QTreeView>

#include <algorithm>

namespace {

// The size, type and date columns of Qt's dialog in Russian. Qt writes them
// in the system's language and formats ("4 KiB", "Folder", "17 Dec 2026"),
// and its Russian translation lacks the word for a folder.
class RussianColumns : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (role != Qt::DisplayRole || index.column() == 0 || !files)
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        switch (index.column()) {
        case 1:
            return files->isDir(source) ? QString() : formatSize(files->size(source));
        case 2:
            return type(*files, source);
        case 3:
            return QLocale(QLocale::Russian, QLocale::Russia).toString(files->lastModified(source), QLocale::ShortFormat);
        default:
            return QIdentityProxyModel::data(index, role);
        }
    }

private:
    static QString type(const QFileSystemModel &files, const QModelIndex &source)
    {
        const QFileInfo info = files.fileInfo(source);
        if (info.isDir())
            return info.isRoot() ? QStringLiteral("Диск") : QStringLiteral("Папка");
        if (!info.isFile())
            return info.isSymLink() ? QStringLiteral("Ссылка") : QStringLiteral("Неизвестно");
        // A Russian system describes the file's kind in Russian itself.
        if (QLocale::system().language() == QLocale::Russian)
            return files.type(source);
        const QString suffix = info.suffix();
        return suffix.isEmpty() ? QStringLiteral("Файл") : QStringLiteral("Файл «%1»").arg(suffix.toUpper());
    }
};

} // namespace

OpenDialog::OpenDialog(QWidget *parent)
    : QFileDialog(parent)
{
    // Default settings: one existing file, no file-type filter, no folder
    // chosen by the program. On Windows the system's own dialog, as every
    // program there shows (the recent places it keeps are the shell's, kept
    // for all programs); elsewhere Qt's own one rather than the desktop's,
    // which would keep a list of recently used files of the program's.
    setFileMode(QFileDialog::ExistingFile);
#ifndef Q_OS_WIN
    setOption(QFileDialog::DontUseNativeDialog);
    setProxyModel(new RussianColumns(this));
    // Wide enough for the texts the columns hold, which Qt would elide.
    if (auto *details = findChild<QTreeView *>(QStringLiteral("treeView"))) {
        const QFontMetrics metrics = details->fontMetrics();
        const int margin = 2 * metrics.averageCharWidth() + 8;
        const QString widest[] = {QStringLiteral("1 023 байта"), QStringLiteral("Файл «JPEG»"),
                                  QStringLiteral("00.00.0000 00:00")};
        for (int column = 1; column <= 3; ++column)
            details->header()->resizeSection(
                column, std::max(details->header()->sectionSize(column),
                                 metrics.horizontalAdvance(widest[column - 1]) + margin));
    }
    // Qt reads quotes in the file-name field as a list of names ("a" "b")
    // and selects each in the list: for a"b".bin, the file b, whose name then
    // replaced the text in a field without the focus (set by a screen
    // reader), and whose existence decided whether «Открыть» was enabled.
    // A name with quotes is one name here (accept()): nothing in the list is
    // selected for it, and «Открыть» goes by that name.
    if (auto *name = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))) {
        disconnect(name, SIGNAL(textChanged(QString)), this, SLOT(_q_autoCompleteFileName(QString)));
        connect(name, &QLineEdit::textChanged, this, [this](const QString &text) {
            if (!text.contains(u'"')) {
                QMetaObject::invokeMethod(this, "_q_autoCompleteFileName", Q_ARG(QString, text));
                return;
            }
            if (auto *list = findChild<QListView *>(QStringLiteral("listView")); list && list->selectionModel())
                list->selectionModel()->clearSelection();
            if (auto *buttons = findChild<QDialogButtonBox *>())
                if (QPushButton *open = buttons->button(QDialogButtonBox::Open))
                    open->setEnabled(!quotedName(text).isEmpty());
        });
    }
#endif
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
    // Qt reads quotes in the name as a list of names ("a" "b"): a"b".bin
    // would give the file b. The dialog takes one file, so a name with
    // quotes is the name as typed, or, where no such file exists and the
    // whole text is one quoted name, that name.
    if (name && name->text().contains(u'"')) {
        const QString path = quotedName(name->text());
        acceptAsTyped(path.isEmpty() ? directory().absoluteFilePath(name->text()) : path);
        return;
    }
    auto *list = findChild<QListView *>(QStringLiteral("listView"));
    if (name && list && list->selectionModel() && !name->text().isEmpty()) {
        const QModelIndexList rows = list->selectionModel()->selectedRows();
        const QString named = directory().absoluteFilePath(name->text());
        if (rows.size() != 1 || rows.constFirst().data(QFileSystemModel::FilePathRole).toString() != named)
            list->selectionModel()->clearSelection();
    }
    QFileDialog::accept();
}

QString OpenDialog::quotedName(const QString &typed) const
{
    QString asTyped = directory().absoluteFilePath(typed);
    if (QFileInfo::exists(asTyped))
        return asTyped;
    if (typed.size() > 2 && typed.startsWith(u'"') && typed.endsWith(u'"') && typed.count(u'"') == 2) {
        QString inside = directory().absoluteFilePath(typed.mid(1, typed.size() - 2));
        if (QFileInfo::exists(inside))
            return inside;
    }
    return {};
}

void OpenDialog::acceptAsTyped(const QString &path)
{
    // What Qt's dialog does with one name, without reading it as a list.
    const QFileInfo info(path);
    if (info.isDir()) {
        setDirectory(info.absoluteFilePath());
        if (auto *name = findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            name->clear();
        return;
    }
    if (!info.exists()) {
        // Qt's own words for it, in its translation.
        showMessageBox(this, QMessageBox::Warning,
                       QFileDialog::tr("%1\nFile not found.\nPlease verify the correct file name was given.")
                           .arg(info.fileName()),
                       QMessageBox::Ok);
        return;
    }
    m_accepted = info.absoluteFilePath();
    done(QDialog::Accepted); // as QDialog::accept() does, past Qt's reading of the name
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
