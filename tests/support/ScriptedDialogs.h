#pragma once

#include "ui/FileDialogs.h"
#include "ui/MessageBox.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

// The window's file dialogs and message boxes answered by a test while it lives: each file dialog takes the next
// of answers (nothing stands for Cancel; when none is left it is cancelled and counted as unanswered), and each
// message box is kept in boxes and answered "go on", an error report with errorReportAnswer.
class ScriptedDialogs {
public:
    // A file dialog as it was shown: its title, its kinds of file and the name it started at.
    struct ShownDialog {
        std::string title;
        std::vector<std::string> filters;
        std::string startName;
    };

    ScriptedDialogs() {
        FileDialog::setTestHook([this](const FileDialog &dialog) -> std::optional<std::string> {
            shown.push_back({dialog.title(), dialog.filters(), dialog.fileName()});
            if (answers.empty()) {
                ++unanswered;
                return std::nullopt;
            }
            std::optional<std::string> answer = answers.front();
            answers.pop_front();
            return answer;
        });
        MessageBox::setTestHook([this](MessageBox::Kind kind, const std::string &text) {
            boxes.push_back(text);
            boxKinds.push_back(kind);
            return kind == MessageBox::Kind::ErrorReport ? errorReportAnswer : MessageBox::Answer::GoOn;
        });
    }
    ~ScriptedDialogs() {
        FileDialog::setTestHook(nullptr);
        MessageBox::setTestHook(nullptr);
    }
    ScriptedDialogs(const ScriptedDialogs &) = delete;
    ScriptedDialogs &operator=(const ScriptedDialogs &) = delete;

    std::deque<std::optional<std::string>> answers;
    std::vector<ShownDialog> shown;
    int unanswered = 0;

    std::vector<std::string> boxes;
    std::vector<MessageBox::Kind> boxKinds; // one for each of boxes
    MessageBox::Answer errorReportAnswer = MessageBox::Answer::GoOn;
};
