/*
 * Carries out the commands on a workspace of two slots: computing a digest, comparing the two
 * hashes, saving one to a checksum file and opening a data file. The commands that touch files
 * copy what they need out of the workspace, do the file work in a task, and change the workspace
 * only once that task has succeeded. A computed slot remembers its algorithm, which the advice
 * after a comparison uses later. Opening or clearing drops the result, explanation and advice,
 * since they speak of texts that are gone.
 */
#include "Commands.h"

#include "ChecksumFile.h"
#include "Digest.h"
#include "Explanation.h"
#include "FileSystem.h"

namespace sumvera {

void clearWorkspace(Workspace &ws)
{
    for (Slot &slot : ws.fileSlots)
        slot = Slot(); // no loaded flag, no texts
    ws.result.clear();
    ws.explanation.clear();
    ws.advice = Advice();
    // The letter case setting is not reset here, so it outlives a clear.
    ws.algorithm = Algorithm::Sha256;
}

void computeHash(Workspace &ws, SlotId slot, UserDialogs &ui, TaskRunner &tasks)
{
    if (!canCompute(ws, slot))
        return;
    // Tested before the algorithm is dereferenced below. The answer to the warning decides only
    // whether the selector gets the focus; either way no digest is computed.
    if (!ws.algorithm) {
        if (ui.warning(kNoAlgorithmWarning))
            ui.focusAlgorithmSelector();
        return;
    }
    // A copy, not a reference: after the task it is held against the slot as it stands then, which
    // shows whether the path changed meanwhile.
    const Slot started = ws.slot(slot);
    const Algorithm algorithm = *ws.algorithm;
    const QString name = algorithmName(algorithm);
    const TaskInfo info{QStringLiteral("Вычисляется hash-сумма %1 файла").arg(name), started.path,
                        QStringLiteral("вычислить hash-сумму %1 файла").arg(name)};
    const QString hash = digestText(runTask(tasks, info, [path = started.path, algorithm](TaskProgress &progress) {
        return fileDigest(path, algorithm, &progress);
    }));
    // The digest belongs to the path and algorithm it was computed for: it
    // never lands beside another file's path.
    if (ws.slot(slot).path != started.path || ws.slot(slot).bSaveFileLoaded || ws.algorithm != algorithm)
        throw FileError(QStringLiteral("Пока вычислялась hash-сумма файла «%1», изменился путь или алгоритм: "
                                       "результат не записан")
                            .arg(started.path));
    setHashText(ws, slot, hash);
    // Kept so that adviceFor() can tell a digest made with another algorithm than the one now
    // selected.
    ws.slot(slot).computedWith = algorithm;
}

namespace {

// Each action only where its result is certain from what was read: the
// texts it would leave are compared by the comparison's own rule.
Advice adviceFor(const Workspace &ws, const Explained &explained)
{
    const auto same = [&ws](const QString &a, const QString &b) {
        return ws.caseSensitive ? a == b : upperAscii(a) == upperAscii(b);
    };
    const std::array<QString, 2> texts = {ws.slot(SlotId::One).hash, ws.slot(SlotId::Two).hash};
    Advice advice;
    advice.digits = explained.written;
    std::array<bool, 2> shortens{};
    for (size_t i = 0; i < 2; ++i)
        shortens[i] = !advice.digits[i].isEmpty() && advice.digits[i] != texts[i];
    // Replacing one field alone is enough when its digits equal the other field as it stands: with
    // case ignored, "x AB" against "ab" and digits "AB" sets keepOnly[0].
    for (size_t i = 0; i < 2; ++i)
        advice.keepOnly[i] = shortens[i] && same(advice.digits[i], texts[1 - i]);
    // Offered only when neither field alone would do: "x AB" against "AB y" become equal once both
    // are cut down to "AB".
    advice.keepBoth = !advice.keepOnly[0] && !advice.keepOnly[1] && shortens[0] && shortens[1]
                   && same(advice.digits[0], advice.digits[1]);
    // The texts are already known to differ here, so equal upper-case forms mean that letter case
    // is the whole difference.
    advice.dropCase = ws.caseSensitive && upperAscii(texts[0]) == upperAscii(texts[1]);
    for (size_t i = 0; i < 2; ++i) {
        const Slot &slot = ws.fileSlots[i];
        // Computing this slot again makes sense only if the other text's digits have the length
        // the selected algorithm gives. Both optionals are tested before they are dereferenced,
        // and i doubles as the SlotId, so the two numberings must agree.
        advice.recompute[i] = slot.computedWith && ws.algorithm && *slot.computedWith != *ws.algorithm
                           && canCompute(ws, static_cast<SlotId>(i))
                           && explained.digits[1 - i].size() == digestTextLength(*ws.algorithm);
    }
    return advice;
}

} // namespace

void compareHashes(Workspace &ws)
{
    if (!canCompare(ws))
        return;
    // Copies, because folding is for the verdict alone: the explanation gets the texts with their
    // case as entered.
    QString a = ws.slot(SlotId::One).hash;
    QString b = ws.slot(SlotId::Two).hash;
    if (!ws.caseSensitive) {
        a = upperAscii(a);
        b = upperAscii(b);
    }
    ws.result = a == b ? kIdentical : kDifferent;
    const Explained explained =
        explainInDetail(ws.slot(SlotId::One).hash, ws.slot(SlotId::Two).hash, ws.caseSensitive, ws.algorithm,
                        {ws.slot(SlotId::One).path, ws.slot(SlotId::Two).path},
                        {ws.slot(SlotId::One).computedWith, ws.slot(SlotId::Two).computedWith});
    ws.explanation = explained.text;
    // Equal texts clear the advice, so none from an earlier comparison stays.
    ws.advice = a == b ? Advice() : adviceFor(ws, explained);
}

void saveHash(const Workspace &ws, SlotId slot, TaskRunner &tasks)
{
    if (!canSave(ws, slot))
        return;
    const Slot &s = ws.slot(slot);
    const QString fileName = checksumFileName(s.path);
    // Only the ends are trimmed; a line break inside the hash stays and makes writeChecksumFile()
    // refuse the line.
    const QString line = algorithmName(*ws.algorithm) + QLatin1Char(':') + trimmed(s.hash);
    tasks.run({QStringLiteral("Сохраняется файл с hash-суммой"), fileName, action::kSave},
              [fileName, path = s.path, line](TaskProgress &progress) {
                  // A folder has no checksum file beside it: "sub/.." would
                  // give "sub/...checksum", another file altogether. (A name
                  // the system cannot take is refused as the checksum file's.)
                  systemName(action::kSave, fileName);
                  if (isFolder(action::kSave, path))
                      throwFileError(action::kSave, fileName,
                                     QStringLiteral("путь «%1» ведёт к папке, а не к файлу").arg(path));
                  writeChecksumFile(fileName, line, &progress);
              });
}

void chooseFile(Workspace &ws, SlotId slot, UserDialogs &ui, TaskRunner &tasks)
{
    // A dialog closed without a choice leaves the workspace as it was.
    if (const std::optional<QString> chosen = ui.chooseFile())
        openFile(ws, slot, *chosen, ui, tasks);
}

void openFile(Workspace &ws, SlotId slot, const QString &path, UserDialogs &ui, TaskRunner &tasks)
{
    const QString checksumName = checksumFileName(path);
    const TaskInfo reading{QStringLiteral("Читается файл с hash-суммой"), checksumName, action::kRead};
    // Runs before the question, so the user is asked only when a regular checksum file exists. If
    // it throws, no field has changed yet.
    const bool found = runTask(tasks, reading, [path, checksumName](TaskProgress &) {
        // The chosen name itself must reach the system exactly, or whatever
        // is done with it later would concern another file.
        systemName(action::kOpen, path);
        return isRegularFile(action::kOpen, checksumName);
    });
    if (found && ui.question(kLoadChecksumQuestion)) {
        // Read before touching the workspace, so that a file that cannot be
        // read leaves everything as it was.
        const ChecksumLine line = runTask(tasks, reading, [checksumName](TaskProgress &progress) {
            return readChecksumFile(checksumName, &progress);
        });
        // The checksum file takes the opposite slot: opening "a.bin" in one puts "a.bin.checksum"
        // and its hash in the other, ready to be compared.
        Slot &other = ws.slot(opposite(slot));
        other.path = checksumName;
        ws.algorithm = algorithmFromName(line.name);
        other.hash = line.hash;
        other.bSaveFileLoaded = true;
        // This hash was read, not computed, so it must not carry the algorithm of an earlier
        // computation.
        other.computedWith.reset();
    }
    // Reached with or without a loaded checksum file. The old hash belonged to the previous path
    // and must not stand beside the new one.
    Slot &s = ws.slot(slot);
    s.hash.clear();
    s.computedWith.reset();
    s.bSaveFileLoaded = false;
    s.path = path;
    ws.result = kResultPrefix;
    ws.explanation.clear();
    ws.advice = Advice();
}

QString saveHint(const Workspace &ws, SlotId slot)
{
    const QString &path = ws.slot(slot).path;
    // An empty path would otherwise yield a bare ".checksum" as the name to show.
    if (path.isEmpty())
        return QStringLiteral("Сохранение результата в файл");
    return QStringLiteral("Сохранение результата в файл: ") + checksumFileName(path);
}

} // namespace sumvera
