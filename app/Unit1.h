// The main window of the database structure corrector.
#pragma once

#include "Actions.h"
#include "Controls.h"
#include "Form.h"
#include "Grid.h"
#include "IBDatabase.h"
#include "IBQuery.h"
#include "StringList.h"

#include "ui_Unit1.h"

#include <memory>

// The stored layout, set up on the window before its adapters take the widgets.
struct TForm1Layout {
    explicit TForm1Layout(QWidget* form) { ui.setupUi(form); }
    Ui::TForm1 ui;
};

class TForm1 : public TForm, private TForm1Layout {
    Q_OBJECT
public:
    TForm1();
    ~TForm1() override;

    // Window events.
    void FormCreate();
    void FormShow();
    void FormDestroy();

    // Connection command and file choice.
    void ConnExecute();
    void ConnUpdate();
    void IBDatabase1AfterConnect();
    void Button6Click();

    // Correction command.
    void FixCommonExecute();
    void FixUpdate();

    // Runs embedded correction script N statement by statement.
    void RunScript(int N);

    // Settings list.
    void SetOption(const AnsiString& name, const AnsiString& value);

    // SQL console.
    void Button4Click();
    void Button5Click();

private:
    friend struct TForm1TestAccess;

    // Serve FixCommonExecute alone: the version probe and the version record,
    // each over a private connection of its own.
    AnsiString ReadDBVersion();
    void WriteDBVersion(const AnsiString& version);
    // Serve the probe and the record: read and rewrite table Options.
    void LoadOptions(TIBDatabase& db);
    void SaveOptions(TIBDatabase& db);
    AnsiString LookupOption(const AnsiString& name) const;
    // Serves the console's two buttons: the text of Memo2 as the query's
    // statement text.
    void TakeConsoleText();
    // Holds off the window's other commands while a correction runs.
    class RunGuard;

public:
    // Components, named as in the stored layout.
    TLabel Label1, Label2, Label3;
    TEdit Edit1, Edit2, Edit3;
    TButton Button1, Button4, Button5, Button6, Button7;
    TMemo Memo1, Memo2;
    TProgressBar ProgressBar1;
    TDBGrid DBGrid1;
    TActionList ActionList1;
    TAction& Conn;
    TAction& FixCommon;
    TIBDatabase IBDatabase1;
    TIBTransaction IBTransaction1;
    TIBQuery IBQuery1;
    // After the query: it unlinks the query before the query goes.
    TDataSource DataSource1;

private:
    TStringList* OptionList = nullptr;
    bool correcting_ = false;
};
