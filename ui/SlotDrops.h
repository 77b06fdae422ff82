#pragma once

#include "Workspace.h"

#include <QByteArray>
#include <QHash>
#include <QObject>

#include <functional>

class QWidget;

// Takes one local file dropped onto a slot's frame or one of its fields and
// hands its name, as the file system's bytes, to the window. Several files,
// a folder or a remote URL are refused; plain text dragged onto a field is
// left to the field.
class SlotDrops : public QObject
{
public:
    using Open = std::function<void(sumvera::SlotId slot, const QByteArray &nameBytes)>;
    using Busy = std::function<bool()>;

    SlotDrops(Busy busy, Open open, QObject *parent);

    void watch(QWidget *target, sumvera::SlotId slot);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Busy m_busy;
    Open m_open;
    QHash<QObject *, sumvera::SlotId> m_targets;
};
