// The main window of the database structure corrector.
#pragma once

#include "ConnectionSettings.h"
#include "CorrectionRoad.h"
#include "db/IBDatabase.h"
#include "db/IBQuery.h"
#include "rtl/StringList.h"
#include "ui/Actions.h"
#include "ui/Controls.h"
#include "ui/Form.h"
#include "ui/Grid.h"

#include <memory>
#include <optional>

namespace Ui {
class TForm1;
}

// The stored layout, set up on the window before its adapters take the widgets.
struct TForm1Layout {
    explicit TForm1Layout(QWidget* form);
    ~TForm1Layout();
    const std::unique_ptr<Ui::TForm1> layout;
    Ui::TForm1& ui;
};

// Takes the initial-password setting out of the environment, before anything
// can start a child process that would inherit it.
void TakeInitialPassword();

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
    void WriteDBVersion();
    // Serve the probe and the record: read and rewrite table Options.
    void LoadOptions(TIBDatabase& db);
    void SaveOptions(TIBDatabase& db);
    AnsiString LookupOption(const AnsiString& name) const;
    // Records in the runner's transaction, with the work it marks, how far the
    // road has got.
    void RecordRoadPoint(const RoadPoint& point);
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
    TDataSource DataSource1;

private:
    TStringList* OptionList = nullptr;
    bool correcting_ = false;
    // The settings that the window's connection was opened with; the probe
    // and the record reach the same database through them.
    ConnectionSettings connected_;
    // The point of an interrupted correction, and the generators standing
    // for points, as the probe found them.
    std::optional<RoadPoint> probedPoint_;
    std::vector<RoadPoint> probedMarkers_;
    // The road under way while a correction runs its scripts.
    std::optional<Road> road_;
    // A road failed with its last stretches, and their points, still
    // uncommitted in the window's transaction.
    bool roadWorkPending_ = false;
};
