/*
 * Polls every 5 ms for an active message box, copies what it shows into seen_, then clicks the
 * button named by the front answer or falls back to the escape button.
 */
#include "ModalBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

ModalAnswerer::ModalAnswerer(std::vector<QString> answers) : answers_(std::move(answers)), timer_(new QTimer) {
    timer_->setInterval(5);
    QObject::connect(timer_, &QTimer::timeout, [this] { Poll(); });
    timer_->start();
}

ModalAnswerer::~ModalAnswerer() { delete timer_; }

void ModalAnswerer::Poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible() || box->property("ombrixAnswered").toBool()) return;
    // Marked before OnBox and the click, since either may run an event loop in which the timer
    // polls the same box again.
    box->setProperty("ombrixAnswered", true);
    SeenBox s;
    s.title = box->windowTitle();
    s.text = box->text();
    s.icon = box->icon();
    for (auto* b : box->buttons()) s.buttons << b->text();
    if (box->defaultButton()) s.defaultButton = box->defaultButton()->text();
    if (box->escapeButton()) s.escapeButton = box->escapeButton()->text();
    seen_.push_back(s);
    if (OnBox) OnBox(box);
    // With only "&No" queued, the first box gets "&No" and the second "<escape>", which names no
    // button and so keeps the escape button as target.
    QString answer = answers_.empty() ? QString("<escape>") : answers_.front();
    if (!answers_.empty()) answers_.erase(answers_.begin());
    QAbstractButton* target = box->escapeButton();
    for (auto* b : box->buttons())
        if (b->text() == answer) target = b;
    if (target) target->click();
    else box->reject();
}
