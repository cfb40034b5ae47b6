// A real main window on the offscreen platform, connected to the test server.
#pragma once

#include "ui/Application.h"
#include "rtl/Cp1251.h"
#include "db/IBError.h"
#include "ModalAnswerer.h"
#include "TestConnection.h"
#include "TestServer.h"
#include "Unit1.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <memory>

struct TForm1TestAccess {
    static AnsiString ReadDBVersion(TForm1& f) { return f.ReadDBVersion(); }
    static void WriteDBVersion(TForm1& f) { f.WriteDBVersion(); }
    static TStringList& OptionList(TForm1& f) { return *f.OptionList; }
};

// What another connection sees.
using testdb::Rows;
using testdb::Scalar;

// The attachments to the database other than the caller's own.
int OtherAttachments(const std::string& path);

class AppTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates and shows the window (FormShow runs).
    void Show(std::vector<AnsiString> args = {}, bool shift = false);
    void Type(const std::string& path, const AnsiString& password = testdb::server().password);
    void Connect(const std::string& path);
    // The log's lines.
    std::vector<AnsiString> Log() const;
    void ExpectLog(const std::vector<AnsiString>& expected) const;

    std::unique_ptr<TForm1> form;
};

inline AnsiString U(const char* utf8) { return W(utf8); }
