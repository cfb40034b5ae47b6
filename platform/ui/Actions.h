// Commands with execute and update handlers, shown by buttons.
#pragma once

#include "AnsiString.h"

#include <functional>
#include <memory>
#include <vector>

class TButton;

class TAction {
public:
    TAction() = default;
    ~TAction();
    TAction(const TAction&) = delete;
    TAction& operator=(const TAction&) = delete;

    // Both pass a change on to the linked buttons; the same value changes nothing.
    void SetCaption(const AnsiString& caption);
    AnsiString Caption() const { return caption_; }
    void SetEnabled(bool enabled);
    bool Enabled() const { return enabled_; }

    std::function<void()> OnExecute, OnUpdate;

    // OnUpdate, then OnExecute when still enabled, inside Application->Invoke;
    // true when OnExecute ran.
    bool Execute();

private:
    friend class TButton;
    AnsiString caption_;
    bool enabled_ = true;
    std::vector<TButton*> clients_;
};

class TActionList {
public:
    TAction& Add();
    const std::vector<std::unique_ptr<TAction>>& Actions() const { return actions_; }

private:
    std::vector<std::unique_ptr<TAction>> actions_;
};
