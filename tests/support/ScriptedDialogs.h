#pragma once

#include "ui/FileDialogs.h"
#include "ui/MessageBox.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

// The window's file dialogs and message boxes answered by a test while it lives: each file dialog takes the next
// of answers (Cancel when none is left), and each message box's text is kept in boxes and answered "go on".
class ScriptedDialogs {
public:
    ScriptedDialogs() {
        FileDialog::setTestHook([this](const FileDialog &) -> std::optional<std::string> {
            if (answers.empty())
                return std::nullopt;
            std::string answer = answers.front();
            answers.pop_front();
            return answer;
        });
        MessageBox::setTestHook([this](MessageBox::Kind, const std::string &text) {
            boxes.push_back(text);
            return MessageBox::Answer::GoOn;
        });
    }
    ~ScriptedDialogs() {
        FileDialog::setTestHook(nullptr);
        MessageBox::setTestHook(nullptr);
    }
    ScriptedDialogs(const ScriptedDialogs &) = delete;
    ScriptedDialogs &operator=(const ScriptedDialogs &) = delete;

    std::deque<std::string> answers;
    std::vector<std::string> boxes;
};
