#pragma once

#include "StringGrid.h"
#include "errors/AppError.h"

#include <QWidget>

#include <functional>
#include <map>
#include <string>

using NotifyHandler = std::function<void(QObject *sender)>;

// A window class's event handlers by the names its stored layout uses for them.
struct FormHandlers {
    std::map<std::string, NotifyHandler> notify;               // "onCreate" of the window, "onClick" of buttons
    std::map<std::string, PrepareCanvasHandler> prepareCanvas; // "onPrepareCanvas" of string grids
};

// A window built from its stored layout, a Qt Designer form compiled into the program and registered
// under the upper-cased name of the window's class. A window whose layout is missing is an error, never
// an empty window.
//
// Besides Qt's own properties, the layout gives its widgets dynamic properties:
//   onCreate, onClick, onPrepareCanvas   the name of the handler to bind; an unknown name is an error
//   fontPixelSize                         the font's character height in pixels
//   anchors                               which edges of its Panel a child keeps its distance to
//   activeControl                         (window) the child that has the keyboard focus at start
//   position                              (window) "screenCenter": opens centred on the screen
class Form : public QWidget {
    Q_OBJECT

public:
    using LayoutSetup = void (*)(QWidget *form);
    static void registerStoredLayout(const std::string &name, LayoutSetup setup);

protected:
    explicit Form(QWidget *parent = nullptr);

    // Builds this window's components from its stored layout and binds their handlers. The window's
    // creation handler waits for finishCreation, so that it finds the components in place.
    void loadStoredLayout(const FormHandlers &handlers);

    // The layout's component of that name and kind; its absence is an error.
    template <class Component> Component *component(const char *name) const {
        auto *found = findChild<Component *>(QString::fromLatin1(name));
        if (found == nullptr)
            throw logcheck::AppError("Component \"" + std::string(name) + "\" of the stored layout not found");
        return found;
    }

    // Gives the focus to the layout's active control, places the window and runs its creation handler.
    void finishCreation();

private:
    NotifyHandler m_createHandler;
};
