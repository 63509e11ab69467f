#pragma once

#include <functional>
#include <string>

// The window's modal message boxes. Tests answer them through a hook instead, so nothing blocks.
class MessageBox {
public:
    enum class Kind {
        Message,     // a plain message with one OK button
        ErrorReport, // an error's text with the choice to go on or to end the program
    };
    enum class Answer { Ok, GoOn, EndProgram };
    using TestHook = std::function<Answer(Kind kind, const std::string &text)>;

    static void showMessage(const std::string &text);
    static Answer askGoOnOrEnd(const std::string &text);

    // While a hook is set, every box is handed to it instead of being shown.
    static void setTestHook(TestHook hook);

private:
    static TestHook &testHook();
};
