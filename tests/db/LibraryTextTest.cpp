/*
 * Checks the conversion of text between Windows-1251 and the character set of the calling thread's
 * locale. Each test first installs a locale through ThreadLocale, because the conversions follow
 * whatever is current at the call. The last test carries the same rule through to opening a
 * database.
 */
#include "rtl/Cp1251.h"
#include "db/IBDatabase.h"
#include "db/IBError.h"
#include "LibraryText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale.h>

using namespace ombrix::db::detail;

namespace {

// The calling thread's character classification, for the life of the object.
class ThreadLocale {
public:
    // newlocale gives null for a name the system lacks; the thread then keeps its locale and Ok()
    // is false, so tests assert Ok() first.
    explicit ThreadLocale(const char* name) : own_(newlocale(LC_CTYPE_MASK, name, nullptr)) {
        if (own_) previous_ = uselocale(own_);
    }
    // The earlier locale goes back before own_ is freed, since a locale still in use by a thread
    // must not be freed.
    ~ThreadLocale() {
        if (own_) {
            uselocale(previous_);
            freelocale(own_);
        }
    }
    bool Ok() const { return own_ != nullptr; }

private:
    locale_t own_, previous_ = nullptr;
};

TEST(LibraryText, UnderAUtf8LocaleWindows1251BecomesUtf8AndBack) {
    ThreadLocale utf8("C.UTF-8");
    ASSERT_TRUE(utf8.Ok());
    EXPECT_EQ(LibraryCharset(), "UTF-8");
    EXPECT_EQ(ToLibraryText(W("127.0.0.1:/Базы/ё.fdb")), std::optional<std::string>("127.0.0.1:/Базы/ё.fdb"));
    EXPECT_EQ(FromLibraryText("file \"/Базы/ё €.fdb\""), W("file \"/Базы/ё €.fdb\""));
    EXPECT_EQ(FromLibraryText("中 x"), "? x") << "what Windows-1251 lacks";
}

TEST(LibraryText, UnderTheCLocaleALetterBeyondAsciiIsRefusedBeforeTheServerIsAsked) {
    ThreadLocale plain("C");
    ASSERT_TRUE(plain.Ok());
    EXPECT_EQ(LibraryCharset(), "ANSI_X3.4-1968");
    EXPECT_EQ(ToLibraryText("127.0.0.1:/db/a.fdb"), std::optional<std::string>("127.0.0.1:/db/a.fdb"));
    EXPECT_EQ(ToLibraryText(W("127.0.0.1:<Полный_путь_к_БД>")), std::nullopt);
    TIBDatabase db;
    db.DatabaseName = W("127.0.0.1/1:/Базы/a.fdb");  // port 1: nothing would answer there anyway
    try {
        // The exact message shows that the name was refused before connecting: a failed connection
        // would report something else.
        db.Open();
        FAIL();
    } catch (const EIBClientError& e) {
        EXPECT_EQ(e.Message(), "The database name holds a character that the locale's character set ANSI_X3.4-1968 "
                               "cannot express");
    }
}

}  // namespace
