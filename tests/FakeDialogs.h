#pragma once

#include "Commands.h"

#include <QStringList>

#include <functional>

// Answers the commands' questions from a script and records what was asked.
class FakeDialogs : public sumvera::UserDialogs
{
public:
    std::optional<QString> file;      // what the file dialog returns
    bool answerYes = true;            // the answer to the question
    bool warningClosedWithOk = true;  // how the warning is closed
    std::function<void()> beforeAnswer; // runs while the question is open

    QStringList asked; // every text shown, in order
    int fileDialogs = 0;
    int focusMoves = 0;

    std::optional<QString> chooseFile() override
    {
        ++fileDialogs;
        return file;
    }
    bool warning(const QString &text) override
    {
        asked << text;
        return warningClosedWithOk;
    }
    bool question(const QString &text) override
    {
        asked << text;
        if (beforeAnswer)
            beforeAnswer();
        return answerYes;
    }
    void focusAlgorithmSelector() override { ++focusMoves; }
};
