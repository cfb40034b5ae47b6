// What a user does to widgets: clicks, key presses, typed text; and a box
// shown and answered in one step.
#pragma once

#include "ModalResponder.h"

#include <QString>

#include <functional>

// Answers: a click on the button with this text, or a key press.
void ClickButton(QWidget* box, const QString& text);
void PressKey(QWidget* w, int key);

// Shows a box by calling `show`, answers it with `answer`, and returns what it showed.
BoxSeen AnswerBox(const std::function<void()>& show, const std::function<void(QWidget*)>& answer);

// Types text into a widget as key presses.
void TypeText(QWidget* w, const QString& text);
