// Where the help and the zone window open: inside the available area of
// the main window's screen, beside the main window where there is room,
// never over its input fields and clear of its result lines where it can
// be (the rule is the engine's).
#pragma once

#include <QList>
#include <functional>

class QWidget;

// Moves, and if it must shrinks, window before it is first shown. Its frame
// is taken to be as wide as the main window's. It keeps clear of the
// fields, and of the lines too where there is a place for that. With forms
// (each lays the window out one way, the preferred first) the window takes
// the first that opens clear of both, else of the fields, at its size
// hint; without, it keeps its size.
void PlaceBesideMain(QWidget* window, const QWidget* main,
                     const QList<const QWidget*>& fields,
                     const QList<const QWidget*>& lines,
                     const QList<std::function<void()>>& forms = {});

// Esc closes the window, whichever of its controls has the keyboard.
void CloseOnEscape(QWidget* window);
