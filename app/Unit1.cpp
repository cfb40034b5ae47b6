#include "Unit1.h"

#include "ui_Unit1.h"

#include "db/IBError.h"
#include "rtl/Cp1251.h"
#include "rtl/Resources.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "ui/WaitCursor.h"

#include <QApplication>
#include <QPointer>

#include <cstdlib>

namespace {

// The server's code for an error in a dynamic SQL statement (a missing table).
constexpr long kDynamicSqlError = 335544569;

// A statement that must not run when an earlier one of its script failed, each
// named by the index of the blank line that ends it. In script 1 the drop of
// rep_ptrns (253) would take its rows with it when their copy into patterns
// (251) had failed.
struct DependentStatement {
    int script;
    int statement;
    int prerequisite;
};
constexpr DependentStatement kDependentStatements[] = {{1, 253, 251}};

int PrerequisiteOf(int script, int statement) {
    for (const auto& d : kDependentStatements)
        if (d.script == script && d.statement == statement) return d.prerequisite;
    return 0;
}

// A connection and transaction of one probe or record.
struct PrivateConnection {
    std::unique_ptr<TIBDatabase> db;
    std::unique_ptr<TIBTransaction> tr;

    explicit PrivateConnection(const ConnectionSettings& settings) {
        db = std::make_unique<TIBDatabase>();
        tr = std::make_unique<TIBTransaction>();
        try {
            db->SetDefaultTransaction(tr.get());
            tr->SetDefaultDatabase(db.get());
            // A lock held by the window's own transaction would otherwise be waited for forever.
            tr->Params.SetText("write\r\nconcurrency\r\nwait\r\nlock_timeout=10");
            settings.ApplyTo(*db);
            db->LoginPrompt = false;
            db->Open();
            tr->SetActive(true);
        } catch (...) {
            Release();
            throw;
        }
    }
    ~PrivateConnection() { Release(); }

    // The connection goes first: that ends the transaction by its default
    // action and detaches, reporting nothing.
    void Release() noexcept {
        db.reset();
        tr.reset();
    }
};

// The initial-password setting: ISC_PASSWORD, as the Firebird client reads
// it; empty when unset or not expressible in Windows-1251. The variable is
// taken out of the environment, so that no process started later inherits it.
AnsiString InitialPassword() {
    static AnsiString taken;
    if (const char* env = std::getenv("ISC_PASSWORD")) {
        try {
            taken = Utf8ToAnsi(env);
        } catch (const ECodePageError&) {
            taken.clear();
        }
        unsetenv("ISC_PASSWORD");
    }
    return taken;
}

// The message of a failure.
AnsiString FailureMessage(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Unknown exception";
    }
}

// True when a statement's failure means the connection is gone. The client
// library may report a lost connection as the previous statement's error, so
// the connection itself is asked; `failure` then becomes what it answers.
bool ConnectionLost(TIBDatabase& db, std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const EIBError& e) {
        if (IsConnectionLost(e.IBErrorCode())) return true;
    } catch (...) {
    }
    try {
        db.Ping();
        return false;
    } catch (const EIBError& e) {
        if (!IsConnectionLost(e.IBErrorCode())) return false;
        failure = std::current_exception();
        return true;
    }
}

int ScriptLineCount(int N) {
    TStringList script;
    script.SetText(LoadRcData(N));
    return script.Count();
}

// Deletes and inserts the row of one setting, its name and value passed as parameters.
void RewriteOption(TIBSQL& sql, const AnsiString& name, const AnsiString& value) {
    sql.SetSQLText("delete from Options where VarName = :VarName");
    sql.SetParam("VarName", name);
    sql.ExecQuery();
    sql.SetSQLText("insert into Options (VarName, Value_) values (:VarName, :Value_)");
    sql.SetParam("VarName", name);
    sql.SetParam("Value_", value);
    sql.ExecQuery();
}

// The road points that generators hold (see RecordRoadPoint), as the given transaction sees them.
std::vector<RoadPoint> RoadMarkers(TIBDatabase& db, TIBTransaction& tr) {
    TIBQuery query;
    query.SetDatabase(&db);
    query.SetTransaction(&tr);
    query.SetSQLText("select rdb$generator_name from rdb$generators where rdb$generator_name starting with '" +
                     kRoadMarkerPrefix + "'");
    query.Open();
    query.FetchAll();
    std::vector<RoadPoint> points;
    for (int r = 0; r < query.RecordCount(); ++r)
        if (auto p = RoadPoint::FromMarkerName(query.AsString(r, 0))) points.push_back(*p);
    return points;
}

void DropRoadMarker(TIBDatabase& db, TIBTransaction& tr, const RoadPoint& p) {
    TIBQuery ddl;
    ddl.SetDatabase(&db);
    ddl.SetTransaction(&tr);
    ddl.SetSQLText("drop generator " + p.MarkerName());
    ddl.ExecSQL();
}

}  // namespace

void TakeInitialPassword() { InitialPassword(); }

// Disables what could start a second command while a correction runs, and
// restores it, and the focus, once the database work is over.
class TForm1::RunGuard {
public:
    explicit RunGuard(TForm1& f)
        : f_(f),
          focus_(QApplication::focusWidget()),
          conn_(f.Conn.Enabled()),
          button4_(f.Button4.Enabled()),
          button5_(f.Button5.Enabled()) {
        f_.correcting_ = true;
        // Disabling the focused button would hand the focus on to the user
        // name, selected for typing over; it waits for the run's end instead.
        if (focus_) focus_->clearFocus();
        f_.FixCommon.SetEnabled(false);
        f_.Conn.SetEnabled(false);
        f_.Button4.SetEnabled(false);
        f_.Button5.SetEnabled(false);
    }
    ~RunGuard() { Release(); }
    RunGuard(const RunGuard&) = delete;
    RunGuard& operator=(const RunGuard&) = delete;

    void Release() {
        if (!f_.correcting_) return;
        f_.correcting_ = false;
        f_.Conn.SetEnabled(conn_);
        f_.Button4.SetEnabled(button4_);
        f_.Button5.SetEnabled(button5_);
        f_.FixUpdate();
        f_.ConnUpdate();
        if (focus_ && focus_->isEnabled() && focus_->isVisible()) focus_->setFocus(Qt::OtherFocusReason);
    }

private:
    TForm1& f_;
    QPointer<QWidget> focus_;
    bool conn_, button4_, button5_;
};

TForm1Layout::TForm1Layout(QWidget* form) : layout(std::make_unique<Ui::TForm1>()), ui(*layout) { ui.setupUi(form); }

TForm1Layout::~TForm1Layout() = default;

TForm1::TForm1()
    : TForm1Layout(this),
      Label1(ui.Label1),
      Label2(ui.Label2),
      Label3(ui.Label3),
      Edit1(ui.Edit1),
      Edit2(ui.Edit2),
      Edit3(ui.Edit3),
      Button1(ui.Button1),
      Button4(ui.Button4),
      Button5(ui.Button5),
      Button6(ui.Button6),
      Button7(ui.Button7),
      Memo1(ui.Memo1),
      Memo2(ui.Memo2),
      ProgressBar1(ui.ProgressBar1),
      DBGrid1(ui.DBGrid1),
      Conn(ActionList1.Add()),
      FixCommon(ActionList1.Add()) {
    SetCaption("Корректор БД Ombrix"_cp1251);
    SetClientSize(832, 196);
    SetFixedSingleBorder();
    move(192, 107);

    Edit3.SetFieldName("БД"_cp1251);
    Edit1.SetFieldName("Логин"_cp1251);
    Edit2.SetFieldName("Пароль"_cp1251);
    Edit1.SetUpperCase(true);
    Edit2.SetPasswordChar('*');
    Memo1.SetWordWrap(false);
    Memo1.SetScrollBars(ssBoth);
    Edit2.SetText(InitialPassword());

    Conn.OnExecute = [this] { ConnExecute(); };
    Conn.OnUpdate = [this] { ConnUpdate(); };
    FixCommon.SetCaption("Коррекция БД..."_cp1251);
    FixCommon.OnExecute = [this] { FixCommonExecute(); };
    FixCommon.OnUpdate = [this] { FixUpdate(); };
    Button1.SetAction(&Conn);
    Button7.SetAction(&FixCommon);
    AddActionList(&ActionList1);
    Button6.OnClick = [this] { Button6Click(); };
    Button4.OnClick = [this] { Button4Click(); };
    Button5.OnClick = [this] { Button5Click(); };

    IBDatabase1.LoginPrompt = false;
    IBDatabase1.SQLDialect = 3;
    IBDatabase1.SetDefaultTransaction(&IBTransaction1);
    IBDatabase1.AfterConnect = [this] { IBDatabase1AfterConnect(); };
    IBTransaction1.SetDefaultDatabase(&IBDatabase1);
    IBTransaction1.DefaultAction = TACommit;
    IBQuery1.SetDatabase(&IBDatabase1);
    IBQuery1.SetTransaction(&IBTransaction1);
    DataSource1.SetDataSet(&IBQuery1);
    DBGrid1.SetDataSource(&DataSource1);
    Memo2.SetFieldName("SQL");

    OnCreate = [this] { FormCreate(); };
    OnShow = [this] { FormShow(); };
    OnDestroy = [this] { FormDestroy(); };
    DoCreate();
}

TForm1::~TForm1() { DoDestroy(); }

// --- Window events ---

void TForm1::FormCreate() { OptionList = new TStringList; }

void TForm1::FormShow() {
    if (Application->ShiftDown()) return;
    const auto& args = Application->Args();
    if (!args.empty() && args[0] == "-dev") return;
    SetClientWidth(ui.Memo1->x() + ui.Memo1->width() + 2);
    Button4.SetEnabled(false);
    Button5.SetEnabled(false);
    Memo2.SetEnabled(false);
    DBGrid1.SetEnabled(false);
}

void TForm1::FormDestroy() {
    delete OptionList;
    OptionList = nullptr;
}

// --- Connection command and file choice ---

void TForm1::ConnExecute() {
    TWaitCursor wait;
    // Closing the connection ends the transaction, work and points together.
    roadWorkPending_ = false;
    if (IBDatabase1.Connected()) {
        IBDatabase1.SetConnected(false);
        return;
    }
    const ConnectionSettings typed{Edit3.Text(), Edit1.Text(), Edit2.Text()};
    typed.ApplyTo(IBDatabase1);
    IBDatabase1.SetConnected(true);
    connected_ = typed;
}

void TForm1::ConnUpdate() { Conn.SetCaption(IBDatabase1.Connected() ? "Разъединить"_cp1251 : "Подключиться"_cp1251); }

void TForm1::IBDatabase1AfterConnect() {
    Memo1.Lines().Add("БД: "_cp1251 + IBDatabase1.DatabaseName);
    Memo1.Lines().Add("Диалект: "_cp1251 + IntToStr(IBDatabase1.SQLDialect));
}

void TForm1::Button6Click() {
    TOpenDialog dialog(this);
    dialog.SetFilter("GDB, FDB|*.gdb;*.fdb|*.*|*.*");
    if (dialog.Execute()) Edit3.SetText("127.0.0.1:" + dialog.FileName());
}

// --- Settings list ---

void TForm1::SetOption(const AnsiString& name, const AnsiString& value) {
    const int i = OptionList->IndexOfName(name);
    if (i < 0) {
        OptionList->Add(name + "=" + value, 1);
        return;
    }
    OptionList->Put(i, name + "=" + value);
    OptionList->PutObject(i, 1);
}

AnsiString TForm1::LookupOption(const AnsiString& name) const {
    const int i = OptionList->IndexOfName(name);
    return i < 0 ? AnsiString() : OptionList->ValueFromIndex(i);
}

void TForm1::LoadOptions(TIBDatabase& db) {
    OptionList->Clear();
    TIBQuery query;
    query.SetDatabase(&db);
    query.SetTransaction(db.DefaultTransaction());
    query.SetSQLText("select VarName, Value_ from Options");
    query.Open();
    query.FetchAll(1, [&] {
        const int row = query.RecordCount() - 1;
        const AnsiString name = query.AsString(row, 0);
        // A name holding "=" does not fit the list; such a row stays untouched.
        if (name.find('=') == AnsiString::npos) SetOption(name, query.AsString(row, 1));
    });
}

void TForm1::SaveOptions(TIBDatabase& db) {
    TIBSQL sql;
    sql.SetDatabase(&db);
    sql.SetTransaction(db.DefaultTransaction());
    const int count = OptionList->Count();
    for (int i = 0; i < count; ++i)
        if (OptionList->Objects(i)) RewriteOption(sql, OptionList->Names(i), OptionList->ValueFromIndex(i));
}

// --- Version probe and record ---

AnsiString TForm1::ReadDBVersion() {
    Memo1.Lines().Add("Получение версии БД..."_cp1251);
    AnsiString result;
    probedPoint_.reset();
    probedMarkers_.clear();
    {
        PrivateConnection pc(connected_);
        try {
            LoadOptions(*pc.db);
            result = LookupOption("DBVersion");
            if (result.empty()) result = kVersionNoDBVersion;
            // The point of an interrupted correction is no setting to keep.
            for (int i = OptionList->IndexOfName(kRoadPointName); i >= 0; i = OptionList->IndexOfName(kRoadPointName)) {
                if (!probedPoint_) probedPoint_ = RoadPoint::Parse(OptionList->ValueFromIndex(i));
                OptionList->Delete(i);
            }
        } catch (const EIBError& e) {
            if (e.IBErrorCode() != kDynamicSqlError) throw;
            result = kVersionOldest;
        }
        probedMarkers_ = RoadMarkers(*pc.db, *pc.tr);
        for (const RoadPoint& p : probedMarkers_)
            if (!probedPoint_ || p.IsPast(*probedPoint_)) probedPoint_ = p;
    }
    Memo1.Lines().Add("OK.");
    return result;
}

void TForm1::WriteDBVersion() {
    Memo1.Lines().Add("Обновление версии БД..."_cp1251);
    PrivateConnection pc(connected_);
    try {
        SetOption("DBVersion", kVersionCorrector);
        SaveOptions(*pc.db);
        // The road is complete: its point goes.
        TIBSQL sql;
        sql.SetDatabase(pc.db.get());
        sql.SetTransaction(pc.tr.get());
        sql.SetSQLText("delete from Options where VarName = :VarName");
        sql.SetParam("VarName", kRoadPointName);
        sql.ExecQuery();
        for (const RoadPoint& p : RoadMarkers(*pc.db, *pc.tr)) DropRoadMarker(*pc.db, *pc.tr, p);
        if (pc.tr->Active()) pc.tr->Commit();
    } catch (...) {
        if (pc.tr->Active()) {
            try {
                pc.tr->Rollback();
            } catch (...) {
            }
        }
        throw;
    }
    Memo1.Lines().Add("ОК."_cp1251);
}

// --- Script runner ---

// Records, in the transaction that the next commit ends, that the script has
// got this far: the statements before it are not repeatable, so an interrupted
// correction must go on after the last commit instead of running them again.
// A point that can't be recorded costs a repeat of the stretch after an
// interruption, never the road itself.
void TForm1::RecordRoadPoint(const RoadPoint& point) {
    bool inOptions = false;
    try {
        TIBSQL sql;
        sql.SetDatabase(&IBDatabase1);
        sql.SetTransaction(&IBTransaction1);
        if (!road_->versionRecorded) RewriteOption(sql, "DBVersion", road_->version);
        road_->versionRecorded = true;
        RewriteOption(sql, kRoadPointName, point.Text());
        inOptions = true;
    } catch (...) {
    }
    // Until a script has committed table Options the point is the name of a
    // generator; once the row is in, the generators go.
    try {
        std::vector<RoadPoint>& markers = road_->markers;
        for (const RoadPoint& p : std::vector<RoadPoint>(markers))
            if (inOptions || !(p == point)) {
                DropRoadMarker(IBDatabase1, IBTransaction1, p);
                markers.erase(std::find(markers.begin(), markers.end(), p));
            }
        if (!inOptions && markers.empty()) {
            TIBQuery ddl;
            ddl.SetDatabase(&IBDatabase1);
            ddl.SetTransaction(&IBTransaction1);
            ddl.SetSQLText("create generator " + point.MarkerName());
            ddl.ExecSQL();
            markers.push_back(point);
        }
    } catch (...) {
    }
}

void TForm1::RunScript(int N) {
    auto LoadScript = [N](TStringList& list) { list.SetText(LoadRcData(N)); };

    Memo1.Lines().Clear();
    TStringList script;
    LoadScript(script);
    TIBQuery query;
    query.SetDatabase(&IBDatabase1);
    query.SetTransaction(&IBTransaction1);
    if (!IBTransaction1.Active()) IBTransaction1.StartTransaction();
    query.SQLClear();
    ProgressBar1.SetMax(script.Count());
    std::vector<int> failed;
    // A continued road starts after the last stretch that it committed.
    for (int I = road_ ? road_->FirstLine(N) : 0; I < script.Count(); ++I) {
        Application->ProcessMessages();
        ProgressBar1.SetPosition(I);
        if (!IsBlank(script[I])) {
            query.SQLAdd(script[I]);
            continue;
        }
        try {
            const AnsiString text = query.SQL().Text();
            if (!Trim(ReplaceAll(text, "\r\n", " ")).empty()) {
                const int prerequisite = PrerequisiteOf(N, I);
                if (prerequisite && std::find(failed.begin(), failed.end(), prerequisite) != failed.end())
                    throw EIBClientError("Пропущено: предыдущая инструкция (line "_cp1251 + IntToStr(prerequisite) +
                                         ") не выполнена"_cp1251);
                if (road_ && IsCommitStatement(text)) RecordRoadPoint({N, I});
                query.ExecSQL();
            }
        } catch (...) {
            failed.push_back(I);
            std::exception_ptr failure = std::current_exception();
            const bool lost = ConnectionLost(IBDatabase1, failure);
            Memo1.Lines().Add("line " + IntToStr(I));
            Memo1.Lines().AddStrings(query.SQL());
            Memo1.Lines().Add("Ошибка! "_cp1251 + FailureMessage(failure));
            // Without its connection nothing more of the script can run.
            if (lost) std::rethrow_exception(failure);
        }
        if (!IBTransaction1.Active()) IBTransaction1.StartTransaction();
        query.SQLClear();
    }
    if (road_ && IBTransaction1.Active()) RecordRoadPoint({N, script.Count()});
    if (IBTransaction1.Active()) IBTransaction1.CommitRetaining();
    Memo1.Lines().Add("Коррекция завершена."_cp1251);
}

// --- Correction command ---

void TForm1::FixCommonExecute() {
    TWaitCursor wait;
    RunGuard guard(*this);
    // The work that a failed road left uncommitted goes in with its points
    // before anything is probed, or a rerun's data statements would act on
    // top of it.
    if (roadWorkPending_ && IBTransaction1.Active()) IBTransaction1.CommitRetaining();
    roadWorkPending_ = false;
    const AnsiString V = ReadDBVersion();
    if (CompareBytes(V, kVersionCorrector) >= 0) {
        guard.Release();
        MessageDlg("Версия базы данных старше версии корректора или совпадает с ней."_cp1251 + "\r" +
                       "Программа будет закрыта."_cp1251,
                   mtInformation, mbOK);
        Close();
        return;
    }
    // The scripts' data statements are not repeatable: each stretch that a
    // script commits is recorded with it, and an interrupted correction goes
    // on after the last one recorded.
    {
        road_ = RoadFor(V, probedPoint_);
        road_->markers = probedMarkers_;
        struct EndOfRoad {
            std::optional<Road>& road;
            ~EndOfRoad() { road.reset(); }
        } endOfRoad{road_};
        try {
            for (int n : road_->scripts)
                if (road_->FirstLine(n) < ScriptLineCount(n)) RunScript(n);
        } catch (...) {
            roadWorkPending_ = IBTransaction1.Active();
            throw;
        }
    }
    Memo1.Lines().Add("OK.");
    WriteDBVersion();
    guard.Release();
    if (MessageDlg("Коррекция базы данных проведена успешно."_cp1251 + "\r" + "Закрыть программу?"_cp1251,
                   mtInformation, mbYesNo) == mrYes)
        Close();
}

void TForm1::FixUpdate() { FixCommon.SetEnabled(IBDatabase1.Connected() && !correcting_); }

// --- SQL console ---

void TForm1::TakeConsoleText() {
    AnsiString text;
    try {
        text = Memo2.Text();
    } catch (const ECodePageError&) {
        // Nothing of it goes to the server; the grid empties all the same.
        IBQuery1.SQLClear();
        throw;
    }
    IBQuery1.SetSQLText(text);
}

void TForm1::Button4Click() {
    TWaitCursor wait;
    TakeConsoleText();
    IBTransaction1.SetActive(true);
    IBQuery1.Open();
}

void TForm1::Button5Click() {
    TWaitCursor wait;
    TakeConsoleText();
    IBTransaction1.SetActive(true);
    IBQuery1.ExecSQL();
    ShowMessage("ok");
}
