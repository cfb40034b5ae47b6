// Helpers that drive the real message loop from inside a test.
#pragma once

#include "ui/Application.h"
#include "ui/Form.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

// Runs Application->Run(form) with `steps` called from the loop as soon as it
// runs; the steps must close the form. A guard ends a run that hangs.
inline int RunWith(TForm& form, std::function<void()> steps) {
    QTimer::singleShot(0, &form, std::move(steps));
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        ADD_FAILURE() << "the main form did not close";
        QCoreApplication::exit(1);
    });
    guard.start(10000);
    return Application->Run(form);
}

// Lets the loop run (and fall idle) for ms milliseconds.
inline void Spin(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}
