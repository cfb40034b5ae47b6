#include "Unit1.h"

#include "Application.h"
#include "Cp1251.h"
#include "Dialogs.h"
#include "IBError.h"
#include "Resources.h"
#include "WaitCursor.h"

namespace {

// Structure versions.
const AnsiString kVersionOldest = "01.00.00.01";
const AnsiString kVersionNoDBVersion = "02.00.00.01";
const AnsiString kVersionLastForScript3 = "02.00.02.01";
const AnsiString kVersionCorrector = "02.00.05.01";

// The server's code for an error in a dynamic SQL statement (a missing table).
constexpr long kDynamicSqlError = 335544569;

// A statement of a script that must not run when an earlier one failed: the
// drop of a table whose rows the statement before it copies elsewhere.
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

// A connection and transaction of one probe or record, from the window's fields.
struct PrivateConnection {
    // Declared transaction first, so the connection is freed first: that ends
    // the transaction by its default action and detaches, reporting nothing.
    std::unique_ptr<TIBTransaction> tr;
    std::unique_ptr<TIBDatabase> db;

    PrivateConnection(const AnsiString& user, const AnsiString& password, const AnsiString& databaseName) {
        db = std::make_unique<TIBDatabase>();
        tr = std::make_unique<TIBTransaction>();
        db->SetDefaultTransaction(tr.get());
        tr->SetDefaultDatabase(db.get());
        db->Params.SetText("user_name=" + user + "\r\npassword=" + password);
        db->DatabaseName = databaseName;
        db->LoginPrompt = false;
        db->Open();
        tr->SetActive(true);
    }
};

// The initial-password setting: ISC_PASSWORD, as the Firebird client reads
// it; empty when unset or not expressible in Windows-1251.
AnsiString InitialPassword() {
    try {
        return Utf8ToAnsi(qgetenv("ISC_PASSWORD").toStdString());
    } catch (const ECodePageError&) {
        return {};
    }
}

}  // namespace

// Disables what could start a second command while a correction runs, and
// restores it afterwards.
class TForm1::RunGuard {
public:
    explicit RunGuard(TForm1& f)
        : f_(f), conn_(f.Conn.Enabled()), button4_(f.Button4.Enabled()), button5_(f.Button5.Enabled()) {
        f_.correcting_ = true;
        f_.FixCommon.SetEnabled(false);
        f_.Conn.SetEnabled(false);
        f_.Button4.SetEnabled(false);
        f_.Button5.SetEnabled(false);
    }
    ~RunGuard() {
        f_.correcting_ = false;
        f_.Conn.SetEnabled(conn_);
        f_.Button4.SetEnabled(button4_);
        f_.Button5.SetEnabled(button5_);
        f_.FixUpdate();
    }

private:
    TForm1& f_;
    bool conn_, button4_, button5_;
};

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
    SetCaption(W("Корректор БД Ombrix"));
    SetClientSize(832, 196);
    SetFixedSingleBorder();
    move(192, 107);

    Edit3.SetFieldName(W("БД"));
    Edit1.SetFieldName(W("Логин"));
    Edit2.SetFieldName(W("Пароль"));
    Edit1.SetUpperCase(true);
    Edit2.SetPasswordChar('*');
    Memo1.SetWordWrap(false);
    Memo1.SetScrollBars(ssBoth);
    Edit2.SetText(InitialPassword());

    Conn.OnExecute = [this] { ConnExecute(); };
    Conn.OnUpdate = [this] { ConnUpdate(); };
    FixCommon.SetCaption(W("Коррекция БД..."));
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
    if (IBDatabase1.Connected()) {
        IBDatabase1.SetConnected(false);
        return;
    }
    IBDatabase1.DatabaseName = Edit3.Text();
    const AnsiString user = Edit1.Text();
    const AnsiString password = Edit2.Text();
    IBDatabase1.Params.SetText("user_name=" + user + "\r\npassword=" + password);
    IBDatabase1.SetConnected(true);
}

void TForm1::ConnUpdate() { Conn.SetCaption(IBDatabase1.Connected() ? W("Разъединить") : W("Подключиться")); }

void TForm1::IBDatabase1AfterConnect() {
    Memo1.Lines().Add(W("БД: ") + IBDatabase1.DatabaseName);
    Memo1.Lines().Add(W("Диалект: ") + IntToStr(IBDatabase1.SQLDialect));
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
    while (query.FetchMore(1) > 0) {
        const int row = query.RecordCount() - 1;
        const AnsiString name = query.AsString(row, 0);
        // A name holding "=" does not fit the list; such a row stays untouched.
        if (name.find('=') != AnsiString::npos) continue;
        SetOption(name, query.AsString(row, 1));
    }
}

void TForm1::SaveOptions(TIBDatabase& db) {
    TIBSQL sql;
    sql.SetDatabase(&db);
    sql.SetTransaction(db.DefaultTransaction());
    const int count = OptionList->Count();
    for (int i = 0; i < count; ++i) {
        if (!OptionList->Objects(i)) continue;
        const AnsiString name = OptionList->Names(i);
        sql.SetSQLText("delete from Options where VarName = :VarName");
        sql.SetParam("VarName", name);
        sql.ExecQuery();
        sql.SetSQLText("insert into Options (VarName, Value_) values (:VarName, :Value_)");
        sql.SetParam("VarName", name);
        sql.SetParam("Value_", OptionList->ValueFromIndex(i));
        sql.ExecQuery();
    }
}

// --- Version probe and record ---

AnsiString TForm1::ReadDBVersion() {
    Memo1.Lines().Add(W("Получение версии БД..."));
    AnsiString result;
    try {
        PrivateConnection pc(Edit1.Text(), Edit2.Text(), Edit3.Text());
        LoadOptions(*pc.db);
        result = LookupOption("DBVersion");
        if (result.empty()) result = kVersionNoDBVersion;
    } catch (const EIBError& e) {
        if (e.IBErrorCode() != kDynamicSqlError) throw;
        result = kVersionOldest;
    }
    Memo1.Lines().Add("OK.");
    return result;
}

void TForm1::WriteDBVersion(const AnsiString& version) {
    Memo1.Lines().Add(W("Обновление версии БД..."));
    PrivateConnection pc(Edit1.Text(), Edit2.Text(), Edit3.Text());
    try {
        SetOption("DBVersion", version);
        SaveOptions(*pc.db);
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
    Memo1.Lines().Add(W("ОК."));
}

// --- Script runner ---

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
    for (int I = 0; I < script.Count(); ++I) {
        Application->ProcessMessages();
        ProgressBar1.SetPosition(I);
        if (!IsBlank(script[I])) {
            query.SQLAdd(script[I]);
            continue;
        }
        try {
            if (!Trim(ReplaceAll(query.SQL().Text(), "\r\n", " ")).empty()) {
                const int prerequisite = PrerequisiteOf(N, I);
                if (prerequisite && std::find(failed.begin(), failed.end(), prerequisite) != failed.end())
                    throw EIBClientError(W("Пропущено: предыдущая инструкция (line ") + IntToStr(prerequisite) +
                                         W(") не выполнена"));
                query.ExecSQL();
            }
        } catch (const std::exception& e) {
            failed.push_back(I);
            Memo1.Lines().Add("line " + IntToStr(I));
            Memo1.Lines().AddStrings(query.SQL());
            Memo1.Lines().Add(W("Ошибка! ") + e.what());
        }
        if (!IBTransaction1.Active()) IBTransaction1.StartTransaction();
        query.SQLClear();
    }
    if (IBTransaction1.Active()) IBTransaction1.CommitRetaining();
    Memo1.Lines().Add(W("Коррекция завершена."));
}

// --- Correction command ---

void TForm1::FixCommonExecute() {
    TWaitCursor wait;
    RunGuard guard(*this);
    const AnsiString V = ReadDBVersion();
    if (CompareBytes(V, kVersionCorrector) >= 0) {
        MessageDlg(W("Версия базы данных старше версии корректора или совпадает с ней.") + "\r" +
                       W("Программа будет закрыта."),
                   mtInformation, mbOK);
        Close();
        return;
    }
    bool ranScript = false;
    if (V == kVersionOldest) {
        RunScript(1);
        ranScript = true;
    } else if (V == kVersionNoDBVersion) {
        RunScript(2);
        ranScript = true;
    }
    // Scripts 1 and 2 are not repeatable: once one has run, the database must
    // not take that route again, whatever happens next.
    if (ranScript) WriteDBVersion(kVersionLastForScript3);
    if (CompareBytes(V, kVersionLastForScript3) <= 0) RunScript(3);
    Memo1.Lines().Add("OK.");
    WriteDBVersion(kVersionCorrector);
    if (MessageDlg(W("Коррекция базы данных проведена успешно.") + "\r" + W("Закрыть программу?"), mtInformation,
                   mbYesNo) == mrYes)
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
