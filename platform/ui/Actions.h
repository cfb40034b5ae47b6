// Commands with execute and update handlers, shown by controls (buttons).
#pragma once

#include "rtl/AnsiString.h"

#include <functional>
#include <memory>
#include <vector>

class TAction;

// A control that shows an action: told of every change, and of its end.
class TActionClient {
public:
    // The caption or the enabled state changed.
    virtual void ActionChanged(const TAction& action) = 0;
    // The action is being freed; the client lets go of it.
    virtual void ActionFreed() = 0;

protected:
    ~TActionClient() = default;
};

class TAction {
public:
    TAction() = default;
    ~TAction();
    TAction(const TAction&) = delete;
    TAction& operator=(const TAction&) = delete;

    // Both pass a change on to the clients; the same value changes nothing.
    void SetCaption(const AnsiString& caption);
    AnsiString Caption() const { return caption_; }
    void SetEnabled(bool enabled);
    bool Enabled() const { return enabled_; }

    std::function<void()> OnExecute, OnUpdate;

    // OnUpdate, then OnExecute when still enabled, through RunHandler; true
    // when OnExecute ran.
    bool Execute();

    void AddClient(TActionClient* client);
    void RemoveClient(TActionClient* client);

private:
    void Changed();

    AnsiString caption_;
    bool enabled_ = true;
    std::vector<TActionClient*> clients_;
};

class TActionList {
public:
    TAction& Add();
    const std::vector<std::unique_ptr<TAction>>& Actions() const { return actions_; }

private:
    std::vector<std::unique_ptr<TAction>> actions_;
};
