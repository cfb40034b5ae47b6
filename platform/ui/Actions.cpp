#include "Actions.h"

#include "Application.h"
#include "Controls.h"

#include <algorithm>

TAction::~TAction() {
    for (TButton* b : clients_) b->action_ = nullptr;
}

void TAction::SetCaption(const AnsiString& caption) {
    if (caption_ == caption) return;
    caption_ = caption;
    for (TButton* b : clients_) b->SetCaption(caption_);
}

void TAction::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    for (TButton* b : clients_) b->SetEnabled(enabled_);
}

bool TAction::Execute() {
    bool executed = false;
    auto run = [&] {
        if (OnUpdate) OnUpdate();
        if (!enabled_) return;
        executed = true;
        if (OnExecute) OnExecute();
    };
    if (Application) Application->Invoke(run);
    else run();
    return executed;
}

TAction& TActionList::Add() {
    actions_.push_back(std::make_unique<TAction>());
    return *actions_.back();
}
