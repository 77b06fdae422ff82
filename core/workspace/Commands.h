#pragma once

#include "Task.h"
#include "Workspace.h"

#include <QString>

#include <optional>

namespace sumvera {

// What the commands need of the person at the screen. The window implements
// it with real dialogs; tests with a script.
class UserDialogs
{
public:
    virtual ~UserDialogs() = default;

    // The file-open dialog: the chosen file's full path, or nothing when cancelled.
    virtual std::optional<QString> chooseFile() = 0;
    // A warning with an OK button; true when it was closed with OK.
    virtual bool warning(const QString &text) = 0;
    // A question with Yes and No; true for Yes.
    virtual bool question(const QString &text) = 0;
    virtual void focusAlgorithmSelector() = 0;
};

inline const QString kNoAlgorithmWarning = QStringLiteral("Не указан алгоритм");
inline const QString kLoadChecksumQuestion =
    QStringLiteral("Обнаружен файл с сохраненным hash значением. Загрузить для сравнения?");
inline const QString kIdentical = QStringLiteral("Результат сравнения: Идентичны");
inline const QString kDifferent = QStringLiteral("Результат сравнения: Разные");

// Each command checks its availability rule first and does nothing when it
// fails. Everything that touches a file runs through the TaskRunner. Errors
// (FileError, Cancelled) are not caught here.

void clearWorkspace(Workspace &ws);
void computeHash(Workspace &ws, SlotId slot, UserDialogs &ui, TaskRunner &tasks);
void compareHashes(Workspace &ws);
void saveHash(const Workspace &ws, SlotId slot, TaskRunner &tasks);
void chooseFile(Workspace &ws, SlotId slot, UserDialogs &ui, TaskRunner &tasks);
// What choosing a file does once the file is known: also the command behind
// dropping a file onto a slot.
void openFile(Workspace &ws, SlotId slot, const QString &path, UserDialogs &ui, TaskRunner &tasks);

// Tooltip of the save buttons, from the slot's current path text.
QString saveHint(const Workspace &ws, SlotId slot);

} // namespace sumvera
