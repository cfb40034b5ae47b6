/*
 * Links commands to the controls that show them: a changed caption or enabled state goes to the
 * registered clients, and Execute runs the handlers.
 */
#include "ui/Actions.h"

#include "ui/Application.h"

#include <algorithm>

TAction::~TAction() {
    // Walks a copy, so a client may call RemoveClient from ActionFreed.
    for (TActionClient* c : std::vector<TActionClient*>(clients_)) c->ActionFreed();
}

void TAction::SetCaption(const AnsiString& caption) {
    if (caption_ == caption) return;
    caption_ = caption;
    Changed();
}

void TAction::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    Changed();
}

void TAction::Changed() {
    // Walks the live list, so ActionChanged must not add or remove clients.
    for (TActionClient* c : clients_) c->ActionChanged(*this);
}

bool TAction::Execute() {
    bool executed = false;
    RunHandler([&] {
        if (OnUpdate) OnUpdate();
        // Read after OnUpdate, which may just have switched the action off.
        if (!enabled_) return;
        executed = true;
        if (OnExecute) OnExecute();
    });
    return executed;
}

void TAction::AddClient(TActionClient* client) {
    if (std::find(clients_.begin(), clients_.end(), client) == clients_.end()) clients_.push_back(client);
}

void TAction::RemoveClient(TActionClient* client) {
    clients_.erase(std::remove(clients_.begin(), clients_.end(), client), clients_.end());
}

TAction& TActionList::Add() {
    actions_.push_back(std::make_unique<TAction>());
    return *actions_.back();
}
