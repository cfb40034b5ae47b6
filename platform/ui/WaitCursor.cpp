/*
 * Pushes and pops Qt's stack of override cursors in constructors and destructors, so nested
 * objects must end in reverse order.
 */
#include "ui/WaitCursor.h"

#include <QCursor>
#include <QGuiApplication>

TWaitCursor::TWaitCursor() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }

TWaitCursor::~TWaitCursor() { QGuiApplication::restoreOverrideCursor(); }

TNormalCursorForModal::TNormalCursorForModal() {
    const QCursor* top = QGuiApplication::overrideCursor();
    // set_ stays false here, so the destructor pops nothing.
    if (!top || top->shape() == Qt::ArrowCursor) return;
    QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
    set_ = true;
}

TNormalCursorForModal::~TNormalCursorForModal() {
    if (set_) QGuiApplication::restoreOverrideCursor();
}
