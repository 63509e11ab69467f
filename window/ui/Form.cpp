/*
 * Builds a window from the setup function registered for its class, then turns the dynamic
 * properties of the resulting objects into fonts, signal connections and hooks. Registration must
 * come before loadStoredLayout, and finishCreation after it, since the creation handler is only
 * stored while loading. Names that cannot be resolved end the loading with an AppError.
 */
#include "Form.h"

#include "ErrorReport.h"
#include "Panel.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QVariant>

using namespace logcheck;

namespace {

// Constructed on the first call, so even a registration made during static initialisation finds
// the map ready.
std::map<std::string, Form::LayoutSetup> &storedLayouts() {
    static std::map<std::string, Form::LayoutSetup> layouts;
    return layouts;
}

std::string handlerName(const QObject *object, const char *property) {
    return object->property(property).toString().toStdString();
}

[[noreturn]] void unknownHandler(const std::string &name, const QObject *object) {
    throw AppError("Handler \"" + name + "\" of " + object->objectName().toStdString() + " not found");
}

} // namespace

void Form::registerStoredLayout(const std::string &name, LayoutSetup setup) {
    storedLayouts()[name] = setup;
}

Form::Form(QWidget *parent) : QWidget(parent) {}

void Form::loadStoredLayout(const FormHandlers &handlers) {
    // metaObject() is virtual: called from Form's own constructor it would still name Form, so the
    // derived class has to start the loading. For TPTBValidate the key is "TPTBVALIDATE".
    const std::string name = QString::fromLatin1(metaObject()->className()).toUpper().toStdString();
    const auto stored = storedLayouts().find(name);
    if (stored == storedLayouts().end())
        throw AppError("Stored window layout \"" + name + "\" not found");
    stored->second(this);

    QList<QObject *> objects = findChildren<QObject *>();
    // findChildren leaves out the form itself, whose own properties count too.
    objects.prepend(this);
    for (QObject *object : objects) {
        auto *widget = qobject_cast<QWidget *>(object);
        if (widget != nullptr && widget->property("fontPixelSize").isValid()) {
            QFont font = widget->font();
            font.setPixelSize(widget->property("fontPixelSize").toInt());
            widget->setFont(font);
        }
        if (object->property("onClick").isValid()) {
            const std::string handler = handlerName(object, "onClick");
            auto *button = qobject_cast<QAbstractButton *>(object);
            const auto found = handlers.notify.find(handler);
            // A known handler name on an object that is not a button ends in the same error as an
            // unknown name.
            if (button == nullptr || found == handlers.notify.end())
                unknownHandler(handler, object);
            // Copied, because the connection outlives this call and must not depend on the
            // caller's handlers.
            const NotifyHandler click = found->second;
            connect(button, &QAbstractButton::clicked, this,
                    [click, button] { ErrorReport::runHandler([&] { click(button); }); });
        }
        if (object->property("onPrepareCanvas").isValid()) {
            const std::string handler = handlerName(object, "onPrepareCanvas");
            auto *grid = qobject_cast<StringGrid *>(object);
            const auto found = handlers.prepareCanvas.find(handler);
            if (grid == nullptr || found == handlers.prepareCanvas.end())
                unknownHandler(handler, object);
            grid->setPrepareCanvas(found->second);
        }
    }
    if (property("onCreate").isValid()) {
        const std::string handler = handlerName(this, "onCreate");
        const auto found = handlers.notify.find(handler);
        if (found == handlers.notify.end())
            unknownHandler(handler, this);
        m_createHandler = found->second;
    }

    // Children get their design-time places from the design size before anchors are taken from them.
    if (layout() != nullptr)
        layout()->activate();
    for (Panel *panel : findChildren<Panel *>())
        panel->captureAnchors();
}

void Form::finishCreation() {
    const QString active = property("activeControl").toString();
    if (!active.isEmpty())
        component<QWidget>(active.toLatin1().constData())->setFocus();
    if (property("position").toString() == QLatin1String("screenCenter")) {
        // Subtracting the window's own centre gives its top left corner: for an 800x600 window on
        // a free area of 1920x1080 at 0,0 that is 959,539 minus 399,299, so 560,240.
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
    // Runs last, with focus and place already set, and without runHandler: what it throws reaches
    // the caller of finishCreation.
    if (m_createHandler)
        m_createHandler(this);
}
