#include "ui/Form.h"

#include "ui/Actions.h"
#include "internal/QtText.h"

#include <QShowEvent>
#include <QWindow>

using namespace ombrix::ui::detail;

TForm::TForm(QWidget* parent) : QWidget(parent, Qt::Window) {}

TForm::~TForm() = default;

void TForm::DoCreate() {
    if (created_) return;
    created_ = true;
    RunHandler(OnCreate);
}

void TForm::DoDestroy() {
    if (destroyed_) return;
    destroyed_ = true;
    RunHandler(OnDestroy);
}

void TForm::SetCaption(const AnsiString& caption) {
    QString t = AnsiToQString(caption);
    if (windowTitle() != t) setWindowTitle(t);
}

// The outer frame stays where it was: a resize of the native window would
// otherwise place the client area, not the frame, at the window's position.
void TForm::SetClientSize(int w, int h) {
    const QPoint frame = frameGeometry().topLeft();
    if (fixedSize_) setFixedSize(w, h);
    else resize(w, h);
    if (QWindow* win = windowHandle()) win->setFramePosition(frame);
}

void TForm::SetFixedSingleBorder() {
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    fixedSize_ = true;
    setFixedSize(size());
}

void TForm::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (shown_ || e->spontaneous()) return;
    shown_ = true;
    // Sent before the window is mapped, so what OnShow changes is never seen half-done.
    RunHandler(OnShow);
}

void TForm::UpdateActions() {
    // Copied: a handler may add or remove lists.
    const std::vector<TActionList*> lists = actionLists_;
    for (TActionList* list : lists)
        for (size_t i = 0; i < list->Actions().size(); ++i) RunHandler(list->Actions()[i]->OnUpdate);
}
